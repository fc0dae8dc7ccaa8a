#pragma once

#include "evaluation/AlarmLog.h"
#include "evaluation/AlarmSink.h"

#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rufana {

class Clock;
class Prompter;
struct Settings;
class SoundOutput;
class StationPaths;

// The sinks of the alarm path that belong to no window. Each reads the
// finished alarm and acts on the lines the output gate let through.

// The day logs below "\aw": every shown line goes to its channel's log and
// to the log of all alarms. A write that fails is told once per fault, not
// per line, and the line is still shown.
class DayLogSink final : public evaluation::AlarmSink
{
public:
    // `logsReopened` hears of logs that were moved away or replaced while
    // the station ran (log rotation) and were opened again by their names.
    DayLogSink(const StationPaths& paths, Prompter& prompter,
               std::function<void(const std::vector<std::string>&)> logsReopened = {});
    void take(const evaluation::ReceivedAlarm& alarm) override;

private:
    Prompter& m_prompter;
    std::function<void(const std::vector<std::string>&)> m_logsReopened;
    // The day's alarm logs, open between lines.
    evaluation::AlarmLogWriter m_logs;
};

// The alarm sound: "ping.wav" for every shown line the gate rang for,
// played without waiting.
class AlarmSoundSink final : public evaluation::AlarmSink
{
public:
    AlarmSoundSink(const StationPaths& paths, SoundOutput& sound);
    void take(const evaluation::ReceivedAlarm& alarm) override;

private:
    const StationPaths& m_paths;
    SoundOutput& m_sound;
};

// The main window comes back to the front with an alarm when the program
// itself minimised it (the station runs on in the background).
class MainWindowFrontSink final : public evaluation::AlarmSink
{
public:
    struct Deps
    {
        std::function<bool()> minimisedByProgram;
        std::function<void()> bringToFront;
    };
    explicit MainWindowFrontSink(Deps deps) : m_deps(std::move(deps)) {}
    void take(const evaluation::ReceivedAlarm& alarm) override;

private:
    Deps m_deps;
};

// The automatic acknowledgement. An answer the alarm asks for is queued and
// sent once the alarm has gone through every sink and the receive tick is
// over; one that falls due while the station transmits waits until the
// transmitter is free, so it never cuts the station's own signal. The
// sound card answers only in mode 1 (optSound); the box answers in its own
// modes whenever the formatter made a command for it.
class AutomaticAnswerSink final : public QObject, public evaluation::AlarmSink
{
    Q_OBJECT
public:
    struct Deps
    {
        Settings& settings;
        Clock& clock;
        SoundOutput& sound;
        // The transmitter holds a call (keyed, releasing, or its send key
        // pressed): an answer waits.
        std::function<bool()> transmitterBusy;
        // The FMS encoder's answer to a received service line.
        std::function<void(const std::string& line)> sendFmsAnswer;
        // A command line for the box, without its CR.
        std::function<bool(const std::string& command)> sendBoxCommand;
        // Lets pending window events run, so the alarm being answered is
        // on screen before the transmission holds the window.
        std::function<void()> repaint;
    };

    // A ping still playing holds the sound card that the answer telegram
    // needs: stopped, it is given this long to let go.
    static constexpr int kSoundCardReleaseMs = 33;
    // How often a waiting answer looks whether the transmitter is free.
    static constexpr int kBusyRetryMs = 100;

    explicit AutomaticAnswerSink(Deps deps);
    void take(const evaluation::ReceivedAlarm& alarm) override;

    // Answers waiting to go out.
    std::size_t pending() const { return m_queue.size(); }
    QTimer& tmrAnswer() { return m_tmrAnswer; }

private:
    void sendDue();
    void send(const evaluation::AutomaticAnswer& answer);

    Deps m_deps;
    std::deque<evaluation::AutomaticAnswer> m_queue;
    QTimer m_tmrAnswer;
};

} // namespace rufana
