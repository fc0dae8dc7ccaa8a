#pragma once

#include "app/AlarmSinks.h"
#include "app/FilterControl.h"
#include "app/ListModels.h"
#include "app/LogViewer.h"
#include "app/TransmitGuard.h"
#include "app/ViewRef.h"
#include "app/views/EvaluatorView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/AlarmSink.h"
#include "evaluation/BoxProtocol.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/ServiceProtocol.h"

#include <QObject>
#include <QString>
#include <QStringListModel>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace rufana {

class Clock;
struct DataFiles;
class Prompter;
struct Settings;
class SoundOutput;
class StationPaths;

// The evaluator: a message line from the decoder service or the box becomes
// one received alarm (parsed and formatted once by the evaluation core),
// whose display lines pass the output gate; the alarm then goes one way
// through the route of sinks the assembly registered (lists and edRX, day
// logs, alarm sound, main window, supervision, automatic answer). It also
// owns the evaluator window's tabs and switch labels, its place at start-up,
// the change of day on tmr2, the log viewer FRM7 (LogViewer) and the filter
// (FilterControl).
//
// As the first sink it writes the lists of frm6, lbRX and edRX (their one
// writer) and carries out "C0071065"; it owns the sinks of the day logs,
// the alarm sound and the automatic answer for the assembly to register. It
// touches frm6 through its view and frame, ini.dat line 35 through the
// settings and the settings writer, and the decoder-service window (edRX),
// the box and the encoder through its two ports. It never runs the event
// loop or transmits while it takes a line, so a receive tick is over before
// anything blocks.
class Evaluator : public QObject,
                  public evaluation::AlarmSink,
                  public evaluation::ServiceMessageSink
{
    Q_OBJECT
public:
    // What the automatic answer asks of the encoder side and the
    // transmitter.
    class Answering
    {
    public:
        virtual ~Answering() = default;
        // The encoder's FMS direction (ed12 "F"): which telegrams are
        // answered.
        virtual bool towardsVehicle() const = 0;
        // The FMS encoder's answer to a received telegram (line without its
        // end).
        virtual void sendFmsAnswer(const std::string& line) = 0;
        // A command line for the box (without its CR); false when the port
        // failed.
        virtual bool sendBoxCommand(const std::string& command) = 0;
        // The transmitter holds a call: an automatic answer waits for it.
        virtual bool transmitterBusy() const = 0;
    };

    // What the evaluator asks of the rest of the station.
    class StationSide
    {
    public:
        virtual ~StationSide() = default;
        // Whether the decoder service is evaluated (chkAWEIN).
        virtual bool evaluationActive() const = 0;
        // The wake-tone switch (menu 35): tone calls, requests to speak and
        // unknown vehicles ring only while it is on.
        virtual bool wakeTonesOn() const = 0;
        // The box confirmed a short text ("EC").
        virtual void shortTextConfirmed() = 0;
        // The box polling, started again after the filter and POCSAG steps.
        virtual Poller& boxPolling() = 0;
        // edRX of the decoder-service window.
        virtual void showRaw(const QString& line) = 0;
        // Writes ini.dat.
        virtual void saveSettings() = 0;
        // Lets pending window events run: outside a receive tick, before an
        // automatic answer holds the window.
        virtual void repaint() = 0;
    };

    struct Deps
    {
        Settings& settings;
        const StationPaths& paths;
        const DataFiles& data;
        Clock& clock;
        Prompter& prompter;
        SoundOutput& sound;
        Answering& answering;
        StationSide& station;
    };

    // The evaluator's window, its lists, and the two windows it opens.
    struct Views
    {
        // lbRX, the list of all lines; the station's start entry goes there too.
        QStringListModel& lbRX;
        ViewRef<EvaluatorView> view;
        ViewRef<WindowFrame> frame;
        LogViewer::Deps viewer;
        FilterControl::Deps filter;
    };

    static constexpr int kSoundCardReleaseMs = AutomaticAnswerSink::kSoundCardReleaseMs;
    // Lines a list holds at most (lbRX and each channel's list); when full,
    // the oldest kListTrim lines make room.
    static constexpr int kListCapacity = rufana::kListCapacity;
    static constexpr int kListTrim = rufana::kListTrim;

    Evaluator(Deps deps, Views views);
    ~Evaluator() override;

    // Start-up: switch labels from ini.dat line 35, the filter list and its
    // mode, the viewer's circles, the day the change of day is counted from.
    void prepare();
    // Start-up: frm6 and FRM7 at their stored places and heights (lines 36 to
    // 39), the tab captions and their visibility (lines 40 to 46), the box
    // polling interval.
    void placeWindows();
    // Start-up: today's log of all alarms so far into lbRX.
    void showDayLogInList();
    // The evaluator window is shown only while it is wanted (line 35,
    // position 11, or the menu) and the evaluation runs.
    void windowSwitch(bool wanted);

    // A "300", "310" or "320:" line from the decoder service (1252 bytes,
    // with or without its line end).
    void handleServiceLine(const std::string& line);
    // A message line heard by `receiver` (kLocalReceiver: the decoder
    // service), `id` its unique id or empty. It passes the hearing filter
    // before it is shown. False when it is no message line.
    bool handleHeardLine(const std::string& line, std::string_view receiver, std::string_view id);
    // Holds back what another receiver heard already (none: every line).
    void setHearingFilter(evaluation::HearingFilter* filter) { m_hearings = filter; }
    // evaluation::ServiceMessageSink: the session's message lines and its
    // own notes.
    void message(evaluation::LineKind kind, const std::string& line) override;
    void stationLine(const std::string& line) override;
    // A line of the serial box (not a squelch report), as BoxLink read it.
    void handleBoxLine(const evaluation::BoxLine& line);
    // A long line of the remote request file, shown as a short text is,
    // under a heading that claims no transmission.
    void showRemoteShortText(const std::string& line);
    // tmr2's evaluator duty: the change of day.
    void tmr2_Timer();

    // One station message (no channel) through the output gate, e.g. the
    // decoder-service client's "  Verbindung nicht möglich, Abbruch!".
    void outputStationLine(const std::string& line1252);

    // The alarm path, in the order the assembly registers its sinks.
    evaluation::AlarmRoute& route() { return m_route; }
    // The first sink: lists, lbRX, edRX and the window command.
    void take(const evaluation::ReceivedAlarm& alarm) override;
    DayLogSink& dayLogs() { return m_dayLogs; }
    AlarmSoundSink& alarmSound() { return m_alarmSound; }
    AutomaticAnswerSink& answers() { return m_answers; }
    // `AlarmText`: the last five-tone or FMS line of the service, or the
    // client's own last note.
    const QString& alarmText() const { return m_alarmText; }

    // lbAnz1..lbAnz6 (n = 1..6).
    QStringListModel* list(int n);
    FilterControl& filter() { return *m_filter; }
    LogViewer& viewer() { return *m_viewer; }

    // Line 35 positions 1..8 and the labels that toggle them.
    static constexpr std::array<const char*, 9> kSwitchLabels = {
        "", "lbl1Ton", "lblfuenfton", "lblCmdFMS", "lblF", "lblL", "lblLQ", "lblTX", "lblPing"};
    bool switchOn(int position) const;
    // What the right mouse button on tab n shows.
    QString tabInfo(int n) const;

public slots:
    // Switch label of line 35 position 1..8: toggled and written back.
    void switchLabel_Click(int position);
    // The filter switch on frm6: the left button toggles the filter, the
    // right one opens the filter window while the filter is on.
    void lblFilter_MouseDown(bool rightButton);
    // Tabs: lblAnzAlle (n = 0) and lblAnz1..lblAnz6. The left button brings
    // the tab's list to the front.
    void lblAnz_MouseDown(int n);
    void lblAnzAlle_MouseUp();
    // The right button on a tab shows the tab's info when it comes up: a tip
    // shown on the press would go again with the release.
    void lblAnz_RightClick(int n);
    // Opens the log viewer FRM7.
    void cmdAnsehenDrucken_Click();

private:
    LocalDateTime now() const;
    evaluation::FormatContext formatContext() const;
    // Gate and route: the alarm's lines that pass, through every sink.
    void deliver(evaluation::ReceivedAlarm alarm);
    bool alarmSoundFor(const evaluation::FormattedMessage& message) const;
    // Logs moved away or replaced (log rotation) and opened again by name:
    // said once, after the alarm whose writing noticed it.
    void sayLogsReopened(const std::vector<std::string>& names);
    void showSwitch(int position);
    void midnight();

    Deps m_deps;
    Views m_views;
    std::array<QStringListModel, 7> m_lists; // index 1..6: lbAnz1..lbAnz6
    std::unique_ptr<FilterControl> m_filter;
    std::unique_ptr<LogViewer> m_viewer;
    evaluation::AlarmRoute m_route;
    evaluation::HearingFilter* m_hearings = nullptr;
    DayLogSink m_dayLogs;
    AlarmSoundSink m_alarmSound;
    AutomaticAnswerSink m_answers;
    // Station notes raised while an alarm went through the sinks.
    std::vector<std::string> m_notesAfterAlarm;
    QString m_alarmText;
    // The day whose change was last handled: a handler that blocks over
    // 00:00:00 must not make tmr2 miss the change.
    std::optional<int> m_day; // year * 10000 + month * 100 + day
    // The FMS identifiers of the name lists: a vehicle not among them
    // announces itself as a stranger ("Fremdanmeldung").
    std::set<std::string> m_knownIdentifiers;
};

} // namespace rufana
