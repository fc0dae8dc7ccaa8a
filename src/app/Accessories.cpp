/*
 * Starts the outside programs behind three menu items (the DTMF encoder, the radio clock and the
 * desktop's date and time panel) and puts the encoder's WAV file on air. startDtmf launches the
 * encoder and starts tmrDTMF, which polls the hand-over file until its WAV data is complete or its
 * size stays unchanged. handOver then stops polling, sets m_handingOver and sends the file through
 * the transmitter. The transmitter's soundFileEnded signal leads to handOverEnded and
 * finishHandOver, which delete the file, wait and restart the timer. m_handingOver is the shared
 * state that keeps polling and unrelated sound endings out of a running hand-over.
 */
#include "app/Accessories.h"

#include "app/Transmission.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/PlatformIni.h"
#include "settings/StationPaths.h"

#include <QDebug>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rufana {

namespace {

const QString kNoticeTitle = QStringLiteral("Rufana Hinweis");

// The desktop's date and time settings, the first one installed wins.
struct DateTimePanel
{
    const char* program;
    const char* argument;
};
// Tried in this order; a panel whose program is not found, or whose start fails, passes on to the
// next.
constexpr DateTimePanel kDateTimePanels[] = {
    {"gnome-control-center", "datetime"},
    {"kcmshell6", "kcm_clock"},
    {"kcmshell5", "clock"},
};

// Sizes of the hand-over file on this many ticks in a row, all equal: the
// writer is done with it.
constexpr std::size_t kSteadyTicks = 3;

} // namespace

Accessories::Accessories(Deps deps) : m_deps(std::move(deps))
{
    m_tmrDTMF.setObjectName(QStringLiteral("tmrDTMF"));
    m_tmrDTMF.setInterval(kPollMs);
    connect(&m_tmrDTMF, &QTimer::timeout, this, &Accessories::tmrDTMF_Timer);
    // The transmitter reports the end of any sound file, so m_handingOver limits this to the
    // hand-over's own transmission; otherwise another sound's end would delete a file that was
    // never sent.
    connect(&m_deps.transmitter, &Transmitter::soundFileEnded, this, [this] {
        if (m_handingOver)
            handOverEnded();
    });
}

QString Accessories::programFile(const std::string& programPath) const
{
    // An empty path does not count as absolute and goes through resolve like any relative one.
    if (!programPath.empty() && programPath.front() == '/')
        return QString::fromStdString(programPath);
    return QString::fromStdString(m_deps.paths.resolve(programPath).string());
}

bool Accessories::dtmfProgramPresent() const
{
    return !Launcher::runnableFor(programFile(m_deps.platformIni.dtmfProgram())).isEmpty();
}

void Accessories::startDtmf()
{
    if (!dtmfProgramPresent())
        return;
    m_deps.launcher.run(programFile(m_deps.platformIni.dtmfProgram()), Launcher::Show::Normal);
    // While a file is on air the timer stays stopped; finishHandOver restarts it once the file is
    // gone.
    if (!m_handingOver)
        m_tmrDTMF.start();
}

void Accessories::tmrDTMF_Timer()
{
    if (m_handingOver)
        return;
    const std::filesystem::path file = m_deps.paths.resolve(kHandOverFile);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A missing file or an unreadable size resets the history, so a new file counts its steady
    // ticks from scratch.
    if (ec || !std::filesystem::is_regular_file(file, ec)) {
        m_sizes.clear();
        return;
    }
    // Keeps only the last kSteadyTicks sizes: 100, 200, 200 is not steady, and one more 200 makes
    // 200, 200, 200, which is.
    m_sizes.push_back(size);
    if (m_sizes.size() > kSteadyTicks)
        m_sizes.erase(m_sizes.begin());
    const FileBytes bytes = m_deps.paths.readFileBytes(kHandOverFile);
    // A failed read hands an empty buffer to the WAV reader.
    const signal::WavPlayTime wav = signal::ReadWavPlayTime(bytes ? bytes.bytes : std::string());
    const bool steady = m_sizes.size() == kSteadyTicks &&
                        std::all_of(m_sizes.begin(), m_sizes.end(),
                                    [&](std::uintmax_t s) { return s == m_sizes.front(); });
    // Either test is enough: complete WAV data, or a size that has stopped changing.
    if (!wav.complete() && !steady)
        return;
    // Another transmission holds the transmitter: the file waits for its
    // end, the next tick looks again.
    if (m_deps.transmitter.isBusy())
        return;
    handOver(wav);
}

