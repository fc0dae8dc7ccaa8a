#include "app/Evaluator.h"

#include "app/FilterControl.h"
#include "app/FmsControl.h"
#include "app/Forms.h"
#include "app/LogViewer.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "evaluation/AlarmLog.h"
#include "evaluation/OutputGate.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/Cp1252.h"

namespace rufana {

namespace {

const QString kFrm6 = QStringLiteral("frm6");
const QString kFrmaw = QStringLiteral("frmaw");
const QString kFrmsound = QStringLiteral("frmsound");

// Tab n and the list it brings to the front: 0 is all lines, 1..6 the
// per-channel lists.
constexpr std::array<const char*, 7> kTabs = {"lblAnzAlle", "lblAnz1", "lblAnz2", "lblAnz3",
                                              "lblAnz4",    "lblAnz5", "lblAnz6"};
constexpr std::array<const char*, 7> kLists = {"lbRX",   "lbAnz1", "lbAnz2", "lbAnz3",
                                               "lbAnz4", "lbAnz5", "lbAnz6"};
// The channel behind lbAnz1..lbAnz6: the box's receivers first, then the
// service channels 0 to 3, as the tabs of ini.dat lines 41 to 46 are named.
constexpr std::array<int, 7> kListChannel = {evaluation::kNoChannel, 6, 7, 0, 1, 2, 3};

constexpr int kAlarmSoundPosition = 8;

QString fromBytes(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

int dayNumber(const LocalDateTime& t)
{
    return t.year * 10000 + t.month * 100 + t.day;
}

QStringList rowsOf(const std::vector<std::string>& lines)
{
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        rows.append(fromBytes(line));
    return rows;
}

} // namespace

Evaluator::Evaluator(Station& station)
    : m_station(station), m_filter(std::make_unique<FilterControl>(station)),
      m_viewer(std::make_unique<LogViewer>(station))
{
    for (int n = 1; n <= 6; ++n)
        m_lists[static_cast<std::size_t>(n)].setObjectName(
            QLatin1String(kLists[static_cast<std::size_t>(n)]));
}

Evaluator::~Evaluator() = default;

QStringListModel* Evaluator::list(int n)
{
    if (n < 1 || n > 6)
        return nullptr;
    return &m_lists[static_cast<std::size_t>(n)];
}

void Evaluator::prepare()
{
    m_day = dayNumber(m_station.now());
    for (int position = 1; position <= kAlarmSoundPosition; ++position)
        showSwitch(position);
    m_filter->prepare();
}

// ---- received lines -------------------------------------------------------

evaluation::FormatContext Evaluator::formatContext() const
{
    const Settings& s = m_station.settings();
    evaluation::FormatContext context;
    context.now = m_station.now();
    context.switches = evaluation::EvaluatorSwitches::fromPositions(s.evaluatorSwitches);
    context.filterList = &m_filter->list();
    context.filter = m_filter->settings();
    context.acknowledgement.enabled = s.acknowledgementOn();
    context.acknowledgement.state = s.acknowledgementState;
    context.acknowledgement.ed12 = m_station.fms().field(12);
    context.acknowledgement.boxAddress = s.ugaAddress;
    context.fmsStatusTexts = &m_station.dataFiles().fmsStatusTexts;
    context.fmsInstructionTexts = &m_station.dataFiles().fmsInstructionTexts;
    return context;
}

void Evaluator::handleServiceLine(const std::string& line)
{
    evaluation::FormattedMessage message = evaluation::FormatServiceLine(line, formatContext());
    showRaw(message.edRX);
    if (message.kind == evaluation::MessageKind::Raw)
        return;
    if (message.answerIdentifier) {
        acknowledge(std::string(evaluation::LineBody(line)));
        // The display line carries the time after the answer went out; the
        // answer is not due twice.
        evaluation::FormatContext context = formatContext();
        context.acknowledgement.enabled = false;
        message = evaluation::FormatServiceLine(line, context);
    }
    output(message);
    m_station.repaintNow();
}

void Evaluator::acknowledge(const std::string& line)
{
    Settings& s = m_station.settings();
    const Forms& f = m_station.forms();
    const bool soundCard = f.hasControl(kFrmsound, QStringLiteral("optSound"))
                               ? f.isChecked(kFrmsound, QStringLiteral("optSound"))
                               : s.operatingMode == 1;
    m_station.tmrA1().stop();
    if (soundCard) {
        // A ping still playing would hold the sound card the telegram needs.
        m_station.sound().stop();
        m_station.clock().wait(33);
        s.acknowledgementState = 2;
        m_station.fms().SendFmsAnswer(line);
        s.acknowledgementState = 1;
    }
    m_station.tmrA1().start();
}

void Evaluator::output(const evaluation::FormattedMessage& message)
{
    if (!message.sessionLine.empty())
        emit sessionLine(fromBytes(message.sessionLine));
    switch (message.windowCommand) {
    case evaluation::WindowCommand::Hide:
        m_station.forms().hide(kFrm6);
        break;
    case evaluation::WindowCommand::Show:
        m_station.forms().show(kFrm6);
        m_station.forms().raise(kFrm6);
        break;
    case evaluation::WindowCommand::None:
        break;
    }
    for (const evaluation::DisplayLine& line : message.lines)
        outputLine(line, message.extraText);
    // The filter step and the POCSAG text step pause the box poll and start
    // it again when they are done.
    const bool pocsagShown =
        message.kind == evaluation::MessageKind::Pocsag && !message.lines.empty();
    if (pocsagShown || !message.filterCode.empty())
        m_station.transmitter().tmr4().start();
}

void Evaluator::outputStationLine(const std::string& line1252)
{
    outputLine({line1252, evaluation::kNoChannel}, {});
}

void Evaluator::outputLine(const evaluation::DisplayLine& line, std::string_view extraText)
{
    const Settings& s = m_station.settings();
    const evaluation::SourceSwitches sources{m_station.evaluationActive(), s.operatingMode >= 2};
    // The date at the moment of writing names the files: the first alarm
    // after midnight opens the new day's logs.
    const std::string yymmdd = m_station.now().yymmdd();
    const evaluation::GateDecision gate =
        evaluation::OutputGate(line, sources, switchOn(kAlarmSoundPosition), yymmdd, extraText);
    if (!gate.output)
        return;

    const evaluation::LogWriteResult written =
        evaluation::AppendAlarmLine(m_station.paths(), gate.line, gate.channel, yymmdd);
    if (!written) {
        qWarning("%s", written.error.c_str());
        // Once per cause: a full disk must not bury the operator in boxes
        // while calls keep arriving; the lines are still shown.
        if (written.error != m_lastWriteError)
            m_station.prompter().inform(
                QStringLiteral("Die Alarmzeile konnte nicht gespeichert werden:\r") +
                    fromBytes(written.error),
                QStringLiteral("Rufana Hinweis"));
    }
    m_lastWriteError = written ? std::string() : written.error;

    const QString row = fromBytes(gate.line);
    if (!gate.channelList.empty())
        appendToList(m_lists[static_cast<std::size_t>(gate.channelList.back() - '0')], row);
    appendToList(*m_station.lbRX(), row);
    if (gate.playPing)
        m_station.sound().play(m_station.pathOf(std::string(evaluation::kPingPath)));
}

void Evaluator::appendToList(QStringListModel& model, const QString& row)
{
    const int at = model.rowCount();
    model.insertRows(at, 1);
    model.setData(model.index(at), row);
}

void Evaluator::showRaw(const std::string& text)
{
    Forms& f = m_station.forms();
    const QString edRX = QStringLiteral("edRX");
    if (!f.hasControl(kFrmaw, edRX))
        return;
    // A one-line or a multi-line field, whichever frmaw has.
    const QObject* field = f.control(kFrmaw, edRX);
    const char* property = field->metaObject()->indexOfProperty("text") >= 0 ? "text" : "plainText";
    f.set(kFrmaw, edRX, property, fromBytes(text));
}

// ---- switch labels --------------------------------------------------------

bool Evaluator::switchOn(int position) const
{
    return m_station.settings().evaluatorSwitches[static_cast<std::size_t>(position)] == 1;
}

void Evaluator::showSwitch(int position)
{
    Forms& f = m_station.forms();
    const QString label = QLatin1String(kSwitchLabels[static_cast<std::size_t>(position)]);
    if (f.hasControl(kFrm6, label))
        f.setBackColor(kFrm6, label, switchOn(position) ? Forms::kSpringGreen : Forms::kButtonFace);
}

void Evaluator::switchLabel_Click(int position)
{
    if (position < 1 || position > kAlarmSoundPosition)
        return;
    int& value = m_station.settings().evaluatorSwitches[static_cast<std::size_t>(position)];
    value = value == 1 ? 0 : 1;
    showSwitch(position);
    m_station.ini_schreiben();
}

void Evaluator::lblFilter_MouseDown(bool rightButton)
{
    if (!rightButton)
        m_filter->ToggleFilter();
    else if (evaluation::FilterWindowMayOpen(m_filter->mode()))
        m_filter->OpenFilterWindow();
}

// ---- tabs -----------------------------------------------------------------

void Evaluator::lblAnz_MouseDown(int n)
{
    if (n < 0 || n > 6)
        return;
    Forms& f = m_station.forms();
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        f.setBackColor(kFrm6, QLatin1String(kTabs[i]), Forms::kButtonFace);
    f.setBackColor(kFrm6, QLatin1String(kTabs[static_cast<std::size_t>(n)]), Forms::kSpringGreen);
    // The chosen list first, so the window never shows none.
    f.set(kFrm6, QLatin1String(kLists[static_cast<std::size_t>(n)]), "visible", true);
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        if (static_cast<int>(i) != n)
            f.set(kFrm6, QLatin1String(kLists[i]), "visible", false);
    }
    if (n == 0)
        return;
    const LocalDateTime today = m_station.now();
    for (std::size_t i = 1; i < m_lists.size(); ++i)
        m_lists[i].setStringList(
            rowsOf(evaluation::ReadChannelLog(m_station.paths(), today, kListChannel[i])));
}

void Evaluator::lblAnzAlle_MouseUp()
{
    const evaluation::TodayList today =
        evaluation::ReloadTodayList(m_station.paths(), m_station.now());
    m_station.forms().setText(kFrm6, QLatin1String(kTabs[0]), fromBytes(today.caption));
    if (today.found)
        m_station.lbRX()->setStringList(rowsOf(today.lines));
}

void Evaluator::cmdAnsehenDrucken_Click()
{
    m_viewer->open();
}

// ---- change of day --------------------------------------------------------

void Evaluator::tmr2_Timer()
{
    const int today = dayNumber(m_station.now());
    // The change is due at the first tick of a new day, not only at a tick
    // that finds 00:00:00: a call sent or a box waited for across midnight
    // blocks the window thread and would let that second pass unseen.
    if (m_day && today > *m_day)
        midnight();
    m_day = today;
}

void Evaluator::midnight()
{
    for (std::size_t i = 1; i < m_lists.size(); ++i)
        m_lists[i].setStringList({});
    m_station.lbRX()->setStringList({});
    const evaluation::OldLogDeletion deleted =
        evaluation::DeleteOldLogs(m_station.paths(), m_station.now());
    for (const std::string& line : deleted.lines)
        outputStationLine(line);
    for (const std::string& error : deleted.errors)
        outputStationLine(error);
}

} // namespace rufana
