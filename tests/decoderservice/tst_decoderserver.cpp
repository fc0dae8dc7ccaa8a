// The service's TCP side in this process, over real sockets on 127.0.0.1:
// messages pushed faster than a client reads them, what is held while no one
// is logged in, and connections that try to lock the stations out. Clients
// that misbehave come from 127.0.0.2, the station from 127.0.0.1.
#include "decoderservice/DecoderServer.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <memory>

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

    bool connectTo(quint16 port, const char* from = "127.0.0.1")
    {
        socket.bind(QHostAddress(QString::fromLatin1(from)), 0);
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(kRealTimeWaitMs);
    }
    bool loginTo(quint16 port)
    {
        if (!connectTo(port))
            return false;
        socket.write(kLogin);
        return waitFor("\r\n100\r\n");
    }
    // The service closed the connection.
    bool closed()
    {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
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
    void heldWhileNoOneIsLoggedIn();
    void silentConnectionsCannotLockOut();
    void wrongLoginsAreSlowedAndEndTheConnection();
    void everyConnectionHasKeepAlive();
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

// The restart gap: lines decoded while no client is logged in reach the
// clients that log in within the hold time, each with its own time, and
// nothing reaches a client twice.
void TestDecoderServer::heldWhileNoOneIsLoggedIn()
{
    decoder::ServiceIdentity identity;
    FixedCredentials credentials;
    DecoderServer::Limits limits;
    limits.holdMs = 3000;
    DecoderServer server(identity, credentials, limits);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray stale = "300:1765530000:0:11111:0:\r\n";
    const QByteArray first = "310:1765530004:0:61234567:3:0:0:0\r\n";
    const QByteArray second = "300:1765530005:1:22222:1:\r\n";
    server.push(stale.chopped(2).toStdString());
    // Older than the hold time when the first client logs in.
    QTest::qWait(int(limits.holdMs) + 500);
    server.push(first.chopped(2).toStdString());
    server.push(second.chopped(2).toStdString());

    Client a;
    QVERIFY(a.loginTo(server.port()));
    QVERIFY(a.waitFor("\r\n100\r\n" + first + second));
    QVERIFY(!a.received.contains(stale));
    // A second client gets the hold as well; the first, logging in again as
    // the station does after every connection test, does not.
    Client b;
    QVERIFY(b.loginTo(server.port()));
    QVERIFY(b.waitFor("\r\n100\r\n" + first + second));
    a.socket.write(kLogin + "202\r\n");
    QVERIFY(a.waitFor(second + "100\r\n100\r\n"));
    // Decoded while clients are logged in: live, once each, never held.
    const QByteArray live = "320:1765530009:0:1234567:3:41\r\n";
    server.push(live.chopped(2).toStdString());
    QVERIFY(a.waitFor(live));
    QVERIFY(b.waitFor(live));
    Client c;
    QVERIFY(c.loginTo(server.port()));
    c.socket.write("202\r\n");
    QVERIFY(c.waitFor("\r\n100\r\n"));
    QVERIFY(!c.received.contains(live));
    for (Client* client : {&a, &b}) {
        QCOMPARE(client->received.count(first), 1);
        QCOMPARE(client->received.count(live), 1);
    }
}

// Connections that send nothing and never close, more than there are
// slots: the station still logs in, every time, and the silent ones are
// closed once their time to log in is up.
void TestDecoderServer::silentConnectionsCannotLockOut()
{
    decoder::ServiceIdentity identity;
    FixedCredentials credentials;
    DecoderServer::Limits limits;
    limits.loginDeadlineMs = 3000;
    DecoderServer server(identity, credentials, limits);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<Client>> silent;
    std::vector<std::unique_ptr<Client>> stations;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < DecoderServer::kMaxClients + 8; ++i) {
            silent.push_back(std::make_unique<Client>());
            QVERIFY(silent.back()->connectTo(server.port(), "127.0.0.2"));
        }
        stations.push_back(std::make_unique<Client>());
        QVERIFY2(stations.back()->loginTo(server.port()), stations.back()->received.constData());
    }
    QCOMPARE(server.loggedInClients(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(silent.begin(), silent.end(),
                                         [](const auto& client) { return client->closed(); }),
                             kRealTimeWaitMs);
    QCOMPARE(server.clients(), 3);
    for (const auto& station : stations) {
        station->socket.write("202\r\n");
        QVERIFY(station->waitFor("\r\n100\r\n100\r\n"));
    }
}

