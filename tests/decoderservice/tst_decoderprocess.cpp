// The real rufana-decoder over TCP, with raw sockets: several clients at
// once, and clients that misbehave (vanish, flood, stall, send garbage)
// without stopping the service or holding up the others. Samples go in on
// standard input.
#include "decoderservice/DecoderProcess.h"
#include "signal/FiveTone.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

using namespace rufana;
using test::DecoderProcess;
using test::kRealTimeWaitMs;

namespace {

const QByteArray kLogin = "220:55736572:4C6A766F636C756B:0004\r\n";

// A five-tone call at 22050 Hz with silence around it, as raw bytes.
QByteArray callBytes(const std::string& code)
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    state.SampleRate = 22050;
    const auto parameters = signal::SelectToneSet(signal::BuildToneTable(), 1);
    signal::RenderFiveToneCall(state, parameters, code);
    std::vector<float> samples(11025, 0.0F);
    for (const unsigned char b : state.SampleBytes)
        samples.push_back((static_cast<int>(b) - 128) / 128.0F);
    samples.resize(samples.size() + 22050 * 2, 0.0F);
    return test::pcm16(samples);
}

struct Client
{
    QTcpSocket socket;
    QByteArray received;

    bool connectTo(quint16 port, const char* from = "127.0.0.1")
    {
        socket.bind(QHostAddress(QString::fromLatin1(from)), 0);
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(kRealTimeWaitMs);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Waits until what arrived contains `part`. The event loop runs
    // meanwhile, so samples written to the decoder's input really go out.
    bool waitFor(const QByteArray& part)
    {
        QElapsedTimer waited;
        waited.start();
        while (!received.contains(part) && waited.elapsed() < kRealTimeWaitMs) {
            QTest::qWait(10);
            received += socket.readAll();
        }
        return received.contains(part);
    }
    bool login() { return waitFor("READY\r\n") && (send(kLogin), waitFor("\r\n100\r\n")); }
    bool closedByService()
    {
        QElapsedTimer waited;
        waited.start();
        while (socket.state() == QAbstractSocket::ConnectedState &&
               waited.elapsed() < kRealTimeWaitMs) {
            QTest::qWait(10);
            received += socket.readAll();
        }
        return socket.state() != QAbstractSocket::ConnectedState;
    }
};

} // namespace

class TestDecoderProcess : public QObject
{
    Q_OBJECT
private slots:
    void answersOverTcp();
    void callGoesToEveryLoggedInClient();
    void clientVanishingMidPushHurtsNoOne();
    void floodingClientIsDroppedOthersServed();
    void garbageAndSplitBytes();
    void credentialsNeverOnTheCommandLine();
    void decodedBeforeTheStationLogsInReachesIt();
    void noOneLocksTheStationOut();
};

void TestDecoderProcess::answersOverTcp()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    Client c;
    QVERIFY(c.connectTo(decoder.port));
    QVERIFY(c.waitFor("100;rufana-decoder "));
    c.send("202\r\n");
    QVERIFY(c.waitFor("101:001\r\n"));
    c.send("210\r\n");
    QVERIFY(c.waitFor("111:4:0004\r\n111:5:\r\n111:0\r\n"));
    c.send("220:55736572:00:0004\r\n");
    QVERIFY(c.waitFor("101:003\r\n"));
    c.send(kLogin + "202\r\n203\r\n");
    QVERIFY(c.waitFor("100\r\n100\r\n103:0:4b616e616c2030:31\r\n"));
    c.send("299\r\n");
    QVERIFY(c.waitFor("199\r\n"));
    QVERIFY(c.closedByService());
    QVERIFY(decoder.running());
}

void TestDecoderProcess::callGoesToEveryLoggedInClient()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    Client a, b, outsider;
    QVERIFY(a.connectTo(decoder.port) && a.login());
    QVERIFY(b.connectTo(decoder.port) && b.login());
    QVERIFY(outsider.connectTo(decoder.port) && outsider.waitFor("READY\r\n"));
    decoder.process.write(callBytes("12345"));
    QVERIFY(a.waitFor(":0:12345:0:\r\n"));
    QVERIFY(b.waitFor(":0:12345:0:\r\n"));
    const QList<QByteArray> lines = a.received.split('\n');
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) {
        return QRegularExpression("^300:\\d{10}:0:12345:0:\\r$")
            .match(QString::fromLatin1(l))
            .hasMatch();
    }));
    // Messages go to logged-in clients only.
    outsider.send("202\r\n");
    QVERIFY(outsider.waitFor("101:001\r\n"));
    QVERIFY(!outsider.received.contains("300:"));
}

void TestDecoderProcess::clientVanishingMidPushHurtsNoOne()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    Client stays;
    QVERIFY(stays.connectTo(decoder.port) && stays.login());
    for (int i = 0; i < 5; ++i) {
        Client leaves;
        QVERIFY(leaves.connectTo(decoder.port) && leaves.login());
        // Gone without a word while calls are decoded and pushed.
        decoder.process.write(callBytes(i % 2 ? "12345" : "54321"));
        leaves.socket.abort();
    }
    decoder.process.write(callBytes("67890"));
    QVERIFY(stays.waitFor(":0:67890:0:\r\n"));
    QVERIFY(decoder.running());
}

