#include "app/AlarmSinks.h"

#include "app/Text1252.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

namespace rufana {

// ---- day logs --------------------------------------------------------------

DayLogSink::DayLogSink(const StationPaths& paths, Prompter& prompter,
                       std::function<void(const std::vector<std::string>&)> logsReopened)
    : m_prompter(prompter), m_logsReopened(std::move(logsReopened)), m_logs(paths)
{
}

void DayLogSink::take(const evaluation::ReceivedAlarm& alarm)
{
    const std::string yymmdd = alarm.time.yymmdd();
    for (const evaluation::GateDecision& shown : alarm.shown) {
        const evaluation::LogWriteResult written = m_logs.append(shown.line, shown.channel, yymmdd);
        // Once per fault, not per line: a full disk must not bury the
        // operator (or the system log) in messages while calls keep
        // arriving; the lines are still shown.
        if (written.faultBegins) {
            qWarning("%s", written.error.c_str());
            m_prompter.inform(QStringLiteral("Die Alarmzeile konnte nicht gespeichert werden:\r") +
                                  fromCp1252(written.error),
                              QStringLiteral("Rufana Hinweis"));
        } else if (written.faultEnds) {
            const auto lost = static_cast<qulonglong>(written.linesNotSaved);
            qWarning("Alarmzeilen werden wieder gespeichert; %llu fehlen", lost);
            m_prompter.inform(
                QStringLiteral("Die Alarmzeilen werden wieder gespeichert.\r") +
                    (lost == 1 ? QStringLiteral("1 Zeile fehlt in den Protokollen.")
                               : QStringLiteral("%1 Zeilen fehlen in den Protokollen.").arg(lost)),
                QStringLiteral("Rufana Hinweis"));
        }
        if (!written.reopened.empty() && m_logsReopened)
            m_logsReopened(written.reopened);
    }
}

// ---- alarm sound -----------------------------------------------------------

AlarmSoundSink::AlarmSoundSink(const StationPaths& paths, SoundOutput& sound)
    : m_paths(paths), m_sound(sound)
{
}

void AlarmSoundSink::take(const evaluation::ReceivedAlarm& alarm)
{
    for (const evaluation::GateDecision& shown : alarm.shown) {
        if (shown.playPing)
            m_sound.play(QString::fromStdString(m_paths.resolve(evaluation::kPingPath).string()));
    }
}

// ---- main window -----------------------------------------------------------

void MainWindowFrontSink::take(const evaluation::ReceivedAlarm& alarm)
{
    if (!alarm.shown.empty() && m_deps.minimisedByProgram())
        m_deps.bringToFront();
}

// ---- automatic answer ------------------------------------------------------

AutomaticAnswerSink::AutomaticAnswerSink(Deps deps) : m_deps(std::move(deps))
{
    m_tmrAnswer.setObjectName(QStringLiteral("tmrAnswer"));
    m_tmrAnswer.setSingleShot(true);
    connect(&m_tmrAnswer, &QTimer::timeout, this, &AutomaticAnswerSink::sendDue);
}

void AutomaticAnswerSink::take(const evaluation::ReceivedAlarm& alarm)
{
    if (!alarm.answer)
        return;
    // Only the sound card with keying (optSound) sends the answer telegram.
    if (alarm.answer->route == evaluation::AutomaticAnswer::Route::SoundCard &&
        m_deps.settings.operatingMode != 1)
        return;
    m_queue.push_back(*alarm.answer);
    // After the tick that received it: the event loop runs first, so the
    // alarm is on screen before the transmission holds the window.
    if (!m_tmrAnswer.isActive())
        m_tmrAnswer.start(0);
}

void AutomaticAnswerSink::sendDue()
{
    if (!m_queue.empty() && !m_deps.transmitterBusy() && m_deps.repaint)
        m_deps.repaint();
    while (!m_queue.empty()) {
        if (m_deps.transmitterBusy()) {
            m_tmrAnswer.start(kBusyRetryMs);
            return;
        }
        const evaluation::AutomaticAnswer answer = m_queue.front();
        m_queue.pop_front();
        send(answer);
    }
}

void AutomaticAnswerSink::send(const evaluation::AutomaticAnswer& answer)
{
    Settings& s = m_deps.settings;
    // The display switch shows "busy" while the answer is on air; it is due
    // once, however the transmission went.
    s.acknowledgementState = 2;
    if (answer.route == evaluation::AutomaticAnswer::Route::SoundCard) {
        m_deps.sound.stop();
        m_deps.clock.wait(kSoundCardReleaseMs);
        m_deps.sendFmsAnswer(answer.line);
    } else if (m_deps.sendBoxCommand) {
        m_deps.sendBoxCommand(answer.line);
    }
    s.acknowledgementState = 1;
}

} // namespace rufana
