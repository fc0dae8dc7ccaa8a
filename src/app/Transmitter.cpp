#include "app/Transmitter.h"

#include "app/ModeLine.h"
#include "app/SirenStore.h"
#include "app/StationPort.h"
#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "evaluation/TransmitRecord.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "settings/Text.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QDebug>
#include <cmath>
#include <optional>
#include <utility>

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
// An FMS telegram keys the transmitter this long before it starts, so the
// transmitter is fully up when the preamble starts.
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

// A transmission that cannot go on: the release runs as the stack unwinds,
// then the message (empty when the operator was told already).
struct TransmitFailure
{
    QString message;
};

} // namespace

// How a transmission ends once its signal is out.
enum class Release
{
    // The release timer tmr1 ends it after its ten ticks.
    ReleaseTimer,
    // The FMS writer releases it when the telegram has been played.
    WhenPlayed,
    // tmrPause ends it after the transmission's hold time.
    HoldTimer,
};

// Which polls rest while the transmission is prepared: the box poll must
// not interleave with a command line; an FMS telegram is short and sent in
// answer to what was just received, so the decoder service waits too.
enum class PausedPolls
{
    Box,
    BoxAndService,
};

struct Transmitter::Policy
{
    TransmissionKind kind;
    // frm1 is locked while the call is prepared.
    bool locksMainWindow;
    // Operating modes (bit per mode 0-3) in which the transmitter is keyed.
    unsigned keyedModes;
    // Wait between keying and the signal, so the transmitter is up.
    int keyUpWaitMs;
    PausedPolls polls;
    // Sent only while the send key shows no other call; else it waits for
    // the operator to send it again.
    bool needsFreeSendKey;
    Release release;
};

namespace {

// Mode 0 ("nur Sound") keys nothing; modes 1 to 3 key the transmitter,
// mode 3 for the box, which transmits itself.
constexpr unsigned kModes1To3 = 0b1110;

} // namespace

const Transmitter::Policy& Transmitter::policyFor(TransmissionKind kind)
{
    using K = TransmissionKind;
    static const Policy kPolicies[] = {
        {K::FiveTone, true, kModes1To3, 0, PausedPolls::Box, false, Release::ReleaseTimer},
        {K::ToneCall, false, kModes1To3, 0, PausedPolls::Box, false, Release::ReleaseTimer},
        {K::Fms, false, kModes1To3, kFmsKeyUpMs, PausedPolls::BoxAndService, true,
         Release::WhenPlayed},
        {K::FmsAnswer, false, kModes1To3, kFmsKeyUpMs, PausedPolls::BoxAndService, true,
         Release::WhenPlayed},
        {K::ShortText, false, kModes1To3, kShortTextKeyUpMs, PausedPolls::Box, false,
         Release::WhenPlayed},
        {K::SoundFile, true, kModes1To3, 0, PausedPolls::Box, false, Release::HoldTimer},
    };
    for (const Policy& p : kPolicies) {
        if (p.kind == kind)
            return p;
    }
    return kPolicies[0];
}

Transmitter::Transmitter(Deps deps, Views views) : m_deps(deps), m_views(std::move(views))
{
    m_tmr1.setObjectName(QStringLiteral("tmr1"));
    m_tmrs.setObjectName(QStringLiteral("tmrs"));
    m_tmrBerechne.setObjectName(QStringLiteral("tmrBerechne"));
    m_tmrPause.setObjectName(QStringLiteral("tmrPause"));
    m_tmrPause.setSingleShot(true);
    connect(&m_tmrPause, &QTimer::timeout, this, &Transmitter::tmrPause_Timer);
    m_tmrBerechne.setInterval(100);
    connect(&m_tmr1, &QTimer::timeout, this, &Transmitter::tmr1_Timer);
    connect(&m_tmrs, &QTimer::timeout, this, &Transmitter::tmrs_Timer);
    connect(&m_tmrBerechne, &QTimer::timeout, this, &Transmitter::tmrBerechne_Timer);
    connect(&m_deps.port, &StationPort::faultChanged, this, &Transmitter::faultChanged);
    // A port gone while it keys: the rest of the call would go out unheard.
    connect(&m_deps.port, &StationPort::lostWhileKeyed, this, &Transmitter::endTransmissionNow);
}

