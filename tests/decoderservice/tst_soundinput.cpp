// The sound server's input, when the sound server starts only after the
// service (a receiver PC where it comes up later) or goes away while it
// runs: the service keeps serving, says why it hears nothing, in its log and
// in "203", and once the server is there (again) it finds the input and the
// station gets the traffic. The sound server is a private PulseAudio whose null sink's
// monitor is remapped to a source of its own, since Qt leaves monitors out.
#include "decoderservice/DecoderProcess.h"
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
    bool login(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(kRealTimeWaitMs))
            return false;
        socket.write("220:75:70:0004\r\n");
        return waitFor("\r\n100\r\n");
    }
};

// A source of its own fed by the null sink "rec".
bool addRadioSource(const test::PulseServer& pulse)
{
    QProcess remap;
    remap.setProcessEnvironment(pulse.environment());
    remap.start("pactl",
                {"load-module", "module-remap-source", "master=rec.monitor", "source_name=radio"});
    return remap.waitForFinished(kRealTimeWaitMs) && remap.exitCode() == 0;
}

// A ZVEI1 call "24680" with silence around it.
QString writeCall(const QTemporaryDir& dir)
{
    const QString call = dir.filePath("call.wav");
    return test::writeZvei1CallWav(call, "24680") ? call : QString();
}

// What plays before the service's stream is connected is not heard, so the
// call is played again until the station has it.
bool playUntilHeard(const test::PulseServer& pulse, const QString& call, Station& station)
{
    const QByteArray heard = ":0:24680:0:\r\n";
    QProcess player;
    player.setProcessEnvironment(pulse.environment());
    QElapsedTimer waited;
    waited.start();
    while (!station.received.contains(heard) && waited.elapsed() < kRealTimeWaitMs) {
        if (player.state() == QProcess::NotRunning)
            player.start("paplay", {"--device=rec", call});
        QTest::qWait(50);
        station.received += station.socket.readAll();
    }
    player.kill();
    player.waitForFinished();
    return station.received.contains(heard);
}

} // namespace

class TestSoundInput : public QObject
{
    Q_OBJECT
private slots:
    void soundServerThatComesLater();
    void soundServerThatGoesAndComesBack();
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
    QVERIFY(station.login(decoder.port));
    station.socket.write("203\r\n");
    // "Kanal 0: no sound input (is a sound server running?)", decoding
    // nothing for now.
    QVERIFY2(station.waitFor("\r\n103:0:" + QByteArray("Kanal 0: no sound input").toHex()),
             station.received.constData());
    QVERIFY(station.waitFor(":0\r\n"));
    QVERIFY(decoder.running());

    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    QVERIFY(addRadioSource(pulse));
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).contains("sound input \""),
        kRealTimeWaitMs);
    const QString call = writeCall(decoder.dir);
    QVERIFY2(playUntilHeard(pulse, call, station),
             (station.received + decoder.err + decoder.process.readAllStandardError()).constData());
    station.socket.write("203\r\n");
    QVERIFY(station.waitFor("103:0:" + QByteArray("Kanal 0").toHex() + ":1\r\n"));
}

// The sound server ends while the service records and starts again: the
// service says so and, once the input is there again, starts afresh (Qt's
// sound backend does not record from a server that came back); the station
// logs in again and hears the channel.
void TestSoundInput::soundServerThatGoesAndComesBack()
{
    if (const QString missing = test::PulseServer::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("missing: " + missing));
    if (QStandardPaths::findExecutable("paplay").isEmpty())
        QSKIP("missing: paplay");
    test::PulseServer pulse;
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    QVERIFY(addRadioSource(pulse));
    test::DecoderProcess decoder;
    decoder.process.setProcessEnvironment(pulse.environment());
    QVERIFY2(decoder.start({"--print"}, "user = u\npassword = p\nchannel0 = ZVEI1\n"
                                        "channel1 = off\n"),
             decoder.err.constData());
    const QString call = writeCall(decoder.dir);
    Station before;
    QVERIFY(before.login(decoder.port));
    QVERIFY(playUntilHeard(pulse, call, before));

    QProcess exit;
    exit.setProcessEnvironment(pulse.environment());
    exit.start("pactl", {"exit"});
    QVERIFY(exit.waitForFinished(kRealTimeWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT((decoder.err += decoder.process.readAllStandardError())
                                 .contains("the sound server went away"),
                             kRealTimeWaitMs);
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    QVERIFY(addRadioSource(pulse));
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).count("listening on") == 2,
        kRealTimeWaitMs);
    Station after;
    QVERIFY(after.login(decoder.port));
    QVERIFY2(playUntilHeard(pulse, call, after),
             (after.received + decoder.err + decoder.process.readAllStandardError()).constData());
}

QTEST_GUILESS_MAIN(TestSoundInput)
#include "tst_soundinput.moc"