void Accessories::handOver(const signal::WavPlayTime& wav)
{
    // Stopping the timer first keeps a second tick from starting another hand-over of the same
    // file.
    m_tmrDTMF.stop();
    m_sizes.clear();
    if (!wav.ok) {
        // Nothing to put on air; the file goes after the same waits, so the
        // encoder can leave the next one.
        qWarning().noquote() << "DTMF:" << QString::fromStdString(wav.error);
        m_deps.prompter.inform(QStringLiteral("Die DTMF-Datei wird nicht gesendet:\r") +
                                   QString::fromStdString(wav.error),
                               kNoticeTitle);
        m_deps.clock.wait(kAfterSoundMs);
        finishHandOver();
        return;
    }
    // For a play time of 75000 ms, m_cut is true and holdMs = 60000 + 1099 = 61099; for 3000 ms,
    // holdMs = 4099.
    m_cut = wav.playMs > kLongestSoundMs;
    const int holdMs =
        static_cast<int>(std::min<std::int64_t>(wav.playMs, kLongestSoundMs)) + kAfterSoundMs;
    // Set before send, so that soundFileEnded is taken as this hand-over's end.
    m_handingOver = true;
    m_deps.transmitter.send(TransmissionKind::SoundFile,
                            [&] { return Transmission::soundFile(kHandOverFile, holdMs); });
}

void Accessories::handOverEnded()
{
    m_handingOver = false;
    // Cut at its limit: the rest must not play with the transmitter down.
    if (m_cut)
        m_deps.sound.stop();
    m_cut = false;
    m_deps.transmitter.FmsRestore();
    finishHandOver();
}

void Accessories::finishHandOver()
{
    std::error_code ec;
    std::filesystem::remove(m_deps.paths.resolve(kHandOverFile), ec);
    // After a failed delete the timer is not restarted, so polling stops until startDtmf runs
    // again.
    if (ec) {
        // Left in place it would be sent again on every tick.
        m_deps.prompter.inform(QStringLiteral("Die DTMF-Datei konnte nicht gelöscht werden:\r") +
                                   QString::fromStdString(ec.message()) +
                                   QStringLiteral("\rWeitere DTMF-Folgen werden nicht gesendet."),
                               kNoticeTitle);
        return;
    }
    m_deps.clock.wait(kAfterDeleteMs);
    m_tmrDTMF.start();
}

void Accessories::startRadioClock()
{
    const std::string name = m_deps.platformIni.dcfProgram();
    const QString file = programFile(name);
    if (Launcher::runnableFor(file).isEmpty()) {
        m_deps.prompter.inform(QStringLiteral("Die Programmdatei '%1' ist nicht vorhanden!")
                                   .arg(QString::fromStdString(name)),
                               kNoticeTitle);
        return;
    }
    m_deps.launcher.run(file, Launcher::Show::Normal);
}

void Accessories::openDateTime()
{
    for (const DateTimePanel& panel : kDateTimePanels) {
        const QString program = m_deps.launcher.findProgram(QString::fromLatin1(panel.program));
        if (program.isEmpty())
            continue;
        if (m_deps.launcher.run(program, {QString::fromLatin1(panel.argument)},
                                Launcher::Show::Normal))
            return;
    }
    // Reached when no panel program was found or none of them started.
    m_deps.prompter.inform(
        QStringLiteral("Für Datum und Uhrzeit ist keine Einstellung des Desktops vorhanden "
                       "(gnome-control-center, kcmshell6, kcmshell5).\r"
                       "Datum und Uhrzeit lassen sich mit 'timedatectl' einstellen."),
        kNoticeTitle);
}

} // namespace rufana