int Transmitter::TxMode() const
{
    return m_deps.settings.operatingMode;
}

QString Transmitter::fault() const
{
    if (m_deps.port.faulty())
        return ModeLine::kPortFault;
    if (m_soundFault)
        return QStringLiteral("Keine Tonausgabe");
    return {};
}

bool Transmitter::isBusy() const
{
    return m_tmr1.isActive() || m_tmrs.isActive() || m_tmrPause.isActive() ||
           m_views.keys->isSendKeyPressed();
}

void Transmitter::KeyOn()
{
    QString lost;
    if (!m_deps.port.keyOn(lost))
        throw TransmitFailure{lost};
    m_deps.encoder.applyOutputLevel();
}

void Transmitter::KeyOff()
{
    m_deps.port.keyOff();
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

void Transmitter::releaseEarly(const Policy& policy, bool keyed)
{
    switch (policy.release) {
    case Release::ReleaseTimer:
        m_tmr1.stop();
        m_releaseCount = 0;
        m_alertFlag = false;
        if (policy.kind == TransmissionKind::FiveTone)
            m_command.clear();
        EndOfTransmission();
        break;
    case Release::WhenPlayed:
        // Keyed here and not yet released by the FMS writer.
        if (keyed)
            KeyOff();
        m_deps.clock.wait(kFmsRestoreMs);
        FmsRestore();
        announceFree();
        break;
    case Release::HoldTimer:
        m_tmrPause.stop();
        m_heldPolls.reset();
        EndOfTransmission();
        emit soundFileEnded();
        break;
    }
}

void Transmitter::send(TransmissionKind kind, const std::function<Transmission()>& prepare)
{
    const Policy& policy = policyFor(kind);
    reportingFailures([&] {
        WindowFrame& main = *m_views.mainWindow;
        if (policy.locksMainWindow)
            main.setEnabled(false);
        std::optional<PollingPause> boxPoll(m_deps.polls.pauseBox());
        std::optional<PollingPause> servicePoll;
        if (policy.polls == PausedPolls::BoxAndService)
            servicePoll.emplace(m_deps.polls.pauseService());
        // Keyed here and not yet released by the FMS writer; marked before
        // keying, so a port found gone there is still released.
        bool keyed = false;
        // Refused, failed or thrown: released at once. A call that went out
        // is handed to its release timer.
        TransmitGuard release([this, &policy, &keyed] { releaseEarly(policy, keyed); });
        if (policy.needsFreeSendKey && m_views.keys->isSendKeyPressed())
            return;
        const int mode = TxMode();
        if (mode >= 0 && mode <= 3 && (policy.keyedModes >> mode & 1u)) {
            keyed = true;
            KeyOn();
            if (policy.keyUpWaitMs > 0)
                m_deps.clock.wait(policy.keyUpWaitMs);
        }
        const Transmission t = prepare();
        m_command = t.command();
        if (t.isRefused())
            throw TransmitFailure{QString::fromStdString(t.refusal())};
        switch (policy.release) {
        case Release::ReleaseTimer:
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
        case Release::WhenPlayed:
            WriteFmsFile(t);
            keyed = false;
            break;
        case Release::HoldTimer:
            playSoundFile(t);
            // The box poll rests until tmrPause has ended the sound.
            m_heldPolls.emplace(std::move(*boxPoll));
            boxPoll.reset();
            release.handOver();
            break;
        }
    });
}

void Transmitter::playSoundFile(const Transmission& t)
{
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
}

void Transmitter::tmrPause_Timer()
{
    m_tmrPause.stop();
    m_heldPolls.reset();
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
}

void Transmitter::dispatchFiveTone(const Transmission& t)
{
    m_boxSent = false;
    const signal::ToneParameters& parameters = m_deps.encoder.toneParameters();
    m_views.keys->setSendKeyPressed(true);
    startRelease(m_tmr1, parameters.ToneDurationMs * 6 / 10, true);

    const std::string code = Mid(t.command(), 6, 5);
    signal::SynthesisState& synth = m_deps.encoder.synthesis();
    const auto rendered = signal::RenderFiveToneCall(synth, parameters, code);
    if (!rendered.ok) {
        // A code the fields let through but no receiver could decode:
        // released at once instead of sending garbage.
        throw TransmitFailure{QStringLiteral("Der Fünfton-Code \"%1\" wird nicht gesendet: er "
                                             "muss aus fünf Ziffern 0-9 bestehen.")
                                  .arg(fromCp1252(code))};
    }
    // The rendered call travels with the transmission from here on.
    const Transmission call = t.withSamples(std::exchange(synth.SampleBytes, {}));
    WriteTransmitFile(call.samples());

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
    signal::SynthesisState& synth = m_deps.encoder.synthesis();
    signal::RenderToneCall(synth, freq, durationMs,
                           m_deps.encoder.toneParameters().FrequencyFactor);
    const Transmission call = t.withSamples(std::exchange(synth.SampleBytes, {}));
    WriteTransmitFile(call.samples());
    startRelease(m_tmr1, durationMs / kReleaseTicks, true);
}

void Transmitter::sendAlertTone()
{
    const double factor = m_deps.encoder.toneParameters().FrequencyFactor;
    if (!m_deps.paths.isFile(kAlertFile)) {
        m_alertFlag = true;
        m_tmr1.stop();
        m_deps.clock.wait(kRepeatGapMs);
        m_releaseCount = 0;
        signal::SynthesisState& synth = m_deps.encoder.synthesis();
        const std::string image = signal::RenderAlertTone(synth, factor);
        m_lastImageLength = image.size();
        writeStationFile(kAlertFile, signal::MonoFileBytes(image));
        PlayFile(kAlertFile);
        // The transmit file becomes the alert tone; the box gets no second
        // command meanwhile (AlertFlag).
        WriteTransmitFile(std::exchange(synth.SampleBytes, {}));
    } else {
        PlayFile(kTransmitFile);
        m_deps.clock.wait(kRepeatGapMs);
        PlayFile(kAlertFile);
    }
    m_views.keys->setSendKeyPressed(true);
    m_tmr1.setInterval(kAlertReleaseIntervalMs);
    m_tmr1.start();
    m_alertFlag = false;
}

void Transmitter::sendSiren(signal::Siren siren)
{
    m_deps.clock.wait(kSirenGapMs);
    // PlayFile's wait follows the siren's length.
    m_lastImageLength = m_deps.sirens.image(siren).size();
    m_views.keys->setSendKeyPressed(true);
    m_releaseCount = 0;
    m_boxSent = false;
    m_tmr1.setInterval(kSirenReleaseIntervalMs);
    m_tmr1.start();
    PlayFile(std::string(signal::SirenOf(siren).fileName));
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
    const int rate = m_deps.encoder.synthesis().SampleRate;
    m_lastImageLength = signal::kWavHeaderSize + samples.size();
    if (TxMode() != 3)
        writeStationFile(kTransmitFile, signal::TransmitFileBytes(samples, rate));
    PlayFile(kTransmitFile);
    boxHandOver(true);
}

void Transmitter::boxHandOver(bool failureEndsTransmission)
{
    if (!m_deps.port.chosen() || m_alertFlag || m_boxSent || TxMode() != 3 || m_command.empty())
        return;
    writeBoxLine(m_command + '\r', failureEndsTransmission);
    m_boxSent = true;
}

bool Transmitter::writeBoxLine(const std::string& line, bool failureEndsTransmission)
{
    QString message;
    const StationPort::Written written = m_deps.port.writeLine(line, message);
    if (written != StationPort::Written::Failed)
        return written == StationPort::Written::Sent;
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
    emit faultChanged();
    if (!on)
        return {};
    qWarning().noquote() << "Keine Tonausgabe:" << reason;
    return QStringLiteral("Keine Tonausgabe: die Aussendung wurde abgebrochen.\r") +
           (reason.isEmpty() ? QStringLiteral("Das Tonausgabegerät arbeitet nicht.") : reason);
}

void Transmitter::WriteFmsFile(const Transmission& t)
{
    const std::string bytes = signal::FmsFileBytes(t.samples(), m_deps.encoder.fmsTail());
    // The image is the file without its closing CR LF.
    m_lastImageLength = bytes.size() - 2;
    writeStationFile(kTransmitFile, bytes);
    if (m_deps.port.chosen() && !m_alertFlag) {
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
    WindowFrame& main = *m_views.mainWindow;
    main.setBusy(false);
    main.setEnabled(true);
    TransmitKeysView& keys = *m_views.keys;
    keys.setToneCallKeyDown(1, false);
    keys.setToneCallKeyDown(2, false);
    keys.setSendKeyPressed(false);
    KeyOff();
    announceFree();
}

void Transmitter::announceFree()
{
    // From the event loop: the release that calls this may still be
    // unwinding a send, and another call may have started by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isBusy())
                emit freed();
        },
        Qt::QueuedConnection);
}

