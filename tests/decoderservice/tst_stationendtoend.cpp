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

} // namespace

class TestStationEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void decodedCallsReachTheDayLog();
};

void TestStationEndToEnd::decodedCallsReachTheDayLog()
{
    test::StationRig rig;
    QTemporaryDir dir;
    const QString wav = dir.filePath("channel.wav");
    QVERIFY(test::writeAll(wav, test::wav16(recording(), kFileRate)));

    // The station's connection file, with a login of its own; the service
    // takes the same file.
    QDir(rig.dir.path()).mkpath("INIsound");
    const QString telnetIni = rig.file("INIsound/telnet.ini");
    test::DecoderProcess decoder;
    const quint16 port = test::freePort();
    QVERIFY(test::writeAll(
        telnetIni, "C:\\Rufana\\INIsound\\TELNET.INI 01.12.2026/10:00:00\r\n" + field("127.0.0.1") +
                       "//IP-Adr. Server\r\n" + field(QByteArray::number(port)) +
                       "//Port Monitord\r\n" + field("Leitstelle") + "//User\r\n" +
                       field("Kx7!pq") + "//Passwort\r\n" + field("1") +
                       "//autom. Start (0=nein)\r\n" + field("0") + "//minimiert (0=nein)\r\n" +
                       field("1") + "//speichern (0=nein)\r\n" + field("111") +
                       "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)\r\n"));
    decoder.process.setProgram(test::binDir() + "/rufana-decoder");
    test::writeAll(decoder.configPath(),
                   "telnet-ini = " + telnetIni.toUtf8() + "\nchannel0 = ZVEI1 FMS\n");
    decoder.process.setArguments({"--listen", "127.0.0.1:" + QString::number(port), "--config",
                                  decoder.configPath(), "--input", wav, "--fast", "--wait-login"});
    decoder.process.start();
    QVERIFY(decoder.process.waitForStarted(test::kRealTimeWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).contains("listening on"),
        test::kRealTimeWaitMs);

    rig.station->start();
    ServiceControl& client = rig.station->service();
    client.tmrOK().setInterval(3600 * 1000);
    client.tmrneustart().setInterval(3600 * 1000);

    const QRegularExpression fiveTone("^SK0: 12-345 {17}12\\.12\\.2026 - \\d\\d:\\d\\d:\\d\\d\\r$",
                                      QRegularExpression::MultilineOption);
    const QRegularExpression fms("^SK0: 6 1 23 45-67 7 L III +12\\.12\\.2026 - "
                                 "\\d\\d:\\d\\d:\\d\\d\\r$",
                                 QRegularExpression::MultilineOption);
    const QRegularExpression shortText(
        "^SK0: 6123 45-67    Kurztext 12\\.12\\.2026 - \\d\\d:\\d\\d:\\d\\d\\r\\n"
        " {5}Wasser im Keller, Stra\\x{DF}e gesperrt\\r$",
        QRegularExpression::MultilineOption);
    const auto dayLog = [&] { return QString::fromLatin1(rig.bytes("AW/AW261212.TXT")); };
    // The station's timers at their own pace, driven here: a restart step
    // every 50 ms, the receive loop every 5 ms.
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 lastStep = -1000;
    while (elapsed.elapsed() < 6 * test::kRealTimeWaitMs) {
        if (fiveTone.match(dayLog()).hasMatch() && fms.match(dayLog()).hasMatch() &&
            shortText.match(dayLog()).hasMatch())
            break;
        if (client.tmrneustart().isActive() && elapsed.elapsed() - lastStep >= 50) {
            lastStep = elapsed.elapsed();
            client.tmrneustart_Timer();
        }
        if (rig.station->service().tmrA1().isActive())
            client.tmrA1_Timer();
        QTest::qWait(5);
    }
    decoder.err += decoder.process.readAllStandardError();
    QVERIFY2(decoder.err.contains("logged in"), decoder.err.constData());
    QVERIFY2(fiveTone.match(dayLog()).hasMatch(), qPrintable(dayLog()));
    QVERIFY2(dayLog().contains("mit Weckton"), qPrintable(dayLog()));
    QVERIFY2(fms.match(dayLog()).hasMatch(), qPrintable(dayLog()));
    QVERIFY2(shortText.match(dayLog()).hasMatch(), qPrintable(dayLog()));
}

QTEST_MAIN(TestStationEndToEnd)
#include "tst_stationendtoend.moc"
