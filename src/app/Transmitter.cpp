#include "app/Transmitter.h"

#include "app/ModeLine.h"
#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "evaluation/TransmitRecord.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "platform/SystemInfo.h"
#include "settings/PlatformIni.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "settings/Text.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QDebug>
#include <cmath>
#include <optional>

namespace rufana {

namespace {

constexpr char kTransmitFile[] = "\\inisound\\ra.wav";
constexpr char kAlertFile[] = "\\inisound\\W.wav";
const QString kNoticeTitle = QStringLiteral("Rufana Hinweis");

// The station's waits are whole ticks of the old PC timer (1000 / 18.2 ms);
// receivers and boxes in the field were set up against exactly these.
constexpr double kTickMs = 1000.0 / 18.2;
// Between a five-tone sequence and its repetition or the alert tone: the
// receivers take the next sequence as a repetition only after this pause.
constexpr int kRepeatGapMs = 852;
// Between the call and the siren double tone, so that the siren receivers
// hear the call end before the double tone starts.
constexpr int kSirenGapMs = 945;
// The FMS send key keys the transmitter this long before the telegram, so
// the transmitter is fully up when the preamble starts.
constexpr int kFmsKeyUpMs = 110;
// A short text starts with its own telegram and the text blocks behind it;
// the transmitter is given longer to come up.
constexpr int kShortTextKeyUpMs = 275;
// After a command line to the box: the box takes the line before the next
// one (or the keying) reaches it.
constexpr int kBoxCommandMs = 110;
// After an FMS telegram, before its send key returns: the key shows the
// telegram until it has left the sound card.
constexpr int kFmsRestoreMs = 110;
// The siren builder gives the box this long before it hands the command
// over, and the disk this long after each siren file.
constexpr int kSirenBoxHandOverMs = 275;
constexpr int kSirenFileSettleMs = 549;
// Release intervals: ten ticks cover the signal. The alert tone lasts about
// 5.5 s, a siren 5 s.
constexpr int kAlertReleaseIntervalMs = 545;
constexpr int kSirenReleaseIntervalMs = 500;
constexpr int kReleaseTicks = 10;
// Where frmBer stands over the main window, and its width (twips).
constexpr int kSirenWindowLeftTwips = 960;
constexpr int kSirenWindowTopTwips = 2160;
constexpr int kSirenWindowWidthTwips = 6960;

const QString kNoPort = QStringLiteral("COM0");

std::size_t sirenIndex(signal::Siren s)
{
    return static_cast<std::size_t>(s);
}

// A transmission that cannot go on: the release runs as the stack unwinds,
// then the message (empty when the operator was told already).
struct TransmitFailure
{
    QString message;
};

} // namespace

Transmitter::Transmitter(Deps deps) : m_deps(std::move(deps))
{
    m_tmr1.setObjectName(QStringLiteral("tmr1"));
    m_tmrs.setObjectName(QStringLiteral("tmrs"));
    m_tmr4.setObjectName(QStringLiteral("tmr4"));
    m_tmrBerechne.setObjectName(QStringLiteral("tmrBerechne"));
    m_tmrPause.setObjectName(QStringLiteral("tmrPause"));
    m_tmrPause.setSingleShot(true);
    connect(&m_tmrPause, &QTimer::timeout, this, &Transmitter::tmrPause_Timer);
    m_tmrPortWatch.setObjectName(QStringLiteral("tmrPortWatch"));
    m_tmrPortWatch.setInterval(kKeyedPortCheckMs);
    connect(&m_tmrPortWatch, &QTimer::timeout, this, &Transmitter::tmrPortWatch_Timer);
    m_tmrBerechne.setInterval(100);
    connect(&m_tmr1, &QTimer::timeout, this, &Transmitter::tmr1_Timer);
    connect(&m_tmrs, &QTimer::timeout, this, &Transmitter::tmrs_Timer);
    connect(&m_tmrBerechne, &QTimer::timeout, this, &Transmitter::tmrBerechne_Timer);
}

int Transmitter::TxMode() const
{
    return m_deps.settings.operatingMode;
}

bool Transmitter::portOpen() const
{
    return m_deps.serial.isOpen();
}

QString Transmitter::fault() const
{
    if (m_serialFault)
        return ModeLine::kPortFault;
    if (m_soundFault)
        return QStringLiteral("Keine Tonausgabe");
    return {};
}

bool Transmitter::isBusy() const
{
    return m_tmr1.isActive() || m_tmrs.isActive() || m_tmrPause.isActive() ||
           m_deps.keys->isSendKeyPressed();
}

void Transmitter::OpenTxPort()
{
    SerialLine& serial = m_deps.serial;
    serial.close();
    if (TxPort.isEmpty() || TxPort == kNoPort) {
        setSerialFault(false, {});
        return;
    }
    const QString device =
        QString::fromStdString(m_deps.platformIni.deviceForPort(TxPort.toStdString()));
    if (device.isEmpty() || !serial.open(device, m_deps.baudRate())) {
        qWarning().noquote() << "Kein Anschluß:" << TxPort << device << serial.errorString();
        // The box's own message, without a title; the mode line keeps saying
        // it, and a failing write does not repeat it.
        m_serialFault = true;
        m_deps.prompter.ask(QStringLiteral("Kein Anschluß"), QString(), Prompter::Buttons::Ok);
        if (m_deps.faultChanged)
            m_deps.faultChanged();
        return;
    }
    setSerialFault(false, {});
    m_tmr4.start();
    // Unkeyed from the start. A port without modem lines (a pseudo-terminal,
    // some adapters) still carries the box's lines, so a refusal here is only
    // logged.
    if (!serial.setDtr(false) || !serial.setRts(false))
        qWarning().noquote() << "RTS/DTR nicht schaltbar an" << device << serial.errorString();
}

QString Transmitter::portLost(const QString& reason, bool duringTransmission)
{
    m_deps.serial.close();
    if (setSerialFault(true, reason).isEmpty())
        return {};
    return QStringLiteral("Kein Anschluß an %1: die Verbindung ist unterbrochen.\r%2\r\r")
               .arg(TxPort, reason) +
           (duringTransmission
                ? QStringLiteral("Die Aussendung wurde abgebrochen, der Sender ist freigegeben.\r")
                : QString()) +
           QStringLiteral("Der Anschluss wird laufend neu geöffnet.");
}

void Transmitter::portFailed(const QString& reason)
{
    // A call keyed through this port, or handed to the box on it: the rest
    // of it would go out unheard.
    const bool onAir = isBusy() && TxMode() != 0;
    const QString message = portLost(reason, onAir);
    if (onAir)
        endTransmissionNow();
    if (!message.isEmpty())
        m_deps.prompter.inform(message, kNoticeTitle);
}

bool Transmitter::reopenPort()
{
    if (TxPort.isEmpty() || TxPort == kNoPort)
        return false;
    SerialLine& serial = m_deps.serial;
    const QString device =
        QString::fromStdString(m_deps.platformIni.deviceForPort(TxPort.toStdString()));
    if (device.isEmpty() || !serial.open(device, m_deps.baudRate()))
        return false;
    serial.setDtr(false);
    serial.setRts(false);
    const bool told = m_serialFault;
    setSerialFault(false, {});
    m_tmr4.start();
    if (told)
        m_deps.prompter.inform(
            QStringLiteral("Der Anschluss %1 ist wieder verbunden und geöffnet.").arg(TxPort),
            kNoticeTitle);
    return true;
}

void Transmitter::setKeyingLine(bool on)
{
    if (keyingLineFor(m_deps.settings.keyLine) == KeyingLine::Rts)
        m_deps.serial.setRts(on);
    else
        m_deps.serial.setDtr(on);
}

void Transmitter::KeyOn()
{
    m_tmr4.stop();
    SerialLine& serial = m_deps.serial;
    if (serial.isOpen()) {
        // Gone since the last box poll: nothing would key the transmitter,
        // and the call would go out unheard.
        if (!serial.stillPresent())
            throw TransmitFailure{portLost(serial.errorString(), true)};
        m_tmrPortWatch.start();
    }
    setKeyingLine(true);
    m_deps.applyOutputLevel();
}

void Transmitter::KeyOff()
{
    setKeyingLine(false);
    m_tmrPortWatch.stop();
    m_tmr4.start();
}

void Transmitter::tmrPortWatch_Timer()
{
    SerialLine& serial = m_deps.serial;
    if (serial.isOpen() && !serial.stillPresent())
        portFailed(serial.errorString());
}

// ---- the transmit path ---------------------------------------------------

void Transmitter::reportingFailures(const std::function<void()>& work)
{
    QString message;
    try {
        work();
    } catch (const TransmitFailure& failure) {
        message = failure.message;
    }
    // Told after the release, in a message that holds nothing up: remote
    // requests, polling and the evaluator go on while it is shown.
    if (!message.isEmpty())
        m_deps.prompter.inform(message, kNoticeTitle);
}

void Transmitter::send(TransmissionKind kind, const std::function<Transmission()>& prepare)
{
    reportingFailures([&] {
        switch (kind) {
        case TransmissionKind::FiveTone:
        case TransmissionKind::ToneCall: {
            WindowFrame& main = *m_deps.mainWindow;
            if (kind == TransmissionKind::FiveTone)
                main.setEnabled(false);
            else
                m_tmr4.stop();
            // Refused, failed or thrown: released at once. A call that went
            // out is handed to the release timer.
            TransmitGuard release([this, kind] {
                m_tmr1.stop();
                m_releaseCount = 0;
                m_alertFlag = false;
                if (kind == TransmissionKind::FiveTone)
                    m_command.clear();
                EndOfTransmission();
            });
            if (TxMode() != 0)
                KeyOn();
            const Transmission t = prepare();
            m_command = t.command();
            if (t.isRefused())
                throw TransmitFailure{QString::fromStdString(t.refusal())};
            if (kind == TransmissionKind::ToneCall && t.detail() == '1')
                main.setBusy(true);
            Dispatch(t);
            writeTransmitRecord(t.command());
            release.handOver();
            if (kind == TransmissionKind::FiveTone) {
                m_command.clear();
                main.setEnabled(true);
            }
            break;
        }
        case TransmissionKind::Fms:
        case TransmissionKind::FmsAnswer:
        case TransmissionKind::ShortText: {
            std::optional<PollingPause> polls;
            if (kind != TransmissionKind::ShortText)
                polls.emplace(std::initializer_list<QTimer*>{&m_tmr4, &m_deps.tmrA1},
                              PollingPause::Restart::All);
            // Keyed here and not yet released by the FMS writer.
            bool keyed = false;
            TransmitGuard release([this, &keyed] {
                if (keyed)
                    KeyOff();
                m_deps.synth.SampleBytes.clear();
                m_deps.clock.wait(kFmsRestoreMs);
                FmsRestore();
            });
            // Another call holds the transmitter: the telegram waits for the
            // operator to send it again.
            if (kind != TransmissionKind::ShortText && m_deps.keys->isSendKeyPressed())
                return;
            // Marked before keying: a port found gone there still restarts
            // the box poll with the release.
            // The automatic answer is keyed like the keypad's telegram: an
            // answer played unkeyed reaches nobody.
            if (kind != TransmissionKind::ShortText && TxMode() >= 1 && TxMode() <= 3) {
                keyed = true;
                KeyOn();
                m_deps.clock.wait(kFmsKeyUpMs);
            } else if (kind == TransmissionKind::ShortText && TxMode() != 0) {
                keyed = true;
                KeyOn();
                m_deps.clock.wait(kShortTextKeyUpMs);
            }
            const Transmission t = prepare();
            m_command = t.command();
            if (t.isRefused())
                throw TransmitFailure{QString::fromStdString(t.refusal())};
            WriteFmsFile(t);
            keyed = false;
            break;
        }
        case TransmissionKind::SoundFile:
            sendSoundFile(prepare);
            break;
        }
    });
}

void Transmitter::sendSoundFile(const std::function<Transmission()>& prepare)
{
    WindowFrame& main = *m_deps.mainWindow;
    main.setEnabled(false);
    m_tmr4.stop();
    TransmitGuard release([this] {
        m_tmrPause.stop();
        EndOfTransmission();
        emit soundFileEnded();
    });
    if (TxMode() != 0)
        KeyOn();
    const Transmission t = prepare();
    if (t.isRefused())
        throw TransmitFailure{QString::fromStdString(t.refusal())};
    const QString file = QString::fromStdString(m_deps.paths.resolve(t.file()).string());
    if (!m_deps.sound.play(file)) {
        // Keying silence for the sound's length would only put a carrier on
        // the channel: released at once, and said every time.
        const QString reason = m_deps.sound.errorString();
        setSoundFault(true, reason);
        throw TransmitFailure{
            QStringLiteral("Keine Tonausgabe: die Aussendung wurde abgebrochen.\r") +
            (reason.isEmpty() ? QStringLiteral("Das Tonausgabegerät arbeitet nicht.") : reason)};
    }
    setSoundFault(false, {});
    m_tmrPause.setInterval(std::max(1, t.holdMs()));
    m_tmrPause.start();
    release.handOver();
}

void Transmitter::tmrPause_Timer()
{
    m_tmrPause.stop();
    EndOfTransmission();
    emit soundFileEnded();
}

void Transmitter::Dispatch(const Transmission& t)
{
    switch (t.kind()) {
    case TransmissionKind::FiveTone:
        dispatchFiveTone(t);
        break;
    case TransmissionKind::ToneCall:
        dispatchToneCall(t);
        break;
    default:
        break;
    }
    m_tmr4.start();
}

void Transmitter::dispatchFiveTone(const Transmission& t)
{
    m_boxSent = false;
    const signal::ToneParameters& parameters = m_deps.toneParameters();
    m_deps.keys->setSendKeyPressed(true);
    startRelease(m_tmr1, parameters.ToneDurationMs * 6 / 10, true);

    const std::string code = Mid(t.command(), 6, 5);
    const auto rendered = signal::RenderFiveToneCall(m_deps.synth, parameters, code);
    if (!rendered.ok) {
        // A code the fields let through but no receiver could decode:
        // released at once instead of sending garbage.
        throw TransmitFailure{QStringLiteral("Der Fünfton-Code \"%1\" wird nicht gesendet: er "
                                             "muss aus fünf Ziffern 0-9 bestehen.")
                                  .arg(fromCp1252(code))};
    }
    WriteTransmitFile(m_deps.synth.SampleBytes);

    const char callType = t.detail();
    if (callType != '0' && TxMode() < 3) {
        m_deps.clock.wait(kRepeatGapMs);
        PlayFile(kTransmitFile);
    }
    switch (callType) {
    case 'K':
        sendAlertTone();
        break;
    case 'P':
        sendSiren(signal::Siren::P);
        break;
    case 'S':
        sendSiren(signal::Siren::F);
        break;
    case 'Z':
        sendSiren(signal::Siren::K);
        break;
    default:
        break;
    }
}

void Transmitter::dispatchToneCall(const Transmission& t)
{
    m_boxSent = false;
    const Settings& s = m_deps.settings;
    const bool second = t.detail() == '2';
    const double freq = second ? s.toneCall2FreqHz : s.toneCall1FreqHz;
    const int durationMs = second ? s.toneCall2DurationMs : s.toneCall1DurationMs;
    signal::RenderToneCall(m_deps.synth, freq, durationMs, m_deps.toneParameters().FrequencyFactor);
    WriteTransmitFile(m_deps.synth.SampleBytes);
    startRelease(m_tmr1, durationMs / kReleaseTicks, true);
}

void Transmitter::sendAlertTone()
{
    const double factor = m_deps.toneParameters().FrequencyFactor;
    if (!m_deps.paths.isFile(kAlertFile)) {
        m_alertFlag = true;
        m_tmr4.stop();
        m_tmr1.stop();
        m_deps.clock.wait(kRepeatGapMs);
        m_releaseCount = 0;
        const std::string image = signal::RenderAlertTone(m_deps.synth, factor);
        m_lastImageLength = image.size();
        writeStationFile(kAlertFile, signal::MonoFileBytes(image));
        PlayFile(kAlertFile);
        WriteTransmitFile(m_deps.synth.SampleBytes);
    } else {
        PlayFile(kTransmitFile);
        m_deps.clock.wait(kRepeatGapMs);
        PlayFile(kAlertFile);
    }
    m_deps.keys->setSendKeyPressed(true);
    m_tmr1.setInterval(kAlertReleaseIntervalMs);
    m_tmr1.start();
    m_alertFlag = false;
}

void Transmitter::sendSiren(signal::Siren siren)
{
    m_deps.clock.wait(kSirenGapMs);
    const std::string& image = sirenImage(siren);
    m_deps.synth.SampleBytes = image.size() > signal::kWavHeaderSize
                                   ? image.substr(signal::kWavHeaderSize)
                                   : std::string();
    m_lastImageLength = image.size();
    m_deps.keys->setSendKeyPressed(true);
    m_releaseCount = 0;
    m_boxSent = false;
    m_tmr1.setInterval(kSirenReleaseIntervalMs);
    m_tmr1.start();
    PlayFile(std::string(signal::SirenOf(siren).fileName));
}

const std::string& Transmitter::sirenImage(signal::Siren siren)
{
    std::string& image = m_deps.synth.SirenImages[sirenIndex(siren)];
    if (image.empty()) {
        // Made in an earlier run: its file holds header, samples and the
        // trailer; the image is header and the declared samples.
        const FileBytes file =
            m_deps.paths.readFileBytes(std::string(signal::SirenOf(siren).fileName));
        if (file && file.bytes.size() > signal::kWavHeaderSize) {
            const auto b = reinterpret_cast<const unsigned char*>(file.bytes.data());
            const std::size_t declared =
                b[40] | (b[41] << 8) | (b[42] << 16) | (std::size_t(b[43]) << 24);
            image = file.bytes.substr(0, signal::kWavHeaderSize + declared);
        }
    }
    return image;
}

void Transmitter::PlayFile(const std::string& programPath)
{
    if (TxMode() < 3) {
        const QString file = QString::fromStdString(m_deps.paths.resolve(programPath).string());
        if (m_deps.sound.play(file)) {
            setSoundFault(false, {});
        } else if (m_deps.paths.isFile(programPath)) {
            // The file is there and still nothing plays: the sound output
            // is gone, and nothing goes on air. A missing file (a siren not
            // made yet) stays silent; it is made at the next computation.
            throw TransmitFailure{setSoundFault(true, m_deps.sound.errorString())};
        }
    }
    // The sound plays on; this wait only lets it start before the handler
    // goes on. The release timer keeps the transmitter keyed to its end.
    const int waitMs = static_cast<int>(
        std::lround((static_cast<double>(m_lastImageLength) / 7900.0 + 1.0) * kTickMs));
    m_deps.clock.wait(waitMs);
}

void Transmitter::writeStationFile(const std::string& programPath, const std::string& bytes)
{
    m_deps.paths.ensureDirectory("INIsound");
    const FileResult r = m_deps.paths.writeFileAtomically(programPath, bytes);
    if (!r)
        throw TransmitFailure{QStringLiteral("Die Aussendung wurde abgebrochen.\r") +
                              QString::fromStdString(r.error)};
}

void Transmitter::WriteTransmitFile(const std::string& samples)
{
    const int rate = m_deps.synth.SampleRate;
    m_lastImageLength = signal::kWavHeaderSize + samples.size();
    if (TxMode() != 3)
        writeStationFile(kTransmitFile, signal::TransmitFileBytes(samples, rate));
    PlayFile(kTransmitFile);
    boxHandOver(true);
}

void Transmitter::boxHandOver(bool failureEndsTransmission)
{
    if (TxPort == kNoPort || m_alertFlag || m_boxSent || TxMode() != 3 || m_command.empty())
        return;
    writeBoxLine(m_command + '\r', failureEndsTransmission);
    m_boxSent = true;
}

bool Transmitter::writeBoxLine(const std::string& line, bool failureEndsTransmission)
{
    // Without a port nothing goes out and nothing is wrong. Only whole
    // commands reach the box: a bare line end (a siren computed while no
    // call was prepared) would read to it as a command it cannot take.
    if (TxPort.isEmpty() || TxPort == kNoPort)
        return false;
    if (line.find_first_not_of("\r\n") == std::string::npos)
        return false;
    if (m_deps.serial.write(QByteArray::fromStdString(line))) {
        setSerialFault(false, {});
        return true;
    }
    const QString message = setSerialFault(true, m_deps.serial.errorString());
    if (failureEndsTransmission)
        throw TransmitFailure{message};
    if (!message.isEmpty())
        m_deps.prompter.inform(message, kNoticeTitle);
    return false;
}

bool Transmitter::writeToBox(const std::string& line)
{
    bool written = false;
    reportingFailures([&] { written = writeBoxLine(line, true); });
    return written;
}

QString Transmitter::setSoundFault(bool on, const QString& reason)
{
    if (on == m_soundFault)
        return {};
    m_soundFault = on;
    if (m_deps.faultChanged)
        m_deps.faultChanged();
    if (!on)
        return {};
    qWarning().noquote() << "Keine Tonausgabe:" << reason;
    return QStringLiteral("Keine Tonausgabe: die Aussendung wurde abgebrochen.\r") +
           (reason.isEmpty() ? QStringLiteral("Das Tonausgabegerät arbeitet nicht.") : reason);
}

QString Transmitter::setSerialFault(bool on, const QString& reason)
{
    if (on == m_serialFault)
        return {};
    m_serialFault = on;
    if (m_deps.faultChanged)
        m_deps.faultChanged();
    if (!on)
        return {};
    qWarning().noquote() << "Kein Anschluß:" << TxPort << reason;
    return QStringLiteral("Kein Anschluß an %1: der Befehl hat das Gerät nicht erreicht.\r%2")
        .arg(TxPort, reason);
}

void Transmitter::WriteFmsFile(const Transmission& t)
{
    const std::string bytes = signal::FmsFileBytes(t.samples(), m_deps.system.fmsTail());
    // The image is the file without its closing CR LF.
    m_lastImageLength = bytes.size() - 2;
    writeStationFile(kTransmitFile, bytes);
    if (TxPort != kNoPort && !m_alertFlag) {
        // Only when the box is the transmitter does a dead port end the
        // telegram; otherwise it plays through the sound card regardless.
        writeBoxLine(t.command() + '\r', TxMode() == 3);
        m_deps.clock.wait(kBoxCommandMs);
    }
    PlayFile(kTransmitFile);
    KeyOff();
    writeTransmitRecord(t.command());
}

void Transmitter::startRelease(QTimer& timer, int intervalMs, bool tickNow)
{
    m_releaseCount = 0;
    timer.setInterval(std::max(1, intervalMs));
    timer.start();
    if (tickNow)
        releaseTick(timer);
}

void Transmitter::releaseTick(QTimer& timer)
{
    if (++m_releaseCount >= kReleaseTicks) {
        m_releaseCount = 0;
        timer.stop();
        EndOfTransmission();
    }
}

void Transmitter::tmr1_Timer()
{
    releaseTick(m_tmr1);
}

void Transmitter::tmrs_Timer()
{
    releaseTick(m_tmrs);
}

void Transmitter::EndOfTransmission()
{
    WindowFrame& main = *m_deps.mainWindow;
    main.setBusy(false);
    main.setEnabled(true);
    TransmitKeysView& keys = *m_deps.keys;
    keys.setToneCallKeyDown(1, false);
    keys.setToneCallKeyDown(2, false);
    keys.setSendKeyPressed(false);
    KeyOff();
}

void Transmitter::endTransmissionNow()
{
    const bool soundFile = m_tmrPause.isActive();
    m_tmr1.stop();
    m_tmrs.stop();
    m_tmrPause.stop();
    m_releaseCount = 0;
    m_deps.sound.stop();
    EndOfTransmission();
    if (soundFile)
        emit soundFileEnded();
}

void Transmitter::releaseForEnd()
{
    FmsRestore();
    endTransmissionNow();
    m_tmr4.stop();
}

void Transmitter::FmsRestore()
{
    WindowFrame& main = *m_deps.mainWindow;
    main.setBusy(false);
    main.setEnabled(true);
    m_deps.keys->setFmsKeyPressed(false);
}

void Transmitter::writeTransmitRecord(const std::string& command)
{
    const QDateTime now = m_deps.clock.now();
    const LocalDateTime when{now.date().year(), now.date().month(),  now.date().day(),
                             now.time().hour(), now.time().minute(), now.time().second()};
    const auto line = evaluation::TransmitRecordLine(command, when);
    if (!line)
        return;
    const FileResult r =
        m_deps.paths.writeFileAtomically(evaluation::kTransmitRecordPath, *line + "\r\n");
    if (!r)
        qWarning("RA-RX.dat: %s", r.error.c_str());
}

// ---- siren files ------------------------------------------------------------

void Transmitter::tmrBerechne_Timer()
{
    m_tmrBerechne.stop();
    WindowFrame& main = *m_deps.mainWindow;
    WindowFrame& window = *m_deps.sirenWindow;
    const bool mainWasVisible = main.isVisible();
    window.moveTwips(main.leftTwips() + kSirenWindowLeftTwips,
                     main.topTwips() + kSirenWindowTopTwips);
    window.setWidthTwips(kSirenWindowWidthTwips);
    const double factor = m_deps.toneParameters().FrequencyFactor;
    bool computed = false;
    reportingFailures([&] {
        // Made or failed: the windows come back and the transmitter is free.
        TransmitGuard restore([&] {
            if (!computed)
                return;
            EndOfTransmission();
            window.hide();
            if (mainWasVisible)
                main.show();
            m_deps.showSirenBusy(false);
        });
        for (const signal::SirenTone& siren : signal::SirenTable()) {
            const std::string file(siren.fileName);
            if (m_deps.paths.isFile(file))
                continue;
            computed = true;
            window.setCaption(fromCp1252(signal::SirenCaption(siren.siren, factor)));
            m_deps.showSirenBusy(true);
            window.show();
            m_deps.repaintNow();
            m_alertFlag = false;
            const std::string image = signal::RenderSiren(m_deps.synth, siren.siren, factor);
            m_lastImageLength = image.size();
            writeStationFile(file, signal::MonoFileBytes(image));
            // The siren builder hands the call to the box like a transmission.
            // A dead port is told, but the remaining sirens are still made.
            m_deps.clock.wait(kSirenBoxHandOverMs);
            boxHandOver(false);
            m_deps.clock.wait(kSirenFileSettleMs);
            if (siren.siren == signal::Siren::P)
                DeleteAtExit[sirenIndex(signal::Siren::P)] = factor != 1.0;
        }
    });
}

} // namespace rufana
