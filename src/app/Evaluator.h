#pragma once

#include "app/FilterControl.h"
#include "app/ListModels.h"
#include "app/LogViewer.h"
#include "app/TransmitGuard.h"
#include "app/ViewRef.h"
#include "app/views/EvaluatorView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/AlarmLog.h"
#include "evaluation/BoxProtocol.h"
#include "evaluation/MessageFormat.h"

#include <QElapsedTimer>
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

// The evaluator: message lines from the decoder service become display lines
// (formatted by the evaluation core) that pass the output gate into the lists
// of frm6, the day logs and the alarm sound; FMS telegrams are acknowledged
// and "C0071065" shows or hides the window. It also owns the evaluator
// window's tabs and switch labels, its place at start-up, the change of day
// on tmr2, the log viewer FRM7 (LogViewer) and the filter (FilterControl).
//
// It touches frm6 through its view and frame, the day logs below "\aw",
// ini.dat line 35 through the settings and the settings writer, the sound
// output for the alarm sound, and the FMS encoder (for the answer) and the
// decoder-service window (for the raw line) through the hooks it is given.
class Evaluator : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        Settings& settings;
        const StationPaths& paths;
        const DataFiles& data;
        Clock& clock;
        Prompter& prompter;
        SoundOutput& sound;
        // lbRX, the list of all lines; the station's start entry goes there too.
        QStringListModel& lbRX;
        // The receive loop, paused while an answer telegram goes out.
        Poller& servicePoll;
        // The box polling, started again after the filter and POCSAG steps.
        Poller& boxPoll;
        ViewRef<EvaluatorView> view;
        ViewRef<WindowFrame> frame;
        // Whether the decoder service is evaluated (chkAWEIN).
        std::function<bool()> evaluationActive;
        // The encoder's FMS direction (ed12 "F"): which telegrams are answered.
        std::function<bool()> encoderTowardsVehicle;
        // The FMS encoder's answer to a received telegram (line without its end).
        std::function<void(const std::string&)> sendFmsAnswer;
        // edRX of the decoder-service window.
        std::function<void(const QString&)> showRaw;
        // A command line for the box (without its CR); false when the port
        // failed.
        std::function<bool(const std::string&)> sendBoxCommand = {};
        // The wake-tone switch (menu 35): tone calls, requests to speak and
        // unknown vehicles ring only while it is on.
        std::function<bool()> wakeTonesOn = {};
        // A box line was shown: its code beside the receiver's indicator
        // (channel 6 or 7).
        std::function<void(int channel, const QString& code)> showReceiverLine = {};
        // The box confirmed a short text ("EC").
        std::function<void()> shortTextConfirmed = {};
        // Writes ini.dat.
        std::function<void()> saveSettings;
        // Lets pending window events run after a message was shown.
        std::function<void()> repaint;
        LogViewer::Deps viewer;
        FilterControl::Deps filter;
        // The filter's display step hands every FMS filter code that reached
        // it to the siren-trigger supervision (`CheckVoltageReport`), before
        // the line is shown.
        std::function<void(const std::string& filterCode)> checkVoltageReport = {};
    };

    // A ping still playing holds the sound card that the answer telegram
    // needs: stopped, it is given this long to let go.
    static constexpr int kSoundCardReleaseMs = 33;
    // Lines a list holds at most (lbRX and each channel's list); when full,
    // the oldest kListTrim lines make room.
    static constexpr int kListCapacity = rufana::kListCapacity;
    static constexpr int kListTrim = rufana::kListTrim;
    // Under a burst of lines the window is updated at most this often.
    static constexpr int kRepaintIntervalMs = 100;

    explicit Evaluator(Deps deps);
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

signals:
    // `AlarmText` of a five-tone or FMS message for the session list lbA1 of
    // frmaw (ShowInList).
    void sessionLine(const QString& line);

private:
    LocalDateTime now() const;
    evaluation::FormatContext formatContext() const;
    void acknowledge(const std::string& line);
    void showPromptly();
    void output(const evaluation::FormattedMessage& message);
    void outputLine(const evaluation::DisplayLine& line, std::string_view extraText,
                    bool alarmSound);
    bool alarmSoundFor(const evaluation::FormattedMessage& message) const;
    // Logs moved away or replaced (log rotation) and opened again by name.
    void sayLogsReopened(const std::vector<std::string>& names);
    void showSwitch(int position);
    void midnight();

    Deps m_deps;
    std::array<QStringListModel, 7> m_lists; // index 1..6: lbAnz1..lbAnz6
    std::unique_ptr<FilterControl> m_filter;
    std::unique_ptr<LogViewer> m_viewer;
    QElapsedTimer m_lastRepaint;
    // The day's alarm logs, open between lines.
    evaluation::AlarmLogWriter m_logs;
    // The day whose change was last handled: a handler that blocks over
    // 00:00:00 must not make tmr2 miss the change.
    std::optional<int> m_day; // year * 10000 + month * 100 + day
    // The FMS identifiers of the name lists: a vehicle not among them
    // announces itself as a stranger ("Fremdanmeldung").
    std::set<std::string> m_knownIdentifiers;
};

} // namespace rufana
