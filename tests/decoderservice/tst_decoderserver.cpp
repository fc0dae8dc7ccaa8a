// The service's TCP side in this process, over real sockets on 127.0.0.1:
// messages pushed faster than a client reads them.
#include "decoderservice/DecoderServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTest>

using namespace rufana;
using decoderservice::DecoderServer;
using test::kRealTimeWaitMs;

namespace {

const QByteArray kLogin = "220:55736572:4C6A766F636C756B:0004\r\n";

class FixedCredentials : public decoder::CredentialSource
{
public:
    std::optional<decoder::Credentials> credentials() override
    {
        return decoder::Credentials{"User", "Ljvocluk"};
    }
};

// A client that logs in and then reads everything, or, once stalled, nothing
// at all: neither Qt nor the kernel take more from the connection than a few
// kilobytes, so what the service sends it piles up on the service's side.
struct Client
{
    QTcpSocket socket;
    QByteArray received;

    bool loginTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(kRealTimeWaitMs))
            return false;
        socket.write(kLogin);
        return waitFor("\r\n100\r\n");
    }
    void stall()
    {
        socket.setReadBufferSize(1);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1);
    }
    bool waitFor(const QByteArray& part)
    {
        QElapsedTimer waited;
        waited.start();
        while (!received.contains(part) && waited.elapsed() < kRealTimeWaitMs) {
            QTest::qWait(5);
            received += socket.readAll();
        }
        return received.contains(part);
    }
};

} // namespace

class TestDecoderServer : public QObject
{
    Q_OBJECT
private slots:
    void stalledClientIsDroppedOthersServed();
};

// A client that logs in and never reads again while messages keep coming:
// the one that reads gets every message as it is pushed, and the stalled one
// is dropped once what waits for it passes the limit, not before.
void TestDecoderServer::stalledClientIsDroppedOthersServed()
{
    decoder::ServiceIdentity identity;
    FixedCredentials credentials;
    DecoderServer server(identity, credentials);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client reader;
    Client stalled;
    QVERIFY(reader.loginTo(server.port()));
    QVERIFY(stalled.loginTo(server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(server.loggedInClients(), 2, kRealTimeWaitMs);
    stalled.stall();

    qint64 pushed = 0;
    int batch = 0;
    while (server.loggedInClients() == 2 && pushed < 64 * DecoderServer::kMaxQueuedBytes) {
        // A batch of 300 lines, then the reader must have the batch's last
        // one before the next is pushed.
        std::string last;
        for (int i = 0; i < 300; ++i) {
            last = "300:1765530000:0:" + std::to_string(10000 + batch % 90000) + ":" +
                   std::to_string(i % 5) + ":";
            server.push(last);
            pushed += static_cast<qint64>(last.size()) + 2;
        }
        ++batch;
        QVERIFY2(reader.waitFor(QByteArray::fromStdString(last) + "\r\n"), last.c_str());
        reader.received.clear();
    }
    QCOMPARE(server.loggedInClients(), 1);
    QVERIFY2(pushed > DecoderServer::kMaxQueuedBytes, qPrintable(QString::number(pushed)));
    server.push("300:1765530000:0:13579:0:");
    QVERIFY(reader.waitFor("300:1765530000:0:13579:0:\r\n"));
}

QTEST_GUILESS_MAIN(TestDecoderServer)
#include "tst_decoderserver.moc"
