/*
 * Drives the alarm log viewer. open shows the window and arms a single-shot timer. Its handler
 * reads today's log of all circles, records that log's size and starts a repeating follow timer.
 * The follow timer rereads only when today's log changed size or the date moved on, and it stops
 * itself once the window is hidden. Any choice by the operator stops following. read resolves a
 * program path, lets evaluation::ReadLogForViewer build the text and progress counts, and show
 * keeps the raw 1252 bytes in m_text for printing.
 */
#include "app/LogViewer.h"

#include "app/Text1252.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QDir>
#include <filesystem>
#include <optional>

namespace rufana {

namespace {

const QString kCaption = QStringLiteral("Ansehen / Ausdrucken");
// Also the last tab-name index prepare reads, so tabNames must hold indices 1 through 7.
constexpr int kAllCircles = 7;

LocalDateTime dayOf(const QDate& d)
{
    return {d.year(), d.month(), d.day(), 0, 0, 0};
}

LocalDateTime localDateTime(const QDateTime& t)
{
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

} // namespace

LogViewer::LogViewer(Deps deps) : m_deps(std::move(deps))
{
    m_tmrFunkkreis.setObjectName(QStringLiteral("tmrFunkkreis"));
    m_tmrFunkkreis.setSingleShot(true);
    m_tmrFunkkreis.setInterval(kFirstReadDelayMs);
    connect(&m_tmrFunkkreis, &QTimer::timeout, this, &LogViewer::tmrFunkkreis_Timer);
    m_tmrFunkkreisalle.setObjectName(QStringLiteral("tmrFunkkreisalle"));
    m_tmrFunkkreisalle.setInterval(kFollowIntervalMs);
    connect(&m_tmrFunkkreisalle, &QTimer::timeout, this, &LogViewer::tmrFunkkreisalle_Timer);
}

void LogViewer::prepare()
{
    QStringList names;
    // The loop starts at 1, so index 0 of tabNames is not used. An empty name shows as its entry
    // number; for example, entry 3 with no name shows "3".
    for (std::size_t entry = 1; entry <= kAllCircles; ++entry) {
        const std::string& name = m_deps.settings.tabNames[entry];
        names.append(name.empty() ? QString::number(entry) : fromCp1252(name).trimmed());
    }
    m_deps.view->setCircleNames(names);
}

QDate LogViewer::today() const
{
    return m_deps.clock.now().date();
}

std::string LogViewer::baseDay() const
{
    // Before any day is chosen m_day is invalid, and today's date is used.
    return dayOf(m_day.isValid() ? m_day : today()).yymmdd();
}

std::uintmax_t LogViewer::todaysLogSize() const
{
    std::error_code error;
    const auto size = std::filesystem::file_size(
        m_deps.paths.resolve(evaluation::DayLogName(dayOf(today()).yymmdd())), error);
    // A missing or unreadable log counts as size 0, so the follow timer sees a change once the log
    // appears.
    return error ? 0 : size;
}

void LogViewer::open()
{
    m_deps.frame->show();
    m_deps.frame->raise();
    m_tmrFunkkreis.start();
}

void LogViewer::tmrFunkkreis_Timer()
{
    // Moves back to today even if another day was shown, because this is the view that follows the
    // current log.
    m_day = today();
    m_deps.view->showDateEntry(QString::fromStdString(dayOf(m_day).formatDate()));
    m_deps.view->showCalendarDay(m_day);
    cbFunkkreis_Click(kAllCircles);
    // Taken after the read; the follow timer compares the current size against this value.
    m_shownSize = todaysLogSize();
    m_tmrFunkkreisalle.start();
}

void LogViewer::tmrFunkkreisalle_Timer()
{
    if (!m_deps.frame->isVisible()) {
        m_tmrFunkkreisalle.stop();
        return;
    }
    // Reread only when the log grew or the day changed.
    if (today() == m_day && todaysLogSize() == m_shownSize)
        return;
    // A full reread: after midnight it also moves m_day to the new day, and it restarts the follow
    // timer.
    tmrFunkkreis_Timer();
}

void LogViewer::cbFunkkreis_Click(int entry)
{
    if (entry < 1 || entry > kAllCircles)
        return;
    // Every call stops following, including the one from tmrFunkkreis_Timer, which starts the
    // follow timer again afterwards.
    m_tmrFunkkreisalle.stop();
    const std::string yymmdd = baseDay();
    // Only the all-circles entry rewrites the date field and the circle text; a single circle
    // keeps what is shown.
    if (entry == kAllCircles) {
        m_deps.view->showDateEntry(QString::fromStdString(evaluation::AllCirclesDateText(yymmdd)));
        m_deps.view->showCircleText(
            QString::fromStdString(std::string(evaluation::kAllCirclesText)));
    }
    read(evaluation::CircleLogName(yymmdd, entry));
    m_deps.view->setPrintEnabled(true);
}

void LogViewer::mv1_DateClick(const QDate& date)
{
    if (!date.isValid())
        return;
    m_day = date;
    const int entry = m_deps.view->chosenCircle();
    // With no circle chosen (an entry below 1), the new day is shown for all circles.
    cbFunkkreis_Click(entry < 1 ? kAllCircles : entry);
}

void LogViewer::edDatum_Enter()
{
    m_tmrFunkkreisalle.stop();
    const QString typedText = m_deps.view->dateEntry().trimmed();
    const std::string typed = toCp1252(typedText);
    const std::optional<std::string> name = evaluation::DayLogNameFromDateEntry(typed);
    if (!name) {
        // Not a day.month.year date: no file can have that name.
        m_shownFile = typedText;
        m_deps.view->showReadCount(QString());
        // Shows the typed text with the missing suffix in place of a log. m_shownFile holds the
        // typed text, so the print footer names it.
        show(typed + std::string(evaluation::kViewerMissingSuffix));
        return;
    }
    // The calendar moves only when the text also parses in the strict dd.MM.yyyy form. Otherwise
    // the log is still read and m_day stays as it was.
    const QDate day = QDate::fromString(typedText, QStringLiteral("dd.MM.yyyy"));
    if (day.isValid()) {
        m_day = day;
        m_deps.view->showCalendarDay(day);
    }
    read(*name);
    m_deps.view->setPrintEnabled(true);
}

void LogViewer::read(const std::string& programPath)
{
    m_deps.frame->setCaption(QStringLiteral("Datei lesen"));
    // Repaints so the caption change shows before a possibly long read.
    m_deps.repaint();
    const std::filesystem::path file = m_deps.paths.resolve(programPath);
    const QString shown = QDir::toNativeSeparators(QString::fromStdString(file.string()));
    const evaluation::ViewerText view =
        evaluation::ReadLogForViewer(file, toCp1252(shown), m_restriction);
    // Each progress line is shown and painted in turn; lbl22 then gets the final count.
    for (const std::string& progress : view.progress) {
        m_deps.view->showReadCount(fromCp1252(progress));
        m_deps.repaint();
    }
    m_deps.view->showReadCount(fromCp1252(view.lbl22));
    m_shownFile = shown;
    show(view.text());
    m_deps.frame->setCaption(kCaption);
}

void LogViewer::show(const std::string& text1252)
{
    // Kept as the raw 1252 bytes with CR LF, so printing uses the log text as read rather than the
    // converted display text.
    m_text = text1252;
    // The text field breaks lines at LF; the log's CR would show as a mark.
    QString shown = fromCp1252(text1252);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_deps.view->showLog(shown);
}

void LogViewer::cmdAUDrucken_Click()
{
    const evaluation::PrintLayout layout =
        evaluation::PrintLog(m_text, localDateTime(m_deps.clock.now()), toCp1252(m_shownFile));
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(layout.lines.size()));
    for (const std::string& line : layout.lines)
        lines.append(fromCp1252(line));
    const Printer::Result result =
        m_deps.printer.print(lines, QString::fromStdString(layout.fontFamily), layout.pointSize,
                             m_shownFile.isEmpty() ? QStringLiteral("Rufana") : m_shownFile);
    // Only a failed print is reported; any other result passes silently.
    if (result == Printer::Result::Failed)
        m_deps.prompter.inform(QStringLiteral("Der Ausdruck ist nicht gelungen."),
                               QStringLiteral("Rufana Hinweis"));
}

void LogViewer::cmdDrZurueck_Click()
{
    // Both timers stop, so neither reads into the hidden window.
    m_tmrFunkkreis.stop();
    m_tmrFunkkreisalle.stop();
    m_deps.frame->hide();
}

void LogViewer::cmdDatumNeu_Click()
{
    m_tmrFunkkreisalle.stop();
    m_day = today();
    m_deps.view->showDateEntry(QString::fromStdString(dayOf(m_day).formatDate()));
    m_deps.view->showCalendarDay(m_day);
    m_deps.view->showReadCount(QString());
    m_shownFile.clear();
    // Clears m_text too, so a print after this prints an empty log.
    show(std::string());
}

} // namespace rufana