void Transmitter::endTransmissionNow()
{
    const bool soundFile = m_tmrPause.isActive();
    m_tmr1.stop();
    m_tmrs.stop();
    m_tmrPause.stop();
    m_heldPolls.reset();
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
}

void Transmitter::quiesce()
{
    m_tmr1.stop();
    m_tmrs.stop();
}

void Transmitter::FmsRestore()
{
    WindowFrame& main = *m_views.mainWindow;
    main.setBusy(false);
    main.setEnabled(true);
    m_views.keys->setFmsKeyPressed(false);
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
    WindowFrame& main = *m_views.mainWindow;
    WindowFrame& window = *m_views.sirenWindow;
    const bool mainWasVisible = main.isVisible();
    window.moveTwips(main.leftTwips() + kSirenWindowLeftTwips,
                     main.topTwips() + kSirenWindowTopTwips);
    window.setWidthTwips(kSirenWindowWidthTwips);
    const double factor = m_deps.encoder.toneParameters().FrequencyFactor;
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
            m_deps.encoder.showSirenBusy(false);
        });
        for (const signal::SirenTone& siren : signal::SirenTable()) {
            const std::string file(siren.fileName);
            if (m_deps.paths.isFile(file))
                continue;
            computed = true;
            window.setCaption(fromCp1252(signal::SirenCaption(siren.siren, factor)));
            m_deps.encoder.showSirenBusy(true);
            window.show();
            m_views.repaintNow();
            m_alertFlag = false;
            std::string image =
                signal::RenderSiren(m_deps.encoder.synthesis(), siren.siren, factor);
            m_lastImageLength = image.size();
            writeStationFile(file, signal::MonoFileBytes(image));
            m_deps.sirens.store(siren.siren, std::move(image));
            // The siren builder hands the call to the box like a transmission.
            // A dead port is told, but the remaining sirens are still made.
            m_deps.clock.wait(kSirenBoxHandOverMs);
            boxHandOver(false);
            m_deps.clock.wait(kSirenFileSettleMs);
            // A probe siren made with a frequency offset is made afresh at
            // the next start, with the offset then current.
            if (siren.siren == signal::Siren::P)
                m_deps.sirens.renewAtEnd(signal::Siren::P, factor != 1.0);
        }
    });
}

} // namespace rufana