// Wrong logins sent in one go on one connection: each answer comes later
// than the one before and the connection ends after the third. A right
// login on another connection from the same address waits its turn as well,
// while the station on another address logs in at once.
void TestDecoderServer::wrongLoginsAreSlowedAndEndTheConnection()
{
    decoder::ServiceIdentity identity;
    FixedCredentials credentials;
    DecoderServer::Limits limits;
    limits.throttle.firstDelayMs = 400;
    limits.throttle.maxDelayMs = 3200;
    limits.loginDeadlineMs = 60000;
    DecoderServer server(identity, credentials, limits);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));

    Client guesser;
    Client sameAddress;
    for (Client* client : {&guesser, &sameAddress}) {
        QVERIFY(client->connectTo(server.port(), "127.0.0.2"));
        QVERIFY(client->waitFor("READY\r\n"));
    }
    QElapsedTimer clock;
    clock.start();
    guesser.socket.write(QByteArray("220:55736572:4C6A:0004\r\n").repeated(50));
    QVERIFY(guesser.socket.waitForBytesWritten(kRealTimeWaitMs));
    QTest::qWait(50);
    sameAddress.socket.write(kLogin);
    Client station;
    QVERIFY(station.loginTo(server.port()));
    QVERIFY2(!sameAddress.received.contains("\r\n100\r\n"), sameAddress.received.constData());
    QVERIFY(sameAddress.waitFor("\r\n100\r\n"));
    QVERIFY2(clock.elapsed() >= 400, qPrintable(QString::number(clock.elapsed())));

    // Answers at 400, 400 + 800 and 1200 + 1600 ms at the earliest, counted
    // from the moment the guesses were sent.
    std::vector<qint64> answers;
    while (answers.size() < 3 && clock.elapsed() < kRealTimeWaitMs) {
        QTest::qWait(5);
        guesser.received += guesser.socket.readAll();
        while (guesser.received.count("101:003") > int(answers.size()))
            answers.push_back(clock.elapsed());
    }
    QCOMPARE(answers.size(), std::size_t(3));
    QVERIFY2(answers[0] >= 400 && answers[1] >= 1200 && answers[2] >= 2800,
             qPrintable(QString("%1 %2 %3").arg(answers[0]).arg(answers[1]).arg(answers[2])));
    QTRY_VERIFY_WITH_TIMEOUT(guesser.closed(), kRealTimeWaitMs);
    QCOMPARE(guesser.received.count("101:003"), 3);
    QCOMPARE(server.loggedInClients(), 2);
}

// A peer that vanishes without a word is found by TCP keepalive, with the
// service's own timing rather than the system's two hours: the service's end
// of every connection, logged in or not, has its keepalive timer running.
void TestDecoderServer::everyConnectionHasKeepAlive()
{
    if (QStandardPaths::findExecutable("ss").isEmpty())
        QSKIP("missing: ss (iproute2)");
    decoder::ServiceIdentity identity;
    FixedCredentials credentials;
    DecoderServer server(identity, credentials);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    Client silent;
    Client station;
    QVERIFY(silent.connectTo(server.port(), "127.0.0.2"));
    QVERIFY(station.loginTo(server.port()));
    QTRY_COMPARE_WITH_TIMEOUT(server.clients(), 2, kRealTimeWaitMs);
    QProcess ss;
    ss.start("ss", {"-tnoH", "state", "established",
                    "( sport = :" + QString::number(server.port()) + " )"});
    QVERIFY(ss.waitForFinished(kRealTimeWaitMs));
    const QString out = QString::fromLocal8Bit(ss.readAllStandardOutput());
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    // "timer:(keepalive,29sec,0)": the first probe within the service's 30 s.
    static const QRegularExpression keepAlive("timer:\\(keepalive,(\\d+)sec,0\\)");
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = keepAlive.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QVERIFY2(match.captured(1).toInt() <= 30, qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestDecoderServer)
#include "tst_decoderserver.moc"