void TestDecoderProcess::floodingClientIsDroppedOthersServed()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    Client good;
    QVERIFY(good.connectTo(decoder.port) && good.login());
    // Sends commands as fast as it can and never reads a reply: the replies
    // pile up on the service's side until it drops the client.
    Client flood;
    QVERIFY(flood.connectTo(decoder.port));
    flood.socket.setReadBufferSize(1);
    const QByteArray burst = QByteArray("202\r\n").repeated(20000);
    QElapsedTimer waited;
    waited.start();
    while (flood.socket.state() == QAbstractSocket::ConnectedState &&
           waited.elapsed() < kRealTimeWaitMs) {
        if (flood.socket.bytesToWrite() < burst.size())
            flood.socket.write(burst);
        QTest::qWait(5);
    }
    QTRY_VERIFY_WITH_TIMEOUT(
        (decoder.err += decoder.process.readAllStandardError()).contains("dropped client"),
        kRealTimeWaitMs);
    QVERIFY(flood.socket.state() != QAbstractSocket::ConnectedState);
    decoder.process.write(callBytes("13579"));
    QVERIFY(good.waitFor(":0:13579:0:\r\n"));
}

void TestDecoderProcess::garbageAndSplitBytes()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    Client c;
    QVERIFY(c.connectTo(decoder.port) && c.waitFor("READY\r\n"));
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919) & 0xFF));
    c.send(garbage + "\r\n");
    for (const char byte : kLogin + "202\r\n") {
        c.send(QByteArray(1, byte));
        QTest::qWait(1);
    }
    QVERIFY(c.waitFor("\r\n100\r\n100\r\n"));
    QVERIFY(decoder.running());
}

void TestDecoderProcess::credentialsNeverOnTheCommandLine()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}, "user = User\npassword = geheim\n"));
    Client c;
    QVERIFY(c.connectTo(decoder.port) && c.waitFor("READY\r\n"));
    c.send("220:55736572:67656865696D:0004\r\n");
    QVERIFY(c.waitFor("\r\n100\r\n"));
    // Nothing it says names the password.
    decoder.stop();
    const QByteArray said = decoder.err + decoder.process.readAllStandardError() +
                            decoder.process.readAllStandardOutput();
    QVERIFY(!said.contains("geheim"));
    QVERIFY(!decoder.process.arguments().join(' ').contains("geheim"));
}

// The restart gap: a fresh service decodes a call before any station has
// logged in; the station that logs in a moment later gets it, with the time
// it was decoded.
void TestDecoderProcess::decodedBeforeTheStationLogsInReachesIt()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin", "--print"}));
    decoder.process.write(callBytes("24680"));
    QByteArray printed;
    QTRY_VERIFY_WITH_TIMEOUT((printed += decoder.process.readAllStandardOutput()).contains("\n"),
                             kRealTimeWaitMs);
    const QByteArray line = printed.left(printed.indexOf("  "));
    QVERIFY2(
        QRegularExpression("^300:\\d{10}:0:24680:0:$").match(QString::fromLatin1(line)).hasMatch(),
        printed.constData());
    Client station;
    QVERIFY(station.connectTo(decoder.port) && station.login());
    QVERIFY(station.waitFor("\r\n100\r\n" + line + "\r\n"));
    // Logging in again, as the station does after each connection test,
    // brings nothing twice.
    station.send(kLogin + "202\r\n");
    QVERIFY(station.waitFor("\r\n100\r\n100\r\n"));
    QCOMPARE(station.received.count(line), 1);
}

// Peers that vanish without a word (sockets that send nothing and never
// close), more than there are slots, and a burst of wrong logins, all from
// 127.0.0.2: the station on 127.0.0.1 logs in throughout, the log gets a
// line or two instead of one a refusal, and the silent peers are closed.
void TestDecoderProcess::noOneLocksTheStationOut()
{
    DecoderProcess decoder;
    QVERIFY(decoder.start({"--stdin"}));
    std::vector<std::unique_ptr<Client>> silent;
    for (int i = 0; i < 40; ++i) {
        silent.push_back(std::make_unique<Client>());
        QVERIFY(silent.back()->connectTo(decoder.port, "127.0.0.2"));
    }
    Client first;
    QVERIFY(first.connectTo(decoder.port) && first.login());

    Client pipelined;
    QVERIFY(pipelined.connectTo(decoder.port, "127.0.0.2"));
    pipelined.send(QByteArray("220:55736572:00:0004\r\n").repeated(10000));
    std::vector<std::unique_ptr<Client>> burst;
    for (int i = 0; i < 200; ++i) {
        burst.push_back(std::make_unique<Client>());
        QVERIFY(burst.back()->connectTo(decoder.port, "127.0.0.2"));
        burst.back()->send("220:55736572:00:0004\r\n");
    }
    Client second;
    QVERIFY(second.connectTo(decoder.port) && second.login());

    QVERIFY(pipelined.closedByService());
    QVERIFY2(pipelined.received.count("101:003") <= 3, pipelined.received.constData());
    for (const auto& peer : silent)
        QVERIFY(peer->closedByService());
    Client third;
    QVERIFY(third.connectTo(decoder.port) && third.login());
    decoder.process.write(callBytes("13579"));
    for (Client* station : {&first, &second, &third})
        QVERIFY(station->waitFor(":0:13579:0:\r\n"));
    decoder.err += decoder.process.readAllStandardError();
    QVERIFY2(decoder.err.contains("refused login from 127.0.0.2") &&
                 decoder.err.count("refused login") <= 2,
             decoder.err.constData());
}

QTEST_GUILESS_MAIN(TestDecoderProcess)
#include "tst_decoderprocess.moc"
