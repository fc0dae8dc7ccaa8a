/*
 * Handles the workshop frame's output level and its three test sounds. A level key or slider
 * change goes through levelDisplay, which clamps the position, stores it as the setting and shows
 * its deviation and dB text. tmrvol turns that setting into the sound card volume, both while a
 * control is held and once at its release. A test-sound press marks the key and renders a missing
 * sweep. The release reads the file's play time and keys the transmitter for that long. m_sending
 * then blocks further presses until the transmitter reports the sound's end or a check fails, and
 * either of these releases all keys.
 */
#include "app/ModulationTest.h"

#include "app/Transmission.h"
#include "app/Transmitter.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "signal/Synthesis.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <algorithm>
#include <cmath>

namespace rufana {

namespace {

// The deviation the operator sets the level for: 2.8 kHz at 1 kHz, the
// nominal deviation of the BOS channels.
constexpr double kNominalDeviationKHz = 2.8;
// 20 / ln 10, rounded as the display has always shown it.
constexpr double kDbPerNeper = 8.7;
// The repeat of the level keys while held, and how often the volume follows.
constexpr int kStepRepeatMs = 110;
constexpr int kVolumeRepeatMs = 110;
// The transmitter stays keyed this long beyond the sound: the sound card
// starts a moment after the play request.
constexpr int kSoundTailMs = 110;
const QString kInfoTitle = QStringLiteral(" Info");

// Shown in lb2 by showTestSoundHints; the empty entry is a blank line between the sweep's text and
// the user sounds.
const QStringList kTestSoundHints = {
    QStringLiteral("Modulationstest 1:"),
    QStringLiteral("Im Abstand von 100 Hz, beginnend bei 100 Hz, endend bei"),
    QStringLiteral("5000 Hz, steht hier bei konstanter Ausgangs-Amplitude"),
    QStringLiteral("ein Sound zur Beurteilung von NF-Durchlaßkurven und"),
    QStringLiteral("Klangeigenschaften von Lautsprechern zur Verfügung."),
    QString(),
    QStringLiteral("Modulationstest 2: Anwendersound"),
    QStringLiteral("Modulationstest 3: Anwendersound"),
};

// Shown by showLevelHints, the same way as the test-sound hints.
const QStringList kLevelHints = {
    QStringLiteral("Die Pegelangabe bezieht sich auf"),
    QStringLiteral("einen Modulationshub von +-2,8 kHz bei"),
    QStringLiteral("einer Modulationsfrequenz von 1000 Hz."),
    QString(),
    QStringLiteral("Hierzu ist der Ausgangspegel der"),
    QStringLiteral("Soundkarte so einzustellen, daß am "),
    QStringLiteral("Meßsender ein Modulationshub von "),
    QStringLiteral("2,8 kHz bei Tonaussendung ansteht."),
};

// The name the messages give a test sound: "ModTest2.WAV".
QString shownName(int n)
{
    return QStringLiteral("ModTest%1.WAV").arg(n);
}

// Two fixed decimals with a comma, e.g. 2.75 becomes "2,75" and -0.1568 becomes "-0,16".
QString germanDecimals(double value)
{
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Every position read or written goes through this, so table indexes stay within 1..100.
int clampPosition(int position)
{
    return std::clamp(position, ModulationTest::kFirstPosition, ModulationTest::kLastPosition);
}

} // namespace

ModulationTest::ModulationTest(Deps deps) : m_deps(std::move(deps))
{
    m_tmrPegelP.setObjectName(QStringLiteral("tmrPegelP"));
    m_tmrPegelM.setObjectName(QStringLiteral("tmrPegelM"));
    m_tmrvol.setObjectName(QStringLiteral("tmrvol"));
    // Both level keys repeat at the same rate, and the volume updates at the same rate while a key
    // is held.
    m_tmrPegelP.setInterval(kStepRepeatMs);
    m_tmrPegelM.setInterval(kStepRepeatMs);
    m_tmrvol.setInterval(kVolumeRepeatMs);
    connect(&m_tmrPegelP, &QTimer::timeout, this, &ModulationTest::tmrPegelP_Timer);
    connect(&m_tmrPegelM, &QTimer::timeout, this, &ModulationTest::tmrPegelM_Timer);
    connect(&m_tmrvol, &QTimer::timeout, this, &ModulationTest::tmrvol_Timer);
    // Only a sound sent from here releases the keys; sound files ended by other senders leave
    // m_sending false and are ignored.
    connect(&m_deps.transmitter, &Transmitter::soundFileEnded, this, [this] {
        if (m_sending)
            releaseKeys();
    });
    // Position k stands for 101 - k twentieths of a kHz. Position 1 gives 100 (5.00 kHz), 45 gives
    // 56 (2.80 kHz, 0 dB) and 100 gives 1 (0.05 kHz). Entry 0 stays zero and is never read,
    // because every lookup clamps the position first.
    for (int k = kFirstPosition; k <= kLastPosition; ++k)
        m_deviationTable[static_cast<std::size_t>(k)] = 101 - k;
}

void ModulationTest::initialise()
{
    // Clamps the stored level and writes it back, so an out-of-range saved value is corrected
    // before it is first shown.
    levelDisplay(m_deps.settings.outputLevel);
}

int ModulationTest::volumeWord(int position)
{
    // 655.35 is 65535 / 100: whole numbers keep position 3 at exactly full
    // scale.
    const int word = (103 - clampPosition(position)) * kFullScaleWord / 100;
    // Positions 1 and 2 would exceed full scale (102 x 65535 / 100 = 66845), so they are capped at
    // 65535; position 100 gives 3 x 65535 / 100 = 1966 by integer division.
    return std::min(kFullScaleWord, word);
}

int ModulationTest::position() const
{
    return clampPosition(m_deps.settings.outputLevel);
}

QString ModulationTest::deviationText(int position) const
{
    const double khz = m_deviationTable[static_cast<std::size_t>(clampPosition(position))] / 20.0;
    return QStringLiteral("+- ") + germanDecimals(khz) + QStringLiteral(" kHz");
}

QString ModulationTest::levelText(int position) const
{
    const double khz = m_deviationTable[static_cast<std::size_t>(clampPosition(position))] / 20.0;
    // 8.7 x ln(deviation / 2.8). Position 1: ln(5.00 / 2.8) = 0.580, giving "5,04 dB". Position
    // 46: ln(2.75 / 2.8) = -0.018, giving "-0,16 dB".
    return germanDecimals(kDbPerNeper * std::log(khz / kNominalDeviationKHz)) +
           QStringLiteral(" dB");
}

QString ModulationTest::testFile(int n)
{
    return QStringLiteral("\\inisound\\modtest%1.wav").arg(n);
}

void ModulationTest::levelDisplay(int position)
{
    const int p = clampPosition(position);
    // The clamped position becomes the stored setting, which tmrvol and position() read later.
    m_deps.settings.outputLevel = p;
    m_deps.view->showLevel(p, deviationText(p), levelText(p));
}

// ---- level ---------------------------------------------------------------

void ModulationTest::cmdPegelP_MouseDown()
{
    // Steps once at the press so that a short click still moves one position; the timer only
    // repeats.
    tmrPegelP_Timer();
    m_tmrPegelP.start();
    m_tmrvol.start();
}

void ModulationTest::cmdPegelP_MouseUp()
{
    m_tmrPegelP.stop();
    m_tmrvol.stop();
    // One last volume update after stopping, so that the final step is applied even if the timer
    // did not fire after it.
    tmrvol_Timer();
}

void ModulationTest::cmdPegelM_MouseDown()
{
    tmrPegelM_Timer();
    m_tmrPegelM.start();
    m_tmrvol.start();
}

void ModulationTest::cmdPegelM_MouseUp()
{
    m_tmrPegelM.stop();
    m_tmrvol.stop();
    tmrvol_Timer();
}

// Both ends hold: the position stops there and the table keeps its entries,
// so 99 and 100 go on showing 0.10 and 0.05 kHz.
void ModulationTest::tmrPegelP_Timer()
{
    // A lower position is louder, so the plus key counts down.
    levelDisplay(position() - 1);
}

void ModulationTest::tmrPegelM_Timer()
{
    levelDisplay(position() + 1);
}

void ModulationTest::slipegel_MouseDown()
{
    m_tmrvol.start();
}

void ModulationTest::slipegel_MouseMove(int position)
{
    // Resets the shared synthesis amplitude, which createSweep copies when it renders the sweep.
    m_deps.synth.Amplitude = signal::kStationAmplitude;
    levelDisplay(position);
}

void ModulationTest::slipegel_MouseUp()
{
    m_tmrvol.stop();
    tmrvol_Timer();
}

void ModulationTest::tmrvol_Timer()
{
    // The volume is the word as a fraction of full scale, e.g. position 3 gives 1.0 and position
    // 100 gives 1966 / 65535, about 0.03.
    m_deps.sound.setVolume(static_cast<double>(volumeWord(m_deps.settings.outputLevel)) /
                           kFullScaleWord);
}

// ---- test sounds -----------------------------------------------------------

bool ModulationTest::createSweep()
{
    // A separate state takes only the rate and amplitude from the shared synthesis, so rendering
    // the sweep leaves the shared state's samples alone.
    signal::SynthesisState state;
    state.SampleRate = m_deps.synth.SampleRate;
    state.Amplitude = m_deps.synth.Amplitude;
    signal::RenderSweep(state);
    // Straight into its own file: the transmit file and the box are not
    // involved, so no earlier call is stored as the sweep and no command
    // reaches the box.
    m_deps.paths.ensureDirectory("INIsound");
    const FileResult written = m_deps.paths.writeFileAtomically(
        testFile(1).toStdString(), signal::TransmitFileBytes(state.SampleBytes, state.SampleRate));
    if (written)
        return true;
    m_deps.prompter.inform(
        QStringLiteral("Die Sound-Datei '%1'\rkonnte nicht angelegt werden:\r").arg(shownName(1)) +
            QString::fromStdString(written.error),
        kInfoTitle);
    return false;
}

void ModulationTest::lblModTest_MouseDown(int n)
{
    // Presses outside 1..3, or made while a test sound is on air, do nothing, not even showing the
    // key.
    if (n < 1 || n > 3 || m_sending)
        return;
    m_deps.view->setTestKeyPressed(n, true);
    if (n == 1 && !m_deps.paths.isFile(testFile(1).toStdString()))
        createSweep();
}

void ModulationTest::lblModTest_MouseUp(int n)
{
    if (n < 1 || n > 3 || m_sending)
        return;
    const std::string file = testFile(n).toStdString();
    // The box sends its own calls only: nothing to hand it.
    if (m_deps.transmitter.TxMode() >= 3) {
        releaseKeys();
        return;
    }
    if (!m_deps.paths.isFile(file)) {
        releaseKeys();
        // The sweep's failure to be made was told at the press.
        if (n != 1)
            m_deps.prompter.inform(
                QStringLiteral("Die Sound-Datei '%1'\rist nicht vorhanden!\r").arg(shownName(n)),
                kInfoTitle);
        return;
    }
    const FileBytes bytes = m_deps.paths.readFileBytes(file);
    const signal::WavPlayTime wav = signal::ReadWavPlayTime(bytes ? bytes.bytes : std::string());
    if (!bytes || !wav.ok) {
        releaseKeys();
        // A read failure gives the file error; otherwise the error comes from the WAV parse.
        const std::string reason = bytes ? wav.error : bytes.error;
        m_deps.prompter.inform(QStringLiteral("Die Sound-Datei '%1'\rlässt sich nicht abspielen:\r")
                                       .arg(shownName(n)) +
                                   QString::fromStdString(reason),
                               kInfoTitle);
        return;
    }
    // Set before sending, so that the transmitter's end signal, and any press made meanwhile, see
    // that a sound is on air.
    m_sending = true;
    const int holdMs =
        static_cast<int>(std::min<std::int64_t>(wav.playMs, 3'600'000)) + kSoundTailMs;
    m_deps.transmitter.send(TransmissionKind::SoundFile,
                            [&] { return Transmission::soundFile(file, holdMs); });
}

void ModulationTest::releaseKeys()
{
    m_sending = false;
    // All three keys are released, whichever one was pressed.
    for (int n = 1; n <= 3; ++n)
        m_deps.view->setTestKeyPressed(n, false);
}

// ---- hints -------------------------------------------------------------------

void ModulationTest::showHints(const QStringList& lines)
{
    // Any value other than exactly "1" suppresses the hints.
    if (m_deps.settings.modulationHintFlag != "1")
        return;
    m_deps.view->showHints(lines);
}

void ModulationTest::showTestSoundHints()
{
    showHints(kTestSoundHints);
}

void ModulationTest::showLevelHints()
{
    showHints(kLevelHints);
}

void ModulationTest::fr6_MouseMove()
{
    // Moving over the frame clears any hint list.
    m_deps.view->hideHints();
}

} // namespace rufana
