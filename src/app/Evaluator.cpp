/*
 * Runs the evaluation window. Service, network and box lines, and the station's own lines, become
 * ReceivedAlarm values that all meet in deliver. deliver gates each alarm, hands it to m_route and
 * then prints any notes queued while the route ran. take shows the gated lines in lbRX and in the
 * six channel lists, and applies window commands. tmr2 compares the day on every tick and calls
 * midnight when it moves forward, which clears the lists and deletes old logs.
 */
#include "app/Evaluator.h"

#include "app/ListModels.h"
#include "app/Text1252.h"
#include "evaluation/AlarmLog.h"
#include "evaluation/OutputGate.h"
#include "evaluation/ReceivedAlarm.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/DataFiles.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

namespace rufana {

namespace {

// The channel behind lbAnz1..lbAnz6: the box's receivers first, then the
// service channels 0 to 3, as the tabs of ini.dat lines 41 to 46 are named.
constexpr std::array<int, 7> kListChannel = {evaluation::kNoChannel, 6, 7, 0, 1, 2, 3};
// Tab 0 is named by the last entry of the tab-name list (line 40).
constexpr std::size_t kAllTabName = 7;
// The first box receiver's channel; below it are the service's channels.
constexpr int kFirstBoxChannel = 6;

// Switch position 8 is the alarm sound; positions 1 to 8 are drawn and toggled by their labels.
constexpr int kAlarmSoundPosition = 8;
constexpr std::size_t kWindowWantedPosition = 11;

// year*10000 + month*100 + day makes every later day numerically greater, which tmr2_Timer relies
// on.
int dayNumber(const LocalDateTime& t)
{
    return t.year * 10000 + t.month * 100 + t.day;
}

QStringList rowsOf(const std::vector<std::string>& lines)
{
    QStringList rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        rows.append(fromCp1252(line));
    return rows;
}

} // namespace

// The answer sink's lambdas reach m_deps.answering and m_deps.station only when they are called,
// not at construction.
Evaluator::Evaluator(Deps deps, Views views)
    : m_deps(deps), m_views(std::move(views)),
      m_filter(std::make_unique<FilterControl>(m_views.filter)),
      m_viewer(std::make_unique<LogViewer>(m_views.viewer)),
      m_dayLogs(m_deps.paths, m_deps.prompter,
                [this](const std::vector<std::string>& names) { sayLogsReopened(names); }),
      m_alarmSound(m_deps.paths, m_deps.sound),
      m_answers(AutomaticAnswerSink::Deps{
          .settings = m_deps.settings,
          .clock = m_deps.clock,
          .sound = m_deps.sound,
          .transmitterBusy = [this] { return m_deps.answering.transmitterBusy(); },
          .sendFmsAnswer =
              [this](const std::string& line) { m_deps.answering.sendFmsAnswer(line); },
          .sendBoxCommand =
              [this](const std::string& command) {
                  return m_deps.answering.sendBoxCommand(command);
              },
          .repaint = [this] { m_deps.station.repaint(); },
      })
{
    // Index 0 is left unnamed and list() never returns it; lbAnz1..lbAnz6 sit at their own
    // numbers, matching kListChannel.
    for (int n = 1; n <= 6; ++n)
        m_lists[static_cast<std::size_t>(n)].setObjectName(QStringLiteral("lbAnz%1").arg(n));
}

Evaluator::~Evaluator() = default;

QStringListModel* Evaluator::list(int n)
{
    // Numbers out of range, including 0, give nullptr.
    if (n < 1 || n > 6)
        return nullptr;
    return &m_lists[static_cast<std::size_t>(n)];
}

LocalDateTime Evaluator::now() const
{
    // The injected clock, not the system time, decides the date behind day numbers, log names and
    // format contexts.
    const QDateTime t = m_deps.clock.now();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

void Evaluator::prepare()
{
    // Setting the day here keeps the first tmr2 tick after start from counting as a change of day.
    m_day = dayNumber(now());
    m_knownIdentifiers.clear();
    const DataFiles& data = m_deps.data;
    // The known identifiers are the first 8 characters of each record's FMS start code in the four
    // name lists; shorter codes are skipped.
    for (const NameList* list : {&data.feuer, &data.rdh, &data.tor, &data.person}) {
        for (const NameRecord& record : list->records) {
            const std::string code = applyNameRecord(record.text).fmsStartCode;
            if (code.size() >= 8)
                m_knownIdentifiers.insert(code.substr(0, 8));
        }
    }
    // Position 0 is never drawn.
    for (int position = 1; position <= kAlarmSoundPosition; ++position)
        showSwitch(position);
    m_filter->prepare();
    m_viewer->prepare();
}

void Evaluator::placeWindows()
{
    const Settings& s = m_deps.settings;
    m_views.frame->moveTwips(s.frm6.left, s.frm6.top);
    WindowFrame& viewer = *m_views.viewer.frame;
    viewer.moveTwips(s.FRM7.left, s.FRM7.top);
    viewer.setHeightTwips(s.FRM7.height);
    for (int tab = 0; tab < EvaluatorView::kTabCount; ++tab) {
        m_views.view->setTabCaption(tab, fromCp1252(s.tabCaptions[static_cast<std::size_t>(tab)]));
        m_views.view->setTabVisible(tab, s.tabVisible(tab));
    }
    m_views.view->showPollInterval(s.tmr4IntervalMs);
}

void Evaluator::showDayLogInList()
{
    const auto file = m_deps.paths.resolve(evaluation::DayLogName(now().yymmdd()));
    // The day log is appended after what lbRX already holds, not swapped in for it.
    QStringList rows = m_views.lbRX.stringList();
    rows.append(rowsOf(evaluation::ReadLogLines(file)));
    m_views.lbRX.setStringList(rows);
}

void Evaluator::windowSwitch(bool wanted)
{
    // The frame is shown only when wanted and evaluation is active; every other case hides it.
    if (wanted && m_deps.station.evaluationActive()) {
        m_views.frame->show();
        m_views.frame->raise();
    } else {
        m_views.frame->hide();
    }
}

// ---- received lines -------------------------------------------------------

evaluation::FormatContext Evaluator::formatContext() const
{
    const Settings& s = m_deps.settings;
    evaluation::FormatContext context;
    // A fresh context per line, so the filter, switches and acknowledgement state are read as they
    // stand at that moment.
    context.now = now();
    context.switches = evaluation::EvaluatorSwitches::fromPositions(s.evaluatorSwitches);
    context.filterList = &m_filter->list();
    context.filter = m_filter->settings();
    context.acknowledgement.enabled = s.acknowledgementOn();
    // The answer sink sets this to 2 while an answer is on air and back to 1 afterwards.
    context.acknowledgement.state = s.acknowledgementState;
    context.acknowledgement.ed12 = m_deps.answering.towardsVehicle() ? "F" : "L";
    context.acknowledgement.boxAddress = s.ugaAddress;
    context.fmsStatusTexts = &m_deps.data.fmsStatusTexts;
    context.fmsInstructionTexts = &m_deps.data.fmsInstructionTexts;
    return context;
}

void Evaluator::handleServiceLine(const std::string& line)
{
    // Local service lines carry no hearing id, so the hearings filter sees an empty id.
    handleHeardLine(line, evaluation::kLocalReceiver, {});
}

bool Evaluator::handleHeardLine(const std::string& line, std::string_view receiver,
                                std::string_view id)
{
    // The result is false for a line that is no message, and true for a message, whether admitted
    // or not.
    evaluation::ReceivedAlarm alarm = evaluation::ReceiveServiceLine(line, formatContext());
    if (alarm.kind == evaluation::MessageKind::Raw) {
        // edRX is the decoder service's window: a network receiver's line
        // that is no message is told about by the network.
        if (receiver == evaluation::kLocalReceiver)
            m_deps.station.showRaw(fromCp1252(alarm.message.edRX));
        return false;
    }
    alarm.receivers.emplace_back(receiver);
    // With no hearings filter every message is delivered; one the filter refuses still counts as
    // handled.
    if (m_hearings && !m_hearings->admit(alarm, id))
        return true;
    deliver(std::move(alarm));
    return true;
}

void Evaluator::message(evaluation::LineKind, const std::string& line)
{
    handleServiceLine(line);
}

void Evaluator::stationLine(const std::string& line)
{
    // The station line becomes the alarm text first, then goes out like any station line.
    m_alarmText = fromCp1252(line);
    outputStationLine(line);
}

void Evaluator::handleBoxLine(const evaluation::BoxLine& line)
{
    // Squelch reports are handled in BoxLink and never become alarms here.
    if (line.kind == evaluation::BoxLineKind::Squelch)
        return;
    evaluation::ReceivedAlarm alarm = evaluation::ReceiveBoxLine(line, formatContext());
    // A confirmation ends the short-text wait whether the line itself is then delivered or shown
    // raw.
    if (line.kind == evaluation::BoxLineKind::ShortTextConfirmation)
        m_deps.station.shortTextConfirmed();
    if (alarm.kind == evaluation::MessageKind::Raw) {
        m_deps.station.showRaw(fromCp1252(alarm.message.edRX));
        return;
    }
    deliver(std::move(alarm));
}

void Evaluator::showRemoteShortText(const std::string& line)
{
    deliver(evaluation::StationAlarm(evaluation::RemoteShortTextLines(line), now()));
}

void Evaluator::outputStationLine(const std::string& line1252)
{
    // kNoChannel: the line belongs to none of the channel lists.
    deliver(evaluation::StationAlarm({{line1252, evaluation::kNoChannel}}, now()));
}

void Evaluator::deliver(evaluation::ReceivedAlarm alarm)
{
    const Settings& s = m_deps.settings;
    // The second source is true from operating mode 2 up.
    const evaluation::SourceSwitches sources{m_deps.station.evaluationActive(),
                                             s.operatingMode >= 2};
    // The gate marks which lines are shown and whether they ring, with the sound decided by
    // alarmSoundFor.
    evaluation::PassGate(alarm, sources, alarmSoundFor(alarm.message));
    m_route.deliver(alarm);
    // The station's notes about this alarm's delivery (a log opened again)
    // follow it, before the next alarm, in the lists as in the logs.
    std::vector<std::string> notes;
    // Swapped out before printing: outputStationLine delivers again, and a log reopened during
    // that delivery queues its note for the next alarm rather than growing this loop.
    notes.swap(m_notesAfterAlarm);
    for (const std::string& note : notes)
        outputStationLine(note);
    // The filter step and the POCSAG text step pause the box poll and start
    // it again when they are done.
    const evaluation::FormattedMessage& message = alarm.message;
    const bool pocsagShown =
        message.kind == evaluation::MessageKind::Pocsag && !message.lines.empty();
    if (pocsagShown || !message.filterCode.empty())
        m_deps.station.boxPolling().startPolling();
}

void Evaluator::sayLogsReopened(const std::vector<std::string>& names)
{
    // Once per move: the line goes into the logs as opened again, so whoever
    // reads them knows why the earlier lines are in another file.
    std::string line = "Protokoll";
    for (const std::string& name : names)
        line += " " + name;
    line += " verschoben oder ersetzt, unter dem Namen neu ge\xF6"
            "ffnet";
    qWarning("%s", fromCp1252(line).toLocal8Bit().constData());
    // Queued, not shown now: this runs inside the day-log sink during deliver, which prints the
    // note after the route.
    m_notesAfterAlarm.push_back(line);
}

void Evaluator::take(const evaluation::ReceivedAlarm& alarm)
{
    const evaluation::FormattedMessage& message = alarm.message;
    // edRX shows the raw text; a sessionLine, when set, replaces the alarm text.
    if (!message.edRX.empty())
        m_deps.station.showRaw(fromCp1252(message.edRX));
    if (!message.sessionLine.empty())
        m_alarmText = fromCp1252(message.sessionLine);
    switch (message.windowCommand) {
    case evaluation::WindowCommand::Hide:
        m_views.frame->hide();
        break;
    case evaluation::WindowCommand::Show:
        m_views.frame->show();
        m_views.frame->raise();
        break;
    case evaluation::WindowCommand::None:
        break;
    }
    // Every shown line goes to lbRX; one with a channel list also goes to the list whose number is
    // that list's last character.
    for (const evaluation::GateDecision& shown : alarm.shown) {
        const QString row = fromCp1252(shown.line);
        if (!shown.channelList.empty())
            appendCapped(m_lists[static_cast<std::size_t>(shown.channelList.back() - '0')], row);
        appendCapped(m_views.lbRX, row);
    }
}

bool Evaluator::alarmSoundFor(const evaluation::FormattedMessage& message) const
{
    // With switch 8 off nothing rings; with wake tones off, messages IsWakeToneMessage picks out
    // by the identifiers from prepare stay silent.
    if (!switchOn(kAlarmSoundPosition))
        return false;
    if (!m_deps.station.wakeTonesOn() && evaluation::IsWakeToneMessage(message, m_knownIdentifiers))
        return false;
    return true;
}

// ---- switch labels --------------------------------------------------------

bool Evaluator::switchOn(int position) const
{
    // Only the value 1 counts as on; any other stored value is off.
    return m_deps.settings.evaluatorSwitches[static_cast<std::size_t>(position)] == 1;
}

void Evaluator::showSwitch(int position)
{
    m_views.view->showSwitch(position, switchOn(position));
}

void Evaluator::switchLabel_Click(int position)
{
    if (position < 1 || position > kAlarmSoundPosition)
        return;
    int& value = m_deps.settings.evaluatorSwitches[static_cast<std::size_t>(position)];
    // Any value other than 1 becomes 1, so a stray value toggles to on.
    value = value == 1 ? 0 : 1;
    showSwitch(position);
    // Saved on every click.
    m_deps.station.saveSettings();
}

void Evaluator::lblFilter_MouseDown(bool rightButton)
{
    // A left click toggles the filter; a right click opens the filter window only in modes that
    // allow it.
    if (!rightButton)
        m_filter->ToggleFilter();
    else if (evaluation::FilterWindowMayOpen(m_filter->mode()))
        m_filter->OpenFilterWindow();
}

// ---- tabs -----------------------------------------------------------------

void Evaluator::lblAnz_MouseDown(int n)
{
    if (n < 0 || n >= EvaluatorView::kTabCount)
        return;
    m_views.view->selectTab(n);
    // Tab 0 shows lbRX, which take keeps current, so nothing is reloaded for it.
    if (n == 0)
        return;
    const LocalDateTime today = now();
    // Any other tab reloads all six channel lists from today's channel logs, not only the chosen
    // one.
    for (std::size_t i = 1; i < m_lists.size(); ++i)
        m_lists[i].setStringList(
            rowsOf(evaluation::ReadChannelLog(m_deps.paths, today, kListChannel[i])));
}

void Evaluator::lblAnz_RightClick(int n)
{
    if (n >= 0 && n < EvaluatorView::kTabCount)
        m_views.view->showTabInfo(n, tabInfo(n));
}

QString Evaluator::tabInfo(int n) const
{
    if (n < 0 || n >= EvaluatorView::kTabCount)
        return {};
    const Settings& s = m_deps.settings;
    const std::string yymmdd = now().yymmdd();
    // Tab 0 is named by entry 7, tabs 1 to 6 by their own index; a blank name falls back to the
    // tab caption.
    const std::size_t nameEntry = n == 0 ? kAllTabName : static_cast<std::size_t>(n);
    QString name = fromCp1252(s.tabNames[nameEntry]).trimmed();
    if (name.isEmpty())
        name = fromCp1252(s.tabCaptions[static_cast<std::size_t>(n)]).trimmed();

    QString source;
    std::string logName;
    if (n == 0) {
        source = QStringLiteral("alle Kanäle und die Meldungen der Station");
        logName = evaluation::DayLogName(yymmdd);
    } else {
        const int channel = kListChannel[static_cast<std::size_t>(n)];
        // Channels 6 and 7 are box receivers 1 and 2, so channel 6 gives FK1; the others are
        // service channels.
        source =
            channel >= kFirstBoxChannel
                ? QStringLiteral("UGA, Empfänger %1 (FK%1)").arg(channel - kFirstBoxChannel + 1)
                : QStringLiteral("MONITORD, Kanal %1 (SK%1)").arg(channel);
        logName = evaluation::ChannelLogName(yymmdd, channel);
    }
    // The line count comes from reading today's whole log on each right click.
    const std::size_t lines = evaluation::ReadLogLines(m_deps.paths.resolve(logName)).size();
    return name + QStringLiteral("\nQuelle: ") + source +
           QStringLiteral("\nHeute protokolliert: %1 Zeilen").arg(lines) +
           QStringLiteral("\nProtokoll: ") + fromCp1252(logName);
}

void Evaluator::lblAnzAlle_MouseUp()
{
    const evaluation::TodayList today = evaluation::ReloadTodayList(m_deps.paths, now());
    m_views.view->setTabCaption(0, fromCp1252(today.caption));
    // The caption is set even when no list was found; lbRX is replaced only when one was.
    if (today.found)
        m_views.lbRX.setStringList(rowsOf(today.lines));
}

void Evaluator::cmdAnsehenDrucken_Click()
{
    // All receivers: a restriction left by the supervision window's
    // receiver labels does not apply here.
    m_viewer->setRestriction(evaluation::ViewerRestriction::None);
    m_viewer->open();
}

// ---- change of day --------------------------------------------------------

void Evaluator::tmr2_Timer()
{
    const int today = dayNumber(now());
    // The change is due at the first tick of a new day, not only at a tick
    // that finds 00:00:00: a call sent or a box waited for across midnight
    // blocks the window thread and would let that second pass unseen.
    if (m_day && today > *m_day)
        midnight();
    // Recorded on every tick, so a clock set back lowers the day without a midnight, and the next
    // forward step triggers one.
    m_day = today;
}

void Evaluator::midnight()
{
    // The lists are only cleared here, not reloaded.
    for (std::size_t i = 1; i < m_lists.size(); ++i)
        m_lists[i].setStringList({});
    m_views.lbRX.setStringList({});
    // Reports of deleted logs, then errors, go out as station lines.
    const evaluation::OldLogDeletion deleted = evaluation::DeleteOldLogs(m_deps.paths, now());
    for (const std::string& line : deleted.lines)
        outputStationLine(line);
    for (const std::string& error : deleted.errors)
        outputStationLine(error);
}

} // namespace rufana
