#include "app/LogViewer.h"

#include "app/Forms.h"
#include "app/Station.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "settings/Cp1252.h"

#include <QDir>
#include <filesystem>
#include <optional>

namespace rufana {

namespace {

const QString kFrm7 = QStringLiteral("FRM7");
const QString kCaption = QStringLiteral("Ansehen / Ausdrucken");
constexpr int kAllCircles = 7;
// The view of all circles follows the log of the day at this pace: often
// enough to see an alarm arrive, seldom enough not to reread a long log.
constexpr int kFollowIntervalMs = 2000;

QString fromBytes(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string toBytes(const QString& text)
{
    return utf8ToCp1252(text.toStdString());
}

LocalDateTime dayOf(const QDate& d)
{
    return {d.year(), d.month(), d.day(), 0, 0, 0};
}

} // namespace

LogViewer::LogViewer(Station& station) : m_station(station)
{
    m_tmrFunkkreis.setObjectName(QStringLiteral("tmrFunkkreis"));
    m_tmrFunkkreis.setSingleShot(true);
    // The window paints before a long log is read into it.
    m_tmrFunkkreis.setInterval(100);
    connect(&m_tmrFunkkreis, &QTimer::timeout, this, &LogViewer::tmrFunkkreis_Timer);
    m_tmrFunkkreisalle.setObjectName(QStringLiteral("tmrFunkkreisalle"));
    m_tmrFunkkreisalle.setInterval(kFollowIntervalMs);
    connect(&m_tmrFunkkreisalle, &QTimer::timeout, this, &LogViewer::tmrFunkkreisalle_Timer);
}

std::string LogViewer::baseDay() const
{
    const QDate day = m_day.isValid() ? m_day : m_station.clock().now().date();
    return dayOf(day).yymmdd();
}

void LogViewer::open()
{
    Forms& f = m_station.forms();
    f.show(kFrm7);
    f.raise(kFrm7);
    m_tmrFunkkreis.start();
}

void LogViewer::tmrFunkkreis_Timer()
{
    const QDate today = m_station.clock().now().date();
    m_day = today;
    Forms& f = m_station.forms();
    f.setText(kFrm7, QStringLiteral("edDatum"), QString::fromStdString(dayOf(today).formatDate()));
    f.set(kFrm7, QStringLiteral("mv1"), "selectedDate", today);
    cbFunkkreis_Click(kAllCircles);
    std::error_code error;
    const auto size = std::filesystem::file_size(
        m_station.paths().resolve(evaluation::DayLogName(dayOf(today).yymmdd())), error);
    m_shownSize = error ? 0 : size;
    m_tmrFunkkreisalle.start();
}

void LogViewer::tmrFunkkreisalle_Timer()
{
    if (!m_station.forms().isVisible(kFrm7)) {
        m_tmrFunkkreisalle.stop();
        return;
    }
    const QDate today = m_station.clock().now().date();
    std::error_code error;
    const auto size = std::filesystem::file_size(
        m_station.paths().resolve(evaluation::DayLogName(dayOf(today).yymmdd())), error);
    // Reread only when the log grew or the day changed.
    if (today == m_day && (error ? 0 : size) == m_shownSize)
        return;
    tmrFunkkreis_Timer();
}

void LogViewer::cbFunkkreis_Click(int entry)
{
    if (entry < 1 || entry > kAllCircles)
        return;
    Forms& f = m_station.forms();
    m_tmrFunkkreisalle.stop();
    const std::string yymmdd = baseDay();
    if (entry == kAllCircles) {
        f.setText(kFrm7, QStringLiteral("edDatum"),
                  QString::fromStdString(evaluation::AllCirclesDateText(yymmdd)));
        f.set(kFrm7, QStringLiteral("cbFunkkreis"), "currentText",
              QString::fromStdString(std::string(evaluation::kAllCirclesText)));
    }
    read(evaluation::CircleLogName(yymmdd, entry));
    f.set(kFrm7, QStringLiteral("cmdAUDrucken"), "enabled", true);
}

void LogViewer::mv1_DateClick(const QDate& date)
{
    if (!date.isValid())
        return;
    m_day = date;
    const int index =
        m_station.forms().get(kFrm7, QStringLiteral("cbFunkkreis"), "currentIndex").toInt();
    cbFunkkreis_Click(index < 0 ? kAllCircles : index + 1);
}

void LogViewer::edDatum_Enter()
{
    Forms& f = m_station.forms();
    m_tmrFunkkreisalle.stop();
    const std::string typed = toBytes(f.text(kFrm7, QStringLiteral("edDatum")).trimmed());
    const std::optional<std::string> name = evaluation::DayLogNameFromDateEntry(typed);
    if (!name) {
        // Not a day.month.year date: no file can have that name.
        m_shownFile = fromBytes(typed);
        f.setText(kFrm7, QStringLiteral("lbl22"), QString());
        show(typed + std::string(evaluation::kViewerMissingSuffix));
        return;
    }
    const QDate day = QDate::fromString(fromBytes(typed), QStringLiteral("dd.MM.yyyy"));
    if (day.isValid()) {
        m_day = day;
        f.set(kFrm7, QStringLiteral("mv1"), "selectedDate", day);
    }
    read(*name);
    f.set(kFrm7, QStringLiteral("cmdAUDrucken"), "enabled", true);
}

void LogViewer::read(const std::string& programPath)
{
    Forms& f = m_station.forms();
    f.setCaption(kFrm7, QStringLiteral("Datei lesen"));
    m_station.repaintNow();
    const std::filesystem::path file = m_station.paths().resolve(programPath);
    const QString shown = QDir::toNativeSeparators(QString::fromStdString(file.string()));
    const evaluation::ViewerText view =
        evaluation::ReadLogForViewer(file, toBytes(shown), m_restriction);
    for (const std::string& progress : view.progress) {
        f.setText(kFrm7, QStringLiteral("lbl22"), fromBytes(progress));
        m_station.repaintNow();
    }
    f.setText(kFrm7, QStringLiteral("lbl22"), fromBytes(view.lbl22));
    m_shownFile = shown;
    show(view.text());
    f.setCaption(kFrm7, kCaption);
}

void LogViewer::show(const std::string& text1252)
{
    m_text = text1252;
    // The text field breaks lines at LF; the log's CR would show as a mark.
    QString shown = fromBytes(text1252);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_station.forms().set(kFrm7, QStringLiteral("edAwText"), "plainText", shown);
}

void LogViewer::cmdAUDrucken_Click()
{
    const evaluation::PrintLayout layout =
        evaluation::PrintLog(m_text, m_station.now(), toBytes(m_shownFile));
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(layout.lines.size()));
    for (const std::string& line : layout.lines)
        lines.append(fromBytes(line));
    const Printer::Result result = m_station.printer().print(
        lines, QString::fromStdString(layout.fontFamily), layout.pointSize,
        m_shownFile.isEmpty() ? QStringLiteral("Rufana") : m_shownFile);
    if (result == Printer::Result::Failed)
        m_station.prompter().inform(QStringLiteral("Der Ausdruck ist nicht gelungen."),
                                    QStringLiteral("Rufana Hinweis"));
}

void LogViewer::cmdDrZurueck_Click()
{
    m_tmrFunkkreis.stop();
    m_tmrFunkkreisalle.stop();
    m_station.forms().hide(kFrm7);
}

void LogViewer::cmdDatumNeu_Click()
{
    Forms& f = m_station.forms();
    m_tmrFunkkreisalle.stop();
    const QDate today = m_station.clock().now().date();
    m_day = today;
    f.setText(kFrm7, QStringLiteral("edDatum"), QString::fromStdString(dayOf(today).formatDate()));
    f.set(kFrm7, QStringLiteral("mv1"), "selectedDate", today);
    f.setText(kFrm7, QStringLiteral("lbl22"), QString());
    m_shownFile.clear();
    show(std::string());
}

} // namespace rufana
