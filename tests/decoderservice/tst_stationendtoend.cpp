// End to end: signals written by the station's encoder, decoded by the real
// rufana-decoder from a file, served over TCP to the whole running station
// (offscreen), whose own decoder-service client logs in with the
// credentials of its telnet.ini and writes the day log.
#include "app/ServiceControl.h"
#include "decoder/Resampler.h"
#include "decoderservice/DecoderProcess.h"
#include "signal/FiveTone.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/ToneCalls.h"
#include "ui/StationRig.h"

#include <QDir>
#include <QRegularExpression>

using namespace rufana;

namespace {

constexpr int kFileRate = 44100;

// The station's 8-bit tone samples at 11025 Hz, resampled for the file.
std::vector<float> toneSamples(const std::string& bytes)
{
    std::vector<float> in;
    for (const unsigned char b : bytes)
        in.push_back((static_cast<int>(b) - 128) / 128.0F);
    decoder::Resampler resampler(11025, kFileRate);
    std::vector<float> out;
    resampler.process(in.data(), in.size(), out);
    resampler.finish(out);
    return out;
}

constexpr const char* kShortText = "Wasser im Keller, Stra\xDF\x65 gesperrt";

// A recording of the channel: the call 12345 in ZVEI1 with the wake tone
// after 0.55 s, the FMS telegram 61234567 status 7, direction L, TKI III,
// then a short text to the same vehicle.
std::vector<float> recording()
{
    std::vector<float> s(kFileRate / 2, 0.0F);
    const auto add = [&s](const std::vector<float>& more) {
        s.insert(s.end(), more.begin(), more.end());
    };
    const auto silence = [&s](double seconds) {
        s.insert(s.end(), static_cast<std::size_t>(seconds * kFileRate), 0.0F);
    };
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    signal::RenderFiveToneCall(state, signal::SelectToneSet(signal::BuildToneTable(), 1), "12345");
    add(toneSamples(state.SampleBytes));
    silence(0.55);
    signal::RenderAlertTone(state, 1.0);
    add(toneSamples(state.SampleBytes));
    silence(2.0);

    signal::FmsFields fields;
    fields.address = "61234567";
    fields.symbol = "7";
    fields.tki = signal::FmsTki::III;
    const auto id = signal::makeFmsIdentifier(fields);
    // Left channel of the 16-bit stereo samples at 44100 Hz.
    const auto addStereo = [&s](const std::string& stereo) {
        for (std::size_t i = 0; i + 3 < stereo.size(); i += 4) {
            const auto v =
                static_cast<std::int16_t>(static_cast<unsigned char>(stereo[i]) |
                                          static_cast<unsigned char>(stereo[i + 1]) << 8);
            s.push_back(v / 32768.0F);
        }
    };
    addStereo(signal::renderFmsTelegram(state, *id.identifier));
    silence(1.0);
    const signal::ShortTextResult text = signal::codeShortText("61234567", kShortText);
    addStereo(signal::renderShortText(state, *text.coding));
    silence(1.0);
    return s;
}

QByteArray field(const QByteArray& value)
{
    return value.leftJustified(20, ' ');
}

// The station's connection file, with a login of its own; the service takes
// the same file.
QString writeTelnetIni(test::StationRig& rig, quint16 port)
{
    QDir(rig.dir.path()).mkpath("INIsound");
    const QString telnetIni = rig.file("INIsound/telnet.ini");
    test::writeAll(telnetIni, "C:\\Rufana\\INIsound\\TELNET.INI 01.12.2026/10:00:00\r\n" +
                                  field("127.0.0.1") + "//IP-Adr. Server\r\n" +
                                  field(QByteArray::number(port)) + "//Port Monitord\r\n" +
                                  field("Leitstelle") + "//User\r\n" + field("Kx7!pq") +
                                  "//Passwort\r\n" + field("1") + "//autom. Start (0=nein)\r\n" +
                                  field("0") + "//minimiert (0=nein)\r\n" + field("1") +
                                  "//speichern (0=nein)\r\n" + field("111") +
                                  "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)\r\n");
    return telnetIni;
}

// The service on a free port with the station's telnet.ini, channel 0 only,
// reading the given input; true once it listens.
bool startDecoder(test::DecoderProcess& decoder, test::StationRig& rig, const QStringList& input)
{
    const quint16 port = test::freePort();
    const QString telnetIni = writeTelnetIni(rig, port);
    decoder.process.setProgram(test::binDir() + "/rufana-decoder");
    test::writeAll(decoder.configPath(),
                   "telnet-ini = " + telnetIni.toUtf8() + "\nchannel0 = ZVEI1 FMS\n");
    decoder.process.setArguments(QStringList{"--listen", "127.0.0.1:" + QString::number(port),
                                             "--config", decoder.configPath()} +
                                 input);
    decoder.process.start();
    if (!decoder.process.waitForStarted(test::kRealTimeWaitMs))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!decoder.err.contains("listening on") && waited.elapsed() < test::kRealTimeWaitMs &&
           decoder.process.state() == QProcess::Running) {
        decoder.process.waitForReadyRead(50);
        decoder.err += decoder.process.readAllStandardError();
    }
    return decoder.err.contains("listening on");
}

