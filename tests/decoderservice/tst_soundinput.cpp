// The sound server's input, when the sound server starts only after the
// service (a receiver PC where it comes up later): the service keeps
// serving, says why it hears nothing, in its log and in "203", and once the
// server is there it finds the input and the logged-in station gets the
// traffic. The sound server is a private PulseAudio whose null sink's
// monitor is remapped to a source of its own, since Qt leaves monitors out.
#include "decoderservice/DecoderProcess.h"
#include "signal/FiveTone.h"
#include "support/PulseServer.h"

#include <QStandardPaths>
#include <QTcpSocket>

using namespace rufana;
using test::kRealTimeWaitMs;

namespace {

struct Station
{
    QTcpSocket socket;
    QByteArray received;

    bool waitFor(const QByteArray& part)
    {
        QElapsedTimer waited;
        waited.start();
        while (!received.contains(part) && waited.elapsed() < kRealTimeWaitMs) {
            QTest::qWait(20);
            received += socket.readAll();
        }
        return received.contains(part);
    }
};

} // namespace

class TestSoundInput : public QObject
{
    Q_OBJECT
private slots:
    void soundServerThatComesLater();
};

void TestSoundInput::soundServerThatComesLater()
{
    if (const QString missing = test::PulseServer::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("missing: " + missing));
    if (QStandardPaths::findExecutable("paplay").isEmpty())
        QSKIP("missing: paplay");
    test::PulseServer pulse;
    test::DecoderProcess decoder;
    decoder.process.setProcessEnvironment(pulse.environment());
    QVERIFY2(decoder.start({"--print"}, "user = u\npassword = p\nchannel0 = ZVEI1\n"
                                        "channel1 = off\n"),
             decoder.err.constData());
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).contains("no sound input"),
        kRealTimeWaitMs);

    Station station;
    station.socket.connectToHost(QHostAddress::LocalHost, decoder.port);
    QVERIFY(station.socket.waitForConnected(kRealTimeWaitMs));
    station.socket.write("220:75:70:0004\r\n203\r\n");
    // "Kanal 0: no sound input (is a sound server running?)", decoding
    // nothing for now.
    QVERIFY2(station.waitFor("\r\n100\r\n103:0:" + QByteArray("Kanal 0: no sound input").toHex()),
             station.received.constData());
    QVERIFY(station.waitFor(":0\r\n"));
    QVERIFY(decoder.running());

    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    QProcess remap;
    remap.setProcessEnvironment(pulse.environment());
    remap.start("pactl",
                {"load-module", "module-remap-source", "master=rec.monitor", "source_name=radio"});
    QVERIFY(remap.waitForFinished(kRealTimeWaitMs) && remap.exitCode() == 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).contains("sound input \""),
        kRealTimeWaitMs);

    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    state.SampleRate = 22050;
    signal::RenderFiveToneCall(state, signal::SelectToneSet(signal::BuildToneTable(), 1), "24680");
    std::vector<float> samples(11025, 0.0F);
    for (const unsigned char b : state.SampleBytes)
        samples.push_back((static_cast<int>(b) - 128) / 128.0F);
    samples.resize(samples.size() + 22050 * 2, 0.0F);
    const QString call = decoder.dir.filePath("call.wav");
    QVERIFY(test::writeAll(call, test::wav16(samples, 22050)));
    // What plays before the service's stream is connected is not heard, so
    // the call is played again until it is.
    QProcess player;
    player.setProcessEnvironment(pulse.environment());
    QElapsedTimer waited;
    waited.start();
    while (!station.received.contains(":0:24680:0:\r\n") && waited.elapsed() < kRealTimeWaitMs) {
        if (player.state() == QProcess::NotRunning)
            player.start("paplay", {"--device=rec", call});
        QTest::qWait(50);
        station.received += station.socket.readAll();
    }
    player.kill();
    player.waitForFinished();
    QVERIFY2(station.received.contains(":0:24680:0:\r\n"),
             (station.received + decoder.err + decoder.process.readAllStandardError()).constData());
    station.socket.write("203\r\n");
    QVERIFY(station.waitFor("103:0:" + QByteArray("Kanal 0").toHex() + ":1\r\n"));
}

QTEST_GUILESS_MAIN(TestSoundInput)
#include "tst_soundinput.moc"
