/*
 * Drives QtServiceSocket against a local FakeDecoderService over real TCP and checks the
 * ServiceSocket contract: the connect result, the Unconnected, Connected and Lost states, refused
 * sends when not connected, and bytes that arrived before a drop still being handed out once.
 * receiveUntil polls receive() with short event-loop waits, so data only comes in while the Qt
 * event loop runs. Failed connects are tried against a port whose listener was stopped and against
 * port 0. The last test runs the same sequence on MemoryServiceSocket, so the double behaves like
 * the real socket.
 */
#include "platform/QtServiceSocket.h"
#include "support/FakeDecoderService.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

using namespace rufana;
using rufana::test::FakeDecoderService;

namespace {

// Polls as the evaluator's timer does until `until` is in what arrived.
QByteArray receiveUntil(ServiceSocket& socket, const QByteArray& until,
                        int limitMs = test::kRealTimeWaitMs)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    // Stops when the marker appears anywhere in the collected bytes or when limitMs has passed. On
    // timeout the partial bytes are returned, so the caller's QCOMPARE shows what did arrive.
    while (!got.contains(until) && clock.elapsed() < limitMs) {
        got += socket.receive();
        // qWait runs the event loop. Without it the socket never reads, and receive() stays empty.
        QTest::qWait(5);
    }
    return got;
}

} // namespace

class TestServiceSocket : public QObject
{
    Q_OBJECT
private slots:
    void sessionOverTcp();
    void failedConnectIsReported_data();
    void failedConnectIsReported();
    void closedByTheServiceKeepsWhatArrived();
    void memoryDoubleScriptsTheSame();
};

void TestServiceSocket::sessionOverTcp()
{
    FakeDecoderService service;
    QVERIFY(service.start());
    QtServiceSocket socket;
    // connectTo reports its outcome on return, so the Connected state must hold straight after it,
    // before anything has been received.
    const ServiceSocket::ConnectResult result = socket.connectTo("127.0.0.1", service.port());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(socket.state(), ServiceSocket::State::Connected);
    QCOMPARE(receiveUntil(socket, "\r\n"), QByteArray("100;monitord 0.9.4 READY\r\n"));

    QVERIFY(socket.send("210\r\n"));
    // The answer to 210 is several lines ending with the "111:0" line. Polling for that line means
    // the whole block is compared, not just its first line.
    const QByteArray block = receiveUntil(socket, "111:0\r\n");
    QCOMPARE(block,
             QByteArray("111:1:6d6f6e69746f7264\r\n111:2:302e392e34\r\n111:3:0020\r\n111:4:0004\r\n"
                        "111:5:\r\n111:0\r\n"));
    // The service records each request without its CR LF terminator.
    QCOMPARE(service.received(), QList<QByteArray>{"210"});
    QVERIFY(socket.send("202\r\n"));
    QCOMPARE(receiveUntil(socket, "\r\n"), QByteArray("101:001\r\n"));

    // After close the socket refuses sends and hands out no bytes.
    socket.close();
    QCOMPARE(socket.state(), ServiceSocket::State::Unconnected);
    QVERIFY(!socket.send("202\r\n"));
    QVERIFY(socket.receive().isEmpty());
}

void TestServiceSocket::failedConnectIsReported_data()
{
    QTest::addColumn<bool>("portZero");
    QTest::addColumn<QString>("reason");
    QTest::addRow("service not running") << false << "Verbindung abgewiesen";
    QTest::addRow("port 0") << true << "Port 0 ist ungültig";
}

// The result of the connection attempt is checked: a refused connection is a
// failure with a reason, never a connected socket.
void TestServiceSocket::failedConnectIsReported()
{
    QFETCH(bool, portZero);
    QFETCH(QString, reason);
    quint16 port = 0;
    // The port comes from a service that is started and stopped at once, so nothing listens there
    // and the connect is refused. In the port 0 row the port stays 0.
    if (!portZero) {
        FakeDecoderService stopped;
        QVERIFY(stopped.start());
        port = stopped.port();
        stopped.stop();
    }
    QtServiceSocket socket;
    const ServiceSocket::ConnectResult result = socket.connectTo("127.0.0.1", port);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QVERIFY2(result.error.contains(QStringLiteral("127.0.0.1:%1").arg(port)),
             qPrintable(result.error));
    // errorString keeps the same text as the returned result.
    QCOMPARE(socket.errorString(), result.error);
    QCOMPARE(socket.state(), ServiceSocket::State::Unconnected);
    QVERIFY(!socket.send("210\r\n"));
}

void TestServiceSocket::closedByTheServiceKeepsWhatArrived()
{
    FakeDecoderService service;
    QVERIFY(service.start());
    QtServiceSocket socket;
    QVERIFY(socket.connectTo("127.0.0.1", service.port()).ok);
    // The greeting arrives and the service ends before the station polls:
    // the event loop alone takes both in.
    QTRY_COMPARE_WITH_TIMEOUT(service.connectionsAccepted(), 1, test::kRealTimeWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(service.allWritten(), test::kRealTimeWaitMs);
    service.dropClients();
    // Lost, not Unconnected, marks a drop by the peer. receive still returns the greeting buffered
    // before the drop, and returns it only once.
    QTRY_COMPARE_WITH_TIMEOUT(socket.state(), ServiceSocket::State::Lost, test::kRealTimeWaitMs);
    QCOMPARE(socket.receive(), QByteArray("100;monitord 0.9.4 READY\r\n"));
    QCOMPARE(socket.state(), ServiceSocket::State::Lost);
    QVERIFY(socket.receive().isEmpty());
    QVERIFY(!socket.send("202\r\n"));
    QVERIFY2(socket.errorString().contains("127.0.0.1"), qPrintable(socket.errorString()));

    // A new attempt starts clean.
    QVERIFY(socket.connectTo("127.0.0.1", service.port()).ok);
    QCOMPARE(socket.state(), ServiceSocket::State::Connected);
    QCOMPARE(receiveUntil(socket, "\r\n"), QByteArray("100;monitord 0.9.4 READY\r\n"));
}

void TestServiceSocket::memoryDoubleScriptsTheSame()
{
    MemoryServiceSocket socket;
    // Only the next connect fails, so the second attempt below succeeds.
    socket.refuseNextConnects(1);
    QVERIFY(!socket.connectTo("127.0.0.1", 9333).ok);
    QCOMPARE(socket.state(), ServiceSocket::State::Unconnected);
    QVERIFY(!socket.send("210\r\n"));
    QVERIFY(socket.connectTo("127.0.0.1", 9333).ok);
    QVERIFY(socket.send("210\r\n"));
    // feed queues bytes as if they came from the service. Dropping right after shows that buffered
    // bytes survive the drop, as with the TCP socket.
    socket.feed("100\r\n");
    socket.dropConnection();
    QCOMPARE(socket.receive(), QByteArray("100\r\n"));
    QCOMPARE(socket.state(), ServiceSocket::State::Lost);
    QVERIFY(!socket.send("202\r\n"));
    // The refused sends, before connecting and after the drop, leave nothing in sent().
    QCOMPARE(socket.sent(), QByteArray("210\r\n"));
    QCOMPARE(socket.events().size(), 3); // two connects, one send
}

QTEST_GUILESS_MAIN(TestServiceSocket)
#include "tst_servicesocket.moc"