// The day log's lines for the recording: the call with its wake tone, the
// FMS telegram, and the short text.
struct ExpectedLog
{
    QRegularExpression fiveTone{"^SK0: 12-345 {17}12\\.12\\.2026 - \\d\\d:\\d\\d:\\d\\d\\r$",
                                QRegularExpression::MultilineOption};
    QRegularExpression fms{"^SK0: 6 1 23 45-67 7 L III +12\\.12\\.2026 - "
                           "\\d\\d:\\d\\d:\\d\\d\\r$",
                           QRegularExpression::MultilineOption};
    QRegularExpression shortText{
        "^SK0: 6123 45-67    Kurztext 12\\.12\\.2026 - \\d\\d:\\d\\d:\\d\\d\\r\\n"
        " {5}Wasser im Keller, Stra\\x{DF}e gesperrt\\r$",
        QRegularExpression::MultilineOption};

    bool allIn(const QString& log) const
    {
        return fiveTone.match(log).hasMatch() && fms.match(log).hasMatch() &&
               shortText.match(log).hasMatch();
    }
};

// Starts the station and drives its timers at their own pace until the day
// log holds every expected line: a restart step every 50 ms, the receive
// loop every 5 ms.
QString runStationUntilLogged(test::StationRig& rig, const ExpectedLog& expected)
{
    rig.station->start();
    ServiceControl& client = rig.station->service();
    client.tmrOK().setInterval(3600 * 1000);
    client.tmrneustart().setInterval(3600 * 1000);
    const auto dayLog = [&] { return QString::fromLatin1(rig.bytes("AW/AW261212.TXT")); };
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 lastStep = -1000;
    while (elapsed.elapsed() < 6 * test::kRealTimeWaitMs && !expected.allIn(dayLog())) {
        if (client.tmrneustart().isActive() && elapsed.elapsed() - lastStep >= 50) {
            lastStep = elapsed.elapsed();
            client.tmrneustart_Timer();
        }
        if (rig.station->service().tmrA1().isActive())
            client.tmrA1_Timer();
        QTest::qWait(5);
    }
    return dayLog();
}

} // namespace

class TestStationEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void decodedCallsReachTheDayLog();
    void decodedBeforeTheStationLogsInReachesTheDayLog();
};

void TestStationEndToEnd::decodedCallsReachTheDayLog()
{
    test::StationRig rig;
    QTemporaryDir dir;
    const QString wav = dir.filePath("channel.wav");
    QVERIFY(test::writeAll(wav, test::wav16(recording(), kFileRate)));

    test::DecoderProcess decoder;
    QVERIFY2(startDecoder(decoder, rig, {"--input", wav, "--fast", "--wait-login"}),
             decoder.err.constData());

    const ExpectedLog expected;
    const QString dayLog = runStationUntilLogged(rig, expected);
    decoder.err += decoder.process.readAllStandardError();
    QVERIFY2(decoder.err.contains("logged in"), decoder.err.constData());
    QVERIFY2(expected.fiveTone.match(dayLog).hasMatch(), qPrintable(dayLog));
    QVERIFY2(dayLog.contains("mit Weckton"), qPrintable(dayLog));
    QVERIFY2(expected.fms.match(dayLog).hasMatch(), qPrintable(dayLog));
    QVERIFY2(expected.shortText.match(dayLog).hasMatch(), qPrintable(dayLog));
}

// The restart gap: a fresh service hears the channel before the station has
// logged in (the station takes seconds to come back after the service was
// restarted). What it decoded meanwhile still reaches the station's day log.
void TestStationEndToEnd::decodedBeforeTheStationLogsInReachesTheDayLog()
{
    test::StationRig rig;
    test::DecoderProcess decoder;
    QVERIFY2(
        startDecoder(decoder, rig, {"--stdin", "--rate", QString::number(kFileRate), "--print"}),
        decoder.err.constData());
    decoder.process.write(test::pcm16(recording()));
    // Call, telegram and short text decoded with no one logged in.
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed += decoder.process.readAllStandardOutput()).count('\n') >= 3,
                             test::kRealTimeWaitMs);

    const ExpectedLog expected;
    const QString dayLog = runStationUntilLogged(rig, expected);
    QVERIFY2(expected.allIn(dayLog), qPrintable(dayLog + printed));
    QVERIFY2(dayLog.contains("mit Weckton"), qPrintable(dayLog));
}

QTEST_MAIN(TestStationEndToEnd)
#include "tst_stationendtoend.moc"
