#include "app/Transmitter.h"

#include "app/FiveToneEncoder.h"
#include "app/Station.h"
#include "evaluation/TransmitRecord.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "settings/Cp1252.h"
#include "settings/PlatformIni.h"
#include "settings/Text.h"
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <QDebug>
#include <cmath>

namespace rufana {

namespace {

constexpr char kTransmitFile[] = "\\inisound\\ra.wav";
constexpr char kAlertFile[] = "\\inisound\\W.wav";
// The station's waits are multiples of one tick of the old PC timer.
constexpr double kTickMs = 1000.0 / 18.2;

std::size_t sirenIndex(signal::Siren s)
{
    return static_cast<std::size_t>(s);
}

} // namespace

Transmitter::Transmitter(Station& station) : m_station(station)
{
    m_tmr1.setObjectName(QStringLiteral("tmr1"));
    m_tmrs.setObjectName(QStringLiteral("tmrs"));
    m_tmr4.setObjectName(QStringLiteral("tmr4"));
    m_tmrBerechne.setObjectName(QStringLiteral("tmrBerechne"));
    m_tmrBerechne.setInterval(100);
    connect(&m_tmr1, &QTimer::timeout, this, &Transmitter::tmr1_Timer);
    connect(&m_tmrs, &QTimer::timeout, this, &Transmitter::tmrs_Timer);
    connect(&m_tmrBerechne, &QTimer::timeout, this, &Transmitter::tmrBerechne_Timer);
}

int Transmitter::TxMode() const
{
    return m_station.settings().operatingMode;
}

bool Transmitter::portOpen() const
{
    return m_station.serial().isOpen();
}

void Transmitter::OpenTxPort()
{
    SerialLine& serial = m_station.serial();
    serial.close();
    if (TxPort.isEmpty() || TxPort == QLatin1String("COM0"))
        return;
    const QString device = QString::fromStdString(
        m_station.platformIni().deviceForPort(TxPort.toStdString()));
    if (device.isEmpty() || !serial.open(device, m_station.baudRate())) {
        qWarning().noquote() << "Kein Anschluß:" << TxPort << device << serial.errorString();
        m_station.prompter().ask(QStringLiteral("Kein Anschluß"), QString(), Prompter::Buttons::Ok);
        return;
    }
    m_tmr4.start();
    // Unkeyed from the start. A port without modem lines (a pseudo-terminal,
    // some adapters) still carries the box's lines, so a refusal here is only
    // logged.
    if (!serial.setDtr(false) || !serial.setRts(false))
        qWarning().noquote() << "RTS/DTR nicht schaltbar an" << device << serial.errorString();
}

void Transmitter::KeyOn()
{
    m_tmr4.stop();
    // The setting names the line that is NOT keyed: "RTS" (the default) keys
    // DTR, "DTR" keys RTS. Stations were wired that way; keep it.
    if (m_station.settings().keyLine == "DTR")
        m_station.serial().setRts(true);
    else
        m_station.serial().setDtr(true);
    m_station.applyOutputLevel();
}

void Transmitter::KeyOff()
{
    if (m_station.settings().keyLine == "DTR")
        m_station.serial().setRts(false);
    else
        m_station.serial().setDtr(false);
    m_tmr4.start();
}

void Transmitter::showSendKeyPressed()
{
    m_station.forms().setBackColor(QStringLiteral("frm1"), QStringLiteral("lblTXEIN"),
                                   Forms::kSpringGreen);
    m_station.forms().set(QStringLiteral("frm1"), QStringLiteral("lblTXEIN"), "pressed", true);
}

void Transmitter::Dispatch()
{
    const char kind = TxCommand.size() >= 4 ? TxCommand[3] : '\0';
    switch (kind) {
    case 't':
        dispatchFiveTone();
        break;
    case 'e':
        dispatchToneCall();
        break;
    case 'Q':
        if (TxPort.size() >= 4 && TxPort[3] == QLatin1Char('0')) {
            m_station.sound().stop();
            m_tmr4.start();
        }
        break;
    default:
        break;
    }
    m_tmr4.start();
}

void Transmitter::dispatchFiveTone()
{
    BoxSent = false;
    FiveToneEncoder& encoder = m_station.fiveTone();
    const signal::ToneParameters& parameters = encoder.parameters();
    ReleaseCount = 0;
    showSendKeyPressed();
    startRelease(m_tmr1, parameters.ToneDurationMs * 6 / 10, true);

    signal::SynthesisState& synth = m_station.synth();
    const auto rendered = signal::RenderFiveToneCall(synth, parameters, Mid(TxCommand, 6, 5));
    if (!rendered.ok) {
        // A code the fields let through but no receiver could decode: say so
        // and release at once instead of sending garbage.
        m_station.prompter().ask(QString::fromStdString(rendered.error), QStringLiteral("Rufana Hinweis"),
                                 Prompter::Buttons::Ok);
        m_tmr1.stop();
        EndOfTransmission();
        return;
    }
    WriteTransmitFile();

    const char callType = TxCommand.size() >= 5 ? TxCommand[4] : '0';
    if (callType != '0' && TxMode() < 3) {
        m_station.clock().wait(852);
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

void Transmitter::dispatchToneCall()
{
    BoxSent = false;
    const Settings& s = m_station.settings();
    const bool second = TxCommand.size() >= 5 && TxCommand[4] == '2';
    const double freq = second ? s.toneCall2FreqHz : s.toneCall1FreqHz;
    const int durationMs = second ? s.toneCall2DurationMs : s.toneCall1DurationMs;
    signal::RenderToneCall(m_station.synth(), freq, durationMs,
                           m_station.fiveTone().parameters().FrequencyFactor);
    WriteTransmitFile();
    startRelease(m_tmr1, durationMs / 10, true);
}

void Transmitter::sendAlertTone()
{
    signal::SynthesisState& synth = m_station.synth();
    const double factor = m_station.fiveTone().parameters().FrequencyFactor;
    if (!m_station.paths().isFile(kAlertFile)) {
        AlertFlag = true;
        m_tmr4.stop();
        m_tmr1.stop();
        m_station.clock().wait(852);
        ReleaseCount = 0;
        const std::string image = signal::RenderAlertTone(synth, factor);
        m_lastImageLength = image.size();
        writeStationFile(kAlertFile, signal::MonoFileBytes(image));
        PlayFile(kAlertFile);
        WriteTransmitFile();
    } else {
        PlayFile(kTransmitFile);
        m_station.clock().wait(852);
        PlayFile(kAlertFile);
    }
    showSendKeyPressed();
    m_tmr1.setInterval(545);
    m_tmr1.start();
    AlertFlag = false;
}

void Transmitter::sendSiren(signal::Siren siren)
{
    m_station.clock().wait(945);
    const std::string& image = sirenImage(siren);
    m_station.synth().SampleBytes = image.size() > signal::kWavHeaderSize
                                        ? image.substr(signal::kWavHeaderSize)
                                        : std::string();
    m_lastImageLength = image.size();
    showSendKeyPressed();
    ReleaseCount = 0;
    BoxSent = false;
    // Ten ticks of 500 ms: the five seconds of the siren.
    m_tmr1.setInterval(500);
    m_tmr1.start();
    PlayFile(std::string(signal::SirenOf(siren).fileName));
}

const std::string& Transmitter::sirenImage(signal::Siren siren)
{
    std::string& image = m_station.synth().SirenImages[sirenIndex(siren)];
    if (image.empty()) {
        // Made in an earlier run: its file holds header, samples and the
        // trailer; the image is header and the declared samples.
        const FileBytes file =
            m_station.paths().readFileBytes(std::string(signal::SirenOf(siren).fileName));
        if (file && file.bytes.size() > signal::kWavHeaderSize) {
            const auto b = reinterpret_cast<const unsigned char*>(file.bytes.data());
            const std::size_t declared = b[40] | (b[41] << 8) | (b[42] << 16) |
                                         (std::size_t(b[43]) << 24);
            image = file.bytes.substr(0, signal::kWavHeaderSize + declared);
        }
    }
    return image;
}

void Transmitter::PlayFile(const std::string& programPath)
{
    if (TxMode() < 3)
        m_station.sound().play(m_station.pathOf(programPath));
    // The sound plays on; this wait only lets it start before the handler
    // goes on. The release timer keeps the transmitter keyed to its end.
    const int waitMs = static_cast<int>(
        std::lround((static_cast<double>(m_lastImageLength) / 7900.0 + 1.0) * kTickMs));
    m_station.clock().wait(waitMs);
}

bool Transmitter::writeStationFile(const std::string& programPath, const std::string& bytes)
{
    m_station.paths().ensureDirectory("INIsound");
    const FileResult r = m_station.paths().writeFileAtomically(programPath, bytes);
    if (!r)
        throw std::runtime_error(programPath + ": " + r.error);
    return true;
}

void Transmitter::WriteTransmitFile()
{
    const signal::SynthesisState& synth = m_station.synth();
    m_lastImageLength = signal::kWavHeaderSize + synth.SampleBytes.size();
    if (TxMode() != 3)
        writeStationFile(kTransmitFile,
                         signal::TransmitFileBytes(synth.SampleBytes, synth.SampleRate));
    PlayFile(kTransmitFile);
    boxHandOver();
}

void Transmitter::boxHandOver()
{
    if (TxPort == QLatin1String("COM0") || AlertFlag || BoxSent || TxMode() != 3)
        return;
    m_station.serial().write(QByteArray::fromStdString(TxCommand) + '\r');
    BoxSent = true;
}

void Transmitter::WriteFmsFile()
{
    signal::SynthesisState& synth = m_station.synth();
    const std::string bytes =
        signal::FmsFileBytes(synth.SampleBytes, m_station.systemVersion().fmsTail());
    // The image is the file without its closing CR LF.
    m_lastImageLength = bytes.size() - 2;
    writeStationFile(kTransmitFile, bytes);
    if (TxPort != QLatin1String("COM0") && !AlertFlag) {
        m_station.serial().write(QByteArray::fromStdString(TxCommand) + '\r');
        m_station.clock().wait(110);
    }
    PlayFile(kTransmitFile);
    KeyOff();
    writeTransmitRecord();
}

void Transmitter::startRelease(QTimer& timer, int intervalMs, bool tickNow)
{
    ReleaseCount = 0;
    timer.setInterval(std::max(1, intervalMs));
    timer.start();
    if (tickNow)
        releaseTick(timer);
}

void Transmitter::releaseTick(QTimer& timer)
{
    if (++ReleaseCount >= 10) {
        ReleaseCount = 0;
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
    Forms& f = m_station.forms();
    const QString f1 = QStringLiteral("frm1");
    m_station.setMainWindowBusy(false);
    f.setFormProperty(f1, "enabled", true);
    for (const char* button : {"cmd1", "cmd2"}) {
        f.set(f1, QLatin1String(button), "down", false);
    }
    f.setBackColor(f1, QStringLiteral("lblTXEIN"), Forms::kButtonFace);
    f.set(f1, QStringLiteral("lblTXEIN"), "pressed", false);
    KeyOff();
}

void Transmitter::FmsRestore()
{
    Forms& f = m_station.forms();
    const QString f1 = QStringLiteral("frm1");
    m_station.setMainWindowBusy(false);
    f.setFormProperty(f1, "enabled", true);
    if (f.hasControl(f1, QStringLiteral("lblFMS"))) {
        f.setBackColor(f1, QStringLiteral("lblFMS"), Forms::kButtonFace);
        f.set(f1, QStringLiteral("lblFMS"), "pressed", false);
    }
}

void Transmitter::writeTransmitRecord()
{
    const auto line = evaluation::TransmitRecordLine(TxCommand, m_station.now());
    if (!line)
        return;
    const FileResult r =
        m_station.paths().writeFileAtomically(evaluation::kTransmitRecordPath, *line + "\r\n");
    if (!r)
        qWarning("RA-RX.dat: %s", r.error.c_str());
}

void Transmitter::tmrBerechne_Timer()
{
    m_tmrBerechne.stop();
    Forms& f = m_station.forms();
    const bool mainWasVisible = f.isVisible(QStringLiteral("frm1"));
    f.moveTwips(QStringLiteral("frmBer"), f.leftTwips(QStringLiteral("frm1")) + 960,
                f.topTwips(QStringLiteral("frm1")) + 2160);
    f.setWidthTwips(QStringLiteral("frmBer"), 6960);
    const double factor = m_station.fiveTone().parameters().FrequencyFactor;
    bool computed = false;
    for (const signal::SirenTone& siren : signal::SirenTable()) {
        const std::string file(siren.fileName);
        if (m_station.paths().isFile(file))
            continue;
        computed = true;
        f.setCaption(QStringLiteral("frmBer"),
                     QString::fromStdString(cp1252ToUtf8(signal::SirenCaption(siren.siren, factor))));
        m_station.fiveTone().showSirenBusy(true);
        f.show(QStringLiteral("frmBer"));
        m_station.repaintNow();
        AlertFlag = false;
        const std::string image = signal::RenderSiren(m_station.synth(), siren.siren, factor);
        m_lastImageLength = image.size();
        writeStationFile(file, signal::MonoFileBytes(image));
        // The siren builder hands the call to the box like a transmission.
        m_station.clock().wait(275);
        boxHandOver();
        m_station.clock().wait(549);
        if (siren.siren == signal::Siren::P)
            DeleteAtExit[sirenIndex(signal::Siren::P)] = factor != 1.0;
    }
    if (!computed)
        return;
    EndOfTransmission();
    f.hide(QStringLiteral("frmBer"));
    if (mainWasVisible)
        f.show(QStringLiteral("frm1"));
    m_station.fiveTone().showSirenBusy(false);
}

void Transmitter::checkRemoteRequest()
{
    const FileBytes file = m_station.paths().readFileBytes("ra-tx.dat");
    if (!file)
        return;
    std::string line = file.bytes.substr(0, file.bytes.find_first_of("\r\n"));
    // One request, one file: it is gone before the request runs, so a request
    // that fails is not repeated on every tick.
    std::error_code ec;
    std::filesystem::remove(m_station.paths().resolve("ra-tx.dat"), ec);
    const std::string trimmed = trim(line);
    if (trimmed.size() > 6)
        m_station.handleRemoteBoxLine(trimmed);
    if (trimmed == "Ende") {
        m_station.remoteEnd();
        return;
    }
    runRemoteCommand(line);
}

void Transmitter::runRemoteCommand(const std::string& line)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    const char kind = line.size() >= 4 ? line[3] : '\0';
    if (kind == 'E') {
        // Only the press step, as the request has always done: the key shows
        // pressed and the call goes out when it is released.
        const char which = line.size() >= 5 ? line[4] : '\0';
        if (which == '1' || which == '2')
            encoder.cmdToneCall_MouseDown(which - '0');
        return;
    }
    if (kind == 'm') {
        m_station.remoteFmsRequest(line);
        return;
    }
    // The two five-tone forms differ in where code and type stand and in
    // the letters of the types: "$R1t" + type + code, or code + type with
    // position 7 blank (or the end of the line).
    struct TypeLetter
    {
        char letter;
        int option;
    };
    static const TypeLetter kBoxForm[] = {{'K', 2}, {'S', 4}, {'P', 3}};
    static const TypeLetter kShortForm[] = {{'-', 1}, {'S', 2}, {'F', 4}, {'P', 3}};
    auto send = [&encoder](const std::string& code, char type, const auto& letters, bool plainFirst) {
        encoder.setFiveToneCode(code);
        if (plainFirst)
            encoder.opt_Click(1);
        for (const TypeLetter& t : letters)
            if (t.letter == type)
                encoder.opt_Click(t.option);
        encoder.lblTXEIN_MouseDown();
        encoder.lblTXEIN_MouseUp();
    };
    if (kind == 't')
        send(Mid(line, 6, 5), line.size() >= 5 ? line[4] : '\0', kBoxForm, true);
    else if (line.size() == 6 || (line.size() >= 7 && line[6] == ' '))
        send(Mid(line, 1, 5), line[5], kShortForm, false);
}

} // namespace rufana
