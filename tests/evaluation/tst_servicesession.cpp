/*
 * Tests ServiceSession, which connects to the decoder service, logs in, keeps checking the
 * connection and hands received lines on. No timer really runs here: the session asks its view to
 * start or stop a timer, and each test calls the matching tick while the view says that timer
 * runs. restartTick drives the connect and login sequence, receiveTick the receive loop, testTick
 * the connection test and retryTick the slow retries. The session talks through a ServiceLink:
 * ScriptedLink lets a test set refusals and incoming bytes by hand, OutageLink plays a service
 * that is away for a simulated time or dies during logins, and TcpLink uses a real socket to a
 * FakeDecoderService. One RecordingView takes both the window's calls and the evaluator's, so a
 * test reads the order of every effect from a single event list.
 */
#include "evaluation/ServiceProtocol.h"
#include "support/FakeDecoderService.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <utility>

using namespace rufana::evaluation;
using rufana::ConnectionSettings;
using rufana::test::FakeDecoderService;

namespace {

std::string bytes(const QByteArray& b)
{
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The view's texts are 1252; Latin-1 shows them the same for these texts.
QString text(const std::string& s)
{
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The window's side and the evaluator's in one recorder: both write into
// the one event list, so a test sees their order.
class RecordingView final : public ServiceView, public ServiceMessageSink
{
public:
    // Status, hint, list, raw, ask and alarm calls are stored as "kind:text" in the order they
    // come. Timers and buttons are kept only as their current state, so clearing the events leaves
    // them unchanged.
    void setStatus(const std::string& t) override { record("status", t); }
    void setHint(const std::string& t) override { record("hint", t); }
    void addToList(const std::string& entry) override
    {
        // The list's texts are also kept on their own, without a prefix, so whole lists can be
        // compared.
        list.append(text(entry));
        record("list", entry);
    }
    void showRaw(const std::string& line) override { record("raw", line); }
    void setTimerRunning(ServiceTimer timer, bool running) override
    {
        // Timers are keyed by the enum's value, and a timer never switched counts as stopped.
        timers[int(timer)] = running;
    }
    void pauseBoxPolling() override { events.append("box:pause"); }
    void resumeBoxPolling() override { events.append("box:resume"); }
    void setIndicator(bool connected) override
    {
        events.append(connected ? "indicator:green" : "indicator:red");
    }
    void setConnectButtons(bool connected) override { buttonsConnected = connected; }
    void minimise() override { events.append("minimise"); }
    // The question is recorded and answered with answerYes, which is no unless a test sets it.
    bool askEndProgram(const std::string& t) override
    {
        record("ask", t);
        return answerYes;
    }
    void endProgram() override { events.append("end"); }
    void stationLine(const std::string& line) override { record("alarm", line); }
    // The evaluator's lines are kept apart from the events and prefixed with the kind's number;
    // the rows show 3 for five-tone, 4 for FMS and 5 for POCSAG.
    void message(LineKind kind, const std::string& line) override
    {
        messages.append(QString::number(int(kind)) + ":" + text(line));
    }

    bool running(ServiceTimer timer) const { return timers.value(int(timer), false); }
    // The search starts at the newest event. With no event of that kind the result is an empty
    // string, which tests compare with "" to mean nothing was set.
    QString last(const QString& kind) const
    {
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->startsWith(kind + ":"))
                return it->mid(kind.size() + 1);
        }
        return {};
    }
    // Returns every text of one kind, oldest first.
    QStringList all(const QString& kind) const
    {
        QStringList out;
        for (const QString& e : events) {
            if (e.startsWith(kind + ":"))
                out.append(e.mid(kind.size() + 1));
        }
        return out;
    }

    QStringList events;
    QStringList list;
    QStringList messages;
    QHash<int, bool> timers;
    bool buttonsConnected = false;
    bool answerYes = false;

private:
    void record(const char* kind, const std::string& t)
    {
        events.append(QString(kind) + ":" + text(t));
    }
};

// A link whose connection attempts and incoming bytes the test scripts.
class ScriptedLink final : public ServiceLink
{
public:
    // Every attempt is logged as "address:port". Refusals are used one per attempt, in order, and
    // once they run out, attempts succeed.
    OpenResult open(const std::string& address, int port) override
    {
        opened.append(QString::fromStdString(address) + ":" + QString::number(port));
        OpenResult r{true, {}};
        if (!refusals.isEmpty())
            r = {false, refusals.takeFirst().toStdString()};
        connected = r.ok;
        // A new attempt clears any failure set for the previous connection.
        failed = false;
        return r;
    }
    bool send(std::string_view b) override
    {
        // After a refusal or a close nothing is recorded, so sent holds only what reached an open
        // link.
        if (!connected)
            return false;
        sent += QByteArray(b.data(), qsizetype(b.size()));
        return true;
    }
    Received receive() override
    {
        // Each receive hands over everything queued, once, together with the failure flag as the
        // test set it, so lines and a failure can arrive in the same call.
        Received r{bytes(incoming), failed};
        incoming.clear();
        return r;
    }
    void close() override
    {
        connected = false;
        // Closes are counted so tests can check whether the session closed the link.
        ++closes;
    }

    QStringList refusals; // one reason per refused attempt, in order
    QStringList opened;
    QByteArray incoming;
    QByteArray sent;
    bool connected = false;
    bool failed = false;
    int closes = 0;
};

// A link over a real TCP connection, polled as the station's socket is.
class TcpLink final : public ServiceLink
{
public:
    OpenResult open(const std::string& address, int port) override
    {
        // Aborting first lets the same socket be reused after a dropped connection; the connect
        // then blocks for up to the test's wait limit.
        m_socket.abort();
        m_socket.connectToHost(QString::fromStdString(address), quint16(port));
        if (!m_socket.waitForConnected(rufana::test::kRealTimeWaitMs))
            return {false, m_socket.errorString().toStdString()};
        return {true, {}};
    }
    bool send(std::string_view b) override
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return false;
        m_socket.write(b.data(), qint64(b.size()));
        // The send blocks until the bytes are written, so the fake service sees commands in the
        // order they were sent.
        return m_socket.waitForBytesWritten(rufana::test::kRealTimeWaitMs);
    }
    Received receive() override
    {
        // A zero wait takes in data that has already arrived without blocking the poll.
        if (m_socket.state() == QAbstractSocket::ConnectedState)
            m_socket.waitForReadyRead(0);
        Received r;
        // Data is read while the socket is still open, so the last bytes before a close come
        // together with the failure report.
        if (m_socket.isOpen())
            r.bytes = bytes(m_socket.readAll());
        // A failure is reported whenever the socket is not connected.
        r.failed = m_socket.state() != QAbstractSocket::ConnectedState;
        return r;
    }
    void close() override { m_socket.abort(); }
    // The socket has seen the service close the connection (the event loop
    // reads the close).
    bool closedByPeer() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }

private:
    QTcpSocket m_socket;
};

// The greeting and block answer the session's "210"; the block's field 4 carries the token 0004,
// and "111:0" ends the block.
const QByteArray kGreeting = "100;monitord 0.9.4 READY\r\n";
const QByteArray kBlock =
    "111:1:6d6f6e69746f7264\r\n111:2:302e392e34\r\n111:3:0020\r\n111:4:0004\r\n"
    "111:5:\r\n111:0\r\n";
// The login the session should send with its default settings and the block's token.
const QByteArray kLogin = "220:55736572:4C6A766F636C756B:0004\r\n";
// This status is shown when the service answers the login with "101:003".
const QString kLoginRefused = " Login nicht OK, versuche Neustart mit Admin-Rechten ";

// link and view are declared before client, so they exist when client takes its references to
// them.
struct Scripted
{
    ScriptedLink link;
    RecordingView view;
    ServiceSession client{link, view, view};

    // Connect, greeting and block, login answered "100", settled.
    void openSession()
    {
        // Four restart steps: open the link and send "210", read the greeting and block and send
        // the login, read the "100", then settle. Incoming bytes are set before the step that
        // should read them.
        client.connect();
        client.restartTick();
        link.incoming = kGreeting + kBlock;
        client.restartTick();
        link.incoming = "100\r\n";
        client.restartTick();
        client.restartTick();
    }
    // Each testTick raises the count until the test runs; connect starts the count at 550.
    void testTicksUntil(int tick)
    {
        while (client.testTickCount() < tick)
            client.testTick();
    }
};

// A service that is away until a given moment and may die during the
// logins after it, on a clock the test advances as the station's timers
// would tick.
class OutageLink final : public ServiceLink
{
public:
    OpenResult open(const std::string&, int) override
    {
        // Every attempt is counted. Attempts before backAtS are refused; a later one succeeds and
        // queues the greeting and block at once, so the login can go out at the next step.
        ++attempts;
        connected = nowS >= backAtS;
        if (!connected)
            return {false, "Verbindung abgewiesen"};
        // The service greets at once.
        incoming = kGreeting + kBlock;
        failed = false;
        return {true, {}};
    }
    bool send(std::string_view b) override
    {
        if (!connected)
            return false;
        // Only the login can kill the service: while deathsLeft lasts, it closes the connection
        // and marks the link failed; otherwise it answers "100". Other commands simply succeed.
        if (b.starts_with("220:")) {
            if (deathsLeft > 0) {
                // Killed while it handled the login: the connection closes.
                --deathsLeft;
                connected = false;
                failed = true;
            } else {
                incoming += "100\r\n";
            }
        }
        return true;
    }
    // exchange empties incoming as it is handed over.
    Received receive() override { return {bytes(std::exchange(incoming, {})), failed}; }
    void close() override { connected = false; }

    // A simulated clock in seconds, moved only by the test's loop.
    int nowS = 0;
    int backAtS = 0;
    int deathsLeft = 0;
    int attempts = 0;
    bool connected = false;
    bool failed = false;
    QByteArray incoming;
};

struct OverTcp
{
    FakeDecoderService service;
    TcpLink link;
    RecordingView view;
    ServiceSession client{link, view, view};

    // The port stays "0" until start() knows the real one.
    OverTcp()
    {
        ConnectionSettings s;
        s.port = "0";
        client.setSettings(s);
    }
    bool start()
    {
        if (!service.start())
            return false;
        // The fake service listens on a port chosen when it starts, and that port is copied into
        // the session's settings before the connect.
        ConnectionSettings s = client.settings();
        s.port = std::to_string(service.port());
        client.setSettings(s);
        return true;
    }
    // Runs the window's timers: the receive loop every 5 ms and a restart
    // step every 100 ms (about a tenth of the station's pace), until `done`.
    // A step waits until the service has written all it has to say: the
    // station's own pace leaves it a second, and a loaded machine must not
    // make the service look slow.
    template <typename Done> bool runUntil(Done done, int limitMs = rufana::test::kRealTimeWaitMs)
    {
        QElapsedTimer clock;
        clock.start();
        // Set 1000 ms in the past so the first restart step can run at once.
        qint64 lastStep = -1000;
        while (clock.elapsed() < limitMs) {
            if (done())
                return true;
            if (view.running(ServiceTimer::Restart) && clock.elapsed() - lastStep >= 100 &&
                service.allWritten()) {
                lastStep = clock.elapsed();
                client.restartTick();
            }
            if (view.running(ServiceTimer::Receive))
                client.receiveTick();
            // qWait runs the event loop, which moves socket data between both ends.
            QTest::qWait(5);
        }
        // One last check after the limit, so a result reached during the final wait still counts.
        return done();
    }
    // Compares the newest status with the text that the settled sequence sets.
    bool established() { return view.last("status") == "Verbindung zu MONOTORD hergestellt"; }
};

} // namespace

class TestServiceSession : public QObject
{
    Q_OBJECT
private slots:
    void loginSequenceStepByStep();
    void refusedConnectionIsReportedAndRetried();
    void givesUpAfterTenSteps_data();
    void givesUpAfterTenSteps();
    void keepsTryingAfterGivingUp_data();
    void keepsTryingAfterGivingUp();
    void disconnectEndsTheSlowAttempts();
    void missingCredentialsSendNoLogin_data();
    void missingCredentialsSendNoLogin();
    void refusedLoginAsksToEndTheProgram_data();
    void refusedLoginAsksToEndTheProgram();
    void loginWaitsForTheToken();
    void loginAnswerTakenByTheReceiveLoop();
    void connectionLostDuringTheSequence();
    void disconnectStopsTheReconnection();
    void closedConnectionNoticedByTheReceiveLoop_data();
    void closedConnectionNoticedByTheReceiveLoop();
    void connectionTest_data();
    void connectionTest();
    void receiveLoop_data();
    void receiveLoop();

    void tcpLogin_data();
    void tcpLogin();
    void tcpWrongCredentials();
    void tcpWrongTokenAndTestBeforeLogin();
    void tcpMessagesOnlyAfterLogin();
    void tcpConnectionRefused();
    void tcpServiceDropsAndSessionComesBack();
};

void TestServiceSession::loginSequenceStepByStep()
{
    Scripted s;
    // connect only starts the restart timer and sets the test count to 550; the link opens at the
    // first step.
    s.client.connect();
    QVERIFY(s.view.running(ServiceTimer::Restart));
    QCOMPARE(s.client.testTickCount(), 550);

    s.client.restartTick(); // 1: connect, "210"
    QCOMPARE(s.client.restartStep(), 1);
    QCOMPARE(s.link.opened, QStringList{"127.0.0.1:9333"});
    QCOMPARE(s.link.sent, QByteArray("210\r\n"));
    QCOMPARE(s.view.last("status"), QString("Warten - Verbindungsversuch zu Server 127.0.0.1"));
    QCOMPARE(s.view.last("hint"), QString("  Verbindung erfolgreich zu 127.0.0.1"));
    // The buttons show connected as soon as the open succeeds, before any login.
    QVERIFY(s.view.buttonsConnected);
    // The receive loop waits until the sequence itself has read the greeting.
    QVERIFY(!s.view.running(ServiceTimer::Receive));

    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick(); // 2: greeting, block, login
    // The greeting appears without its "100;" code and the hex fields are decoded. The token line
    // is taken as the token instead of being listed.
    QCOMPARE(s.view.list, (QStringList{"monitord 0.9.4 READY", "111:1:monitord", "111:2:0.9.4",
                                       "111:3:0020", "111:5:", "111:0"}));
    QCOMPARE(QByteArray::fromStdString(s.client.loginToken()), QByteArray("0004"));
    QCOMPARE(s.link.sent, "210\r\n" + kLogin);
    // answerOk is already true from the greeting, before the login's own answer arrives.
    QVERIFY(s.client.answerOk());
    QVERIFY(s.view.running(ServiceTimer::Receive));

    s.link.incoming = "100\r\n";
    s.client.restartTick(); // 3: login answered
    QCOMPARE(s.view.list.last(), QString("100"));
    QCOMPARE(s.view.last("status"), QString(" Login OK"));

    // Settling minimises the window, resets the step to 0 and stops the restart timer, and leaves
    // the receive loop running.
    s.client.restartTick(); // 4: settled
    QCOMPARE(s.view.last("status"), QString("Verbindung zu MONOTORD hergestellt"));
    QVERIFY(s.view.events.contains("minimise"));
    QCOMPARE(s.client.restartStep(), 0);
    QVERIFY(!s.view.running(ServiceTimer::Restart));
    QVERIFY(s.view.running(ServiceTimer::Receive));
    QVERIFY(s.view.all("ask").isEmpty());
    QVERIFY(s.view.all("alarm").isEmpty());
}

// The station used to report "Verbindung erfolgreich" whatever connect said;
// a refused attempt is now reported and the next step tries again.
void TestServiceSession::refusedConnectionIsReportedAndRetried()
{
    Scripted s;
    // Two attempts are refused, and the third one succeeds.
    s.link.refusals = {"Verbindung abgewiesen", "Verbindung abgewiesen"};
    s.client.connect();
    s.client.restartTick();
    QCOMPARE(s.view.last("hint"),
             QString("  Keine Verbindung zu 127.0.0.1: Verbindung abgewiesen"));
    QVERIFY(!s.view.buttonsConnected);
    // Nothing is sent on a refused attempt.
    QVERIFY(s.link.sent.isEmpty());
    s.client.restartTick();
    QVERIFY(s.link.sent.isEmpty());
    QVERIFY(!s.view.all("hint").join('|').contains("erfolgreich"));
    QVERIFY(s.view.running(ServiceTimer::Restart));

    s.client.restartTick();
    // The third step opens the link and sends "210" once, and the sequence goes on from there.
    QCOMPARE(s.link.opened.size(), 3);
    QCOMPARE(s.view.last("hint"), QString("  Verbindung erfolgreich zu 127.0.0.1"));
    QCOMPARE(s.link.sent, QByteArray("210\r\n"));
    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick();
    s.link.incoming = "100\r\n";
    s.client.restartTick();
    s.client.restartTick();
    QCOMPARE(s.view.last("status"), QString("Verbindung zu MONOTORD hergestellt"));
}

void TestServiceSession::givesUpAfterTenSteps_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<QByteArray>("answers"); // given after the first step
    // With 11 refusals every attempt through step 11 is refused. The other rows connect at once
    // but never finish: they get no answer, a greeting without its block, or a login that is never
    // answered.
    QTest::addRow("service never reachable") << 11 << QByteArray();
    QTest::addRow("no greeting") << 0 << QByteArray();
    QTest::addRow("no token") << 0 << QByteArray(kGreeting);
    QTest::addRow("login never answered") << 0 << kGreeting + kBlock;
}

void TestServiceSession::givesUpAfterTenSteps()
{
    QFETCH(int, refusals);
    QFETCH(QByteArray, answers);
    Scripted s;
    for (int i = 0; i < refusals; ++i)
        s.link.refusals.append("Verbindung abgewiesen");
    s.client.connect();
    s.client.restartTick();
    s.link.incoming = answers;
    // Steps 2 to 10 keep the sequence running without any station alarm.
    for (int step = 2; step <= 10; ++step)
        s.client.restartTick();
    QVERIFY(s.view.all("alarm").isEmpty());
    QVERIFY(s.view.running(ServiceTimer::Restart));

    // The eleventh step gives up: it says so once, as a station alarm line, and stops the restart
    // timer without asking to end the program.
    s.client.restartTick();
    QCOMPARE(s.view.last("status"), QString("Verbindung nicht möglich"));
    QCOMPARE(s.view.all("alarm"), QStringList{"  Verbindung nicht möglich, Abbruch!"});
    QVERIFY(!s.view.running(ServiceTimer::Restart));
    QVERIFY(s.view.all("ask").isEmpty());
    QVERIFY(!s.view.all("status").contains(" Login OK"));
}

void TestServiceSession::keepsTryingAfterGivingUp_data()
{
    QTest::addColumn<int>("awayS");
    QTest::addColumn<int>("loginDeaths");
    QTest::addRow("away 12 s") << 12 << 0;
    QTest::addRow("away 15 s") << 15 << 0;
    QTest::addRow("away 2 min") << 120 << 0;
    QTest::addRow("away 10 h") << 36000 << 0;
    QTest::addRow("dies during 6 logins") << 0 << 6;
    QTest::addRow("away 2 min, then dies during 4 logins") << 120 << 4;
}

// The station is connected when the service goes away at second 0; the
// timers tick as the station's do, tmrneustart every second and tmrRetry
// every kSlowRetrySeconds.
void TestServiceSession::keepsTryingAfterGivingUp()
{
    QFETCH(int, awayS);
    QFETCH(int, loginDeaths);
    OutageLink link;
    RecordingView view;
    ServiceSession client(link, view, view);
    link.backAtS = awayS;
    link.deathsLeft = loginDeaths;
    client.connect();
    // Driven until no timer of the sequence runs any more: logged in, or
    // given up for good.
    const int limitS = awayS + 600;
    // Each restart step moves the simulated clock by one second, and each slow retry by
    // kSlowRetrySeconds. The loop ends when neither timer runs, or at awayS plus 600 seconds.
    while (link.nowS < limitS) {
        if (view.running(ServiceTimer::Restart)) {
            link.nowS += 1;
            client.restartTick();
        } else if (view.running(ServiceTimer::SlowRetry)) {
            link.nowS += ServiceSession::kSlowRetrySeconds;
            client.retryTick();
        } else {
            break;
        }
    }
    const int establishedAtS =
        view.last("status") == "Verbindung zu MONOTORD hergestellt" ? link.nowS : -1;
    // On failure, the tail of the events is printed to show where the sequence stopped.
    QVERIFY2(establishedAtS >= 0, qPrintable(view.events.join('\n').right(2000)));
    QVERIFY(!view.running(ServiceTimer::Restart));
    QVERIFY(!view.running(ServiceTimer::SlowRetry));
    QVERIFY(view.running(ServiceTimer::Receive));
    // Logged in again within 10 s of the service's return, however long it
    // was away.
    if (loginDeaths == 0)
        QVERIFY2(establishedAtS - awayS <= 10, qPrintable(QString::number(establishedAtS)));
    // Given up (and said so) at most once; the slower pace said once.
    QVERIFY(view.all("alarm").size() <= 1);
    QVERIFY(view.all("status").count("Verbindung nicht möglich, neuer Versuch alle 5 s") <= 1);
    // Only an outage longer than the ten fast steps reaches the slow pace. With 5 s per slow
    // retry, being away 120 s allows 11 + 110/5 + 2 = 35 attempts, and each death during a login
    // may cost another 11.
    if (awayS > 10) {
        QCOMPARE(view.all("alarm"), QStringList{"  Verbindung nicht möglich, Abbruch!"});
        QCOMPARE(view.all("status").count("Verbindung nicht möglich, neuer Versuch alle 5 s"), 1);
        // Slower after the ten steps: one attempt per 5 s, not per second.
        QVERIFY(link.attempts <=
                11 + (awayS - 10) / ServiceSession::kSlowRetrySeconds + 2 + loginDeaths * 11);
    }
    QVERIFY(view.all("ask").isEmpty());
}

void TestServiceSession::disconnectEndsTheSlowAttempts()
{
    OutageLink link;
    RecordingView view;
    ServiceSession client(link, view, view);
    link.backAtS = 1000000;
    client.connect();
    // Eleven steps with the service away lead to the slow retries.
    for (int step = 1; step <= 11; ++step)
        client.restartTick();
    QVERIFY(view.running(ServiceTimer::SlowRetry));
    // "Trennen" can be clicked while the attempts go on.
    QVERIFY(view.buttonsConnected);
    // Disconnect stops both the fast timer and the slow one.
    client.disconnect();
    QVERIFY(!view.running(ServiceTimer::SlowRetry));
    QVERIFY(!view.running(ServiceTimer::Restart));
    // A tick already on its way changes nothing.
    link.backAtS = 0;
    const int attempts = link.attempts;
    // A retry tick after the disconnect opens nothing, although the service is now reachable.
    client.retryTick();
    QCOMPARE(link.attempts, attempts);
    QVERIFY(!link.connected);
}

void TestServiceSession::missingCredentialsSendNoLogin_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    // An empty user and a blank-only password both count as missing, since the credentials are
    // trimmed.
    QTest::addRow("no user") << QByteArray("") << QByteArray("Ljvocluk");
    QTest::addRow("blank password") << QByteArray("User") << QByteArray("   ");
}

void TestServiceSession::missingCredentialsSendNoLogin()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    Scripted s;
    ConnectionSettings settings;
    settings.user = bytes(user);
    settings.password = bytes(password);
    s.client.setSettings(settings);
    s.client.connect();
    s.client.restartTick();
    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick();
    // Only "210" is sent: the sequence stops after the block, and the receive loop stays on.
    QCOMPARE(s.link.sent, QByteArray("210\r\n"));
    QVERIFY(!s.view.running(ServiceTimer::Restart));
    QVERIFY(s.view.running(ServiceTimer::Receive));
}

void TestServiceSession::refusedLoginAsksToEndTheProgram_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addRow("yes ends the program") << true;
    QTest::addRow("no keeps it running") << false;
}

// The greeting already set AnswerOk: without waiting for the login's own
// answer, a refused login was reported as " Login OK".
void TestServiceSession::refusedLoginAsksToEndTheProgram()
{
    QFETCH(bool, yes);
    Scripted s;
    s.view.answerYes = yes;
    s.client.connect();
    s.client.restartTick();
    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick();
    // The service refuses the login with "101:003".
    s.link.incoming = "101:003\r\n";
    s.client.restartTick();
    QCOMPARE(s.view.last("status"), kLoginRefused);
    // The refusal clears answerOk, which the greeting had set.
    QVERIFY(!s.client.answerOk());
    // The step after the refusal asks once, joining the address and the message with CR. It then
    // closes the link, stops both timers and clears the buttons; the program ends only on yes.
    s.client.restartTick();
    QCOMPARE(
        s.view.all("ask"),
        QStringList{
            "127.0.0.1\rLogin nicht OK, versuche Neustart mit Admin-Rechten\r--Programm beenden?"});
    QVERIFY(!s.view.all("status").contains(" Login OK"));
    QVERIFY(!s.link.connected);
    QCOMPARE(s.view.last("hint"), QString("Verbindung zu Frontend beendet"));
    QVERIFY(!s.view.buttonsConnected);
    QVERIFY(!s.view.running(ServiceTimer::Restart));
    QVERIFY(!s.view.running(ServiceTimer::Receive));
    QCOMPARE(s.view.events.contains("end"), yes);
}

// Greeting and information block may come in different receives; a login
// before the token would be refused with "101:008".
void TestServiceSession::loginWaitsForTheToken()
{
    Scripted s;
    s.client.connect();
    s.client.restartTick();
    // The second field's hex is cut in the middle and no token has arrived yet, so no login is
    // sent on this step.
    s.link.incoming = kGreeting + "111:1:6d6f6e69746f7264\r\n111:2:30";
    s.client.restartTick();
    QCOMPARE(s.link.sent, QByteArray("210\r\n"));
    // The token arrives without "111:0", and the login goes out at once. The cut hex value is
    // joined before it is decoded.
    s.link.incoming = "2e392e34\r\n111:3:0020\r\n111:4:0004\r\n";
    s.client.restartTick();
    QCOMPARE(s.link.sent, "210\r\n" + kLogin);
    QVERIFY(s.view.list.contains("111:2:0.9.4"));
}

void TestServiceSession::loginAnswerTakenByTheReceiveLoop()
{
    Scripted s;
    s.client.connect();
    s.client.restartTick();
    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick();
    // The receive loop reads the refusal first, and the next restart step still reports it, so an
    // answer the loop reads still reaches the sequence.
    s.link.incoming = "101:003\r\n";
    s.client.receiveTick();
    s.client.restartTick();
    QCOMPARE(s.view.last("status"), kLoginRefused);
}

void TestServiceSession::connectionLostDuringTheSequence()
{
    Scripted s;
    s.client.connect();
    s.client.restartTick();
    // The greeting arrives together with the failure.
    s.link.incoming = kGreeting;
    s.link.failed = true;
    s.client.restartTick();
    // This step reports the lost connection and stops the receive loop; the next step opens the
    // link again and sends a second "210".
    QCOMPARE(s.view.last("hint"), QString("  Verbindung verloren zu 127.0.0.1"));
    QVERIFY(!s.view.running(ServiceTimer::Receive));
    s.client.restartTick();
    QCOMPARE(s.link.opened.size(), 2);
    QCOMPARE(s.link.sent, QByteArray("210\r\n210\r\n"));
}

void TestServiceSession::disconnectStopsTheReconnection()
{
    Scripted s;
    s.link.refusals = {"Verbindung abgewiesen"};
    s.client.connect();
    s.client.restartTick();
    // A disconnect right after a refused attempt stops the retries, and its hint is the last
    // event, after the red indicator.
    s.client.disconnect();
    QVERIFY(!s.view.running(ServiceTimer::Restart));
    QCOMPARE(s.view.last("hint"), QString("Verbindung zu Frontend beendet"));
    QCOMPARE(s.view.events.last(), QString("hint:Verbindung zu Frontend beendet"));
    QVERIFY(s.view.events.contains("indicator:red"));
}

void TestServiceSession::closedConnectionNoticedByTheReceiveLoop_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("restartsAtOnce");
    // restartsAtOnce is true where no sequence step would notice the closed link. During the
    // sequence its next step notices, and after a disconnect there is nothing to notice.
    QTest::addRow("logged in") << "logged in" << true;
    QTest::addRow("resting without credentials") << "resting" << true;
    // The sequence's next step notices it ("Verbindung verloren").
    QTest::addRow("during the sequence") << "sequence" << false;
    QTest::addRow("closed by the station") << "disconnected" << false;
}

// The connection test would notice a closed connection only at its next run,
// up to 50 s later; what the service sends after its restart was lost
// meanwhile.
void TestServiceSession::closedConnectionNoticedByTheReceiveLoop()
{
    QFETCH(QString, situation);
    QFETCH(bool, restartsAtOnce);
    Scripted s;
    // "resting" has no password, so the sequence ends after the block without a login.
    if (situation == "resting") {
        ConnectionSettings settings;
        settings.password = "";
        s.client.setSettings(settings);
        s.client.connect();
        s.client.restartTick();
        s.link.incoming = kGreeting + kBlock;
        s.client.restartTick();
        QVERIFY(!s.view.running(ServiceTimer::Restart));
    } else if (situation == "sequence") {
        s.client.connect();
        s.client.restartTick();
    } else {
        s.openSession();
    }
    if (situation == "disconnected")
        s.client.disconnect();
    const QByteArray fms = "310:1765530000:0:12345678:2:1:0:0";
    const bool open = situation != "disconnected";
    const QStringList handled = open ? QStringList{"4:" + fms} : QStringList{};
    // The service's last whole line, then a line it did not finish.
    if (open)
        s.link.incoming = fms + "\r\n310:17655";
    // The failure comes in the same receive as one whole FMS line and one cut line.
    s.link.failed = true;
    const int closes = s.link.closes;
    s.view.events.clear();

    // The whole line is handed on before the failure is acted on; the cut one is not.
    s.client.receiveTick();
    QCOMPARE(s.view.messages, handled);
    QCOMPARE(s.view.all("status").contains("Verbindung unterbrochen"), restartsAtOnce);
    if (!restartsAtOnce) {
        // Without an immediate restart the link is not closed here, and the restart timer runs
        // only if the sequence was already running.
        QCOMPARE(s.link.closes, closes);
        QCOMPARE(s.view.running(ServiceTimer::Restart), situation == "sequence");
        return;
    }
    // The restart closes the link once, stops the receive loop and the connection test, resets the
    // step to 0 and the test count to 550, and shows a red indicator.
    QCOMPARE(s.link.closes, closes + 1);
    QVERIFY(s.view.running(ServiceTimer::Restart));
    QVERIFY(!s.view.running(ServiceTimer::Receive));
    QVERIFY(!s.view.running(ServiceTimer::ConnectionTest));
    QCOMPARE(s.client.restartStep(), 0);
    // Connect() sets the test tick to 550: the first test comes 50 ticks on.
    QCOMPARE(s.client.testTickCount(), 550);
    QCOMPARE(s.view.last("hint"), QString("Verbindung zu Frontend beendet"));
    QCOMPARE(s.view.last("indicator"), QString("red"));

    // The service is back: the sequence logs in again, and the unfinished
    // line of the old connection is not joined to the new one's first line.
    s.link.failed = false;
    // The new attempt opens the link and sends "210" again.
    s.client.restartTick();
    QCOMPARE(s.link.opened.size(), 2);
    QVERIFY(s.link.sent.endsWith("210\r\n"));
    if (situation == "resting")
        return;
    s.link.incoming = kGreeting + kBlock;
    s.client.restartTick();
    QVERIFY(s.link.sent.endsWith(kLogin));
    s.link.incoming = "100\r\n";
    s.client.restartTick();
    s.client.restartTick();
    QCOMPARE(s.view.last("status"), QString("Verbindung zu MONOTORD hergestellt"));
    // The cut line from the old connection never turns into a message.
    QCOMPARE(s.view.messages, handled);
}

void TestServiceSession::connectionTest_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("linkFails");
    QTest::addColumn<QStringList>("statuses"); // set at tick 600, in order
    QTest::addColumn<bool>("loginAgain");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<int>("testTickAfter");
    QTest::addColumn<QStringList>("messages");

    // Each row gives the answer the service sends to "202" and whether the link fails at the same
    // moment. It then gives the expected statuses, whether a login follows, answerOk, the test
    // count afterwards and the messages handed on.
    QTest::addRow("passed") << QByteArray("100\r\n") << false
                            << QStringList{"Test 100  (OK)", "Verbindung zu MONITORD OK"} << true
                            << true << 0 << QStringList{};
    // A negative answer sets an error status and clears answerOk, and the login is still sent
    // again.
    QTest::addRow("failed keeps its status")
        << QByteArray("101:001\r\n") << false << QStringList{"Antwort 101:001  (Fehler)"} << true
        << false << 0 << QStringList{};
    // With no answer, only the OK status is set.
    QTest::addRow("no answer") << QByteArray() << false << QStringList{"Verbindung zu MONITORD OK"}
                               << true << true << 0 << QStringList{};
    // A message that arrives before the answer is handed to the evaluator and is not taken as the
    // answer.
    QTest::addRow("message before the answer is kept")
        << QByteArray("310:1765530000:1:12345678:2:1:0:0\r\n100\r\n") << false
        << QStringList{"Test 100  (OK)", "Verbindung zu MONITORD OK"} << true << true << 0
        << QStringList{"4:310:1765530000:1:12345678:2:1:0:0"};
    // A lost link sets "Verbindung unterbrochen" and sends no login; the count stays at 550 for
    // the restarted sequence.
    QTest::addRow("connection lost")
        << QByteArray() << true << QStringList{"Verbindung unterbrochen"} << false << true << 550
        << QStringList{};
}

void TestServiceSession::connectionTest()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, linkFails);
    QFETCH(QStringList, statuses);
    QFETCH(bool, loginAgain);
    QFETCH(bool, answerOk);
    QFETCH(int, testTickAfter);
    QFETCH(QStringList, messages);
    Scripted s;
    s.openSession();
    const QByteArray sentBefore = s.link.sent;

    // The first test follows 49 ticks after the connect.
    s.testTicksUntil(598);
    QCOMPARE(s.link.sent, sentBefore);
    // Tick 599 sends "202" and stops the receive loop, so the next test tick reads the answer
    // itself.
    s.client.testTick();
    QCOMPARE(s.link.sent, sentBefore + "202\r\n");
    QVERIFY(!s.view.running(ServiceTimer::Receive));

    s.link.incoming = answer;
    s.link.failed = linkFails;
    const qsizetype before = s.view.all("status").size();
    // Tick 600 reads the answer.
    s.client.testTick();
    QCOMPARE(s.view.all("status").mid(before), statuses);
    // "202\r\n" is 5 bytes long, so a longer tail that ends in the login line means the login was
    // sent again after the test.
    QCOMPARE(s.link.sent.endsWith(kLogin) && s.link.sent.size() > sentBefore.size() + 5,
             loginAgain);
    QCOMPARE(s.client.answerOk(), answerOk);
    QCOMPARE(s.client.testTickCount(), testTickAfter);
    QCOMPARE(s.view.messages, messages);
    if (linkFails) {
        QCOMPARE(s.client.restartStep(), 0);
        QVERIFY(s.view.running(ServiceTimer::Restart));
        QVERIFY(!s.view.running(ServiceTimer::Receive));
        QCOMPARE(s.view.last("hint"), QString("Verbindung zu Frontend beendet"));
        QCOMPARE(s.view.events.last(), QString("indicator:red"));
        s.client.restartTick();
        QCOMPARE(s.link.opened.size(), 2);
    } else {
        QVERIFY(s.view.running(ServiceTimer::Receive));
        QCOMPARE(s.view.events.contains("indicator:green"), true);
        // The next test follows 599 ticks later.
        s.testTicksUntil(598);
        const QByteArray sent = s.link.sent;
        s.client.testTick();
        QCOMPARE(s.link.sent, sent + "202\r\n");
    }
}

void TestServiceSession::receiveLoop_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QByteArray>("channels"); // ZVEI, FMS, POCSAG
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("answerOk");
    QTest::addColumn<QString>("status");
    const QByteArray fms1 = "310:1765530000:0:12345678:2:1:0:0";
    const QByteArray fms2 = "310:1765530000:1:67896541:A:1:1:3:48616c6c6f";
    const QByteArray zvei = "300:1765530000:0:12345:2:";
    const QByteArray pocsag = "320:1765530000:2:1234567:1:";

    // As the rows show, an FMS or five-tone line sets answerOk whether or not its channel is on,
    // while a POCSAG or unknown line leaves it false.
    QTest::addRow("two FMS lines in one receive")
        << fms1 + "\r\n" + fms2 + "\r\n"
        << QByteArray("110") << QStringList{"4:" + fms1, "4:" + fms2} << true << "";
    QTest::addRow("FMS off") << fms1 + "\r\n" << QByteArray("100") << QStringList{} << true << "";
    QTest::addRow("five-tone") << zvei + "\r\n"
                               << QByteArray("110") << QStringList{"3:" + zvei} << true << "";
    QTest::addRow("five-tone off") << zvei + "\r\n"
                                   << QByteArray("010") << QStringList{} << true << "";
    QTest::addRow("POCSAG off") << pocsag + "\r\n"
                                << QByteArray("110") << QStringList{} << false << "";
    QTest::addRow("POCSAG on, bare LF")
        << pocsag + "\n"
        << QByteArray("001") << QStringList{"5:" + pocsag} << false << "";
    // A negative answer sets its error status and leaves answerOk false.
    QTest::addRow("negative answer") << QByteArray("101:001\r\n") << QByteArray("110")
                                     << QStringList{} << false << "Antwort 101:001  (Fehler)";
    QTest::addRow("positive answer") << QByteArray("100\r\n") << QByteArray("110") << QStringList{}
                                     << true << "Verbindung zu MONITORD OK";
    QTest::addRow("unknown line") << QByteArray("999 what\r\n") << QByteArray("111")
                                  << QStringList{} << false << "";
}

void TestServiceSession::receiveLoop()
{
    QFETCH(QByteArray, received);
    QFETCH(QByteArray, channels);
    QFETCH(QStringList, messages);
    QFETCH(bool, answerOk);
    QFETCH(QString, status);
    Scripted s;
    ConnectionSettings settings;
    settings.zveiEnabled = channels[0] == '1';
    settings.fmsEnabled = channels[1] == '1';
    settings.pocsagEnabled = channels[2] == '1';
    s.client.setSettings(settings);

    s.link.incoming = received;
    // The session was never connected, yet the receive loop still reads the link.
    s.client.receiveTick();
    QCOMPARE(s.view.messages, messages);
    QCOMPARE(s.client.answerOk(), answerOk);
    QCOMPARE(s.view.last("status"), status);
    // edRX has one writer: a line handed on is shown there by the
    // evaluator, every other line by the session.
    QCOMPARE(s.view.all("raw").size() + s.view.messages.size(), qsizetype(received.count('\n')));
    // Box polling is paused once around the batch of lines and resumed as the last step.
    QCOMPARE(s.view.events.count("box:pause"), 1);
    QCOMPARE(s.view.events.last(), QString("box:resume"));
    QVERIFY(s.view.running(ServiceTimer::Receive));
    // After handling lines, both the receive loop and the connection test run.
    QVERIFY(s.view.running(ServiceTimer::ConnectionTest));

    // A partial line changes nothing until its end arrives.
    RecordingView& view = s.view;
    view.events.clear();
    view.timers.clear();
    s.link.incoming = "310:1765530000:0:1234";
    s.client.receiveTick();
    // A partial line causes no event and touches no timer, not even the box pause.
    QVERIFY(view.events.isEmpty());
    QVERIFY(view.timers.isEmpty());
}

void TestServiceSession::tcpLogin_data()
{
    QTest::addColumn<int>("pieceSize");
    QTest::addColumn<bool>("packed");
    // As the row names say, pieceSize and packing change how the fake service writes its answers;
    // the login must come out the same each time.
    QTest::addRow("line by line") << 0 << false;
    QTest::addRow("answers packed") << 0 << true;
    QTest::addRow("byte by byte") << 1 << false;
    QTest::addRow("packed, pieces of 7") << 7 << true;
}

void TestServiceSession::tcpLogin()
{
    QFETCH(int, pieceSize);
    QFETCH(bool, packed);
    OverTcp t;
    t.service.setPieceSize(pieceSize);
    t.service.setPackAnswers(packed);
    QVERIFY(t.start());
    t.client.connect();
    QVERIFY(t.runUntil([&] { return t.established(); }));
    // The service received exactly "210" and one login.
    QCOMPARE(t.service.received(),
             (QList<QByteArray>{"210", "220:55736572:4C6A766F636C756B:0004"}));
    QCOMPARE(t.service.loggedInClients(), 1);
    // The list ends with the login's "100" answer.
    QCOMPARE(t.view.list, (QStringList{"monitord 0.9.4 READY", "111:1:monitord", "111:2:0.9.4",
                                       "111:3:0020", "111:5:", "111:0", "100"}));
    QVERIFY(t.view.all("status").contains(" Login OK"));
    QVERIFY(t.view.all("ask").isEmpty());
}

void TestServiceSession::tcpWrongCredentials()
{
    OverTcp t;
    t.service.setCredentials("User", "anderes");
    QVERIFY(t.start());
    t.client.connect();
    // The run waits until the session asks to end the program after the refused login.
    QVERIFY(t.runUntil([&] { return !t.view.all("ask").isEmpty(); }));
    QVERIFY(t.view.all("status").contains("Antwort 101:003  (Fehler)"));
    QVERIFY(!t.view.all("status").contains(" Login OK"));
    QCOMPARE(t.service.loggedInClients(), 0);
}

void TestServiceSession::tcpWrongTokenAndTestBeforeLogin()
{
    OverTcp t;
    ConnectionSettings s = t.client.settings();
    s.password = ""; // the session opens, no login is sent
    t.client.setSettings(s);
    QVERIFY(t.start());
    t.client.connect();
    // The run waits until only "210" has arrived and the sequence has stopped.
    QVERIFY(t.runUntil([&] {
        return t.service.received().size() == 1 && !t.view.running(ServiceTimer::Restart);
    }));
    // sendCommand works outside the sequence: a test before any login gets 101:001, a wrong token
    // gets 101:008, and the right login gets 100.
    QVERIFY(t.client.sendCommand("202"));
    QVERIFY(t.runUntil([&] { return t.view.last("status") == "Antwort 101:001  (Fehler)"; }));
    QVERIFY(t.client.sendCommand("220:55736572:4C6A766F636C756B:9999"));
    QVERIFY(t.runUntil([&] { return t.view.last("status") == "Antwort 101:008  (Fehler)"; }));
    QVERIFY(t.client.sendCommand("220:55736572:4C6A766F636C756B:0004"));
    QVERIFY(t.runUntil([&] { return t.view.last("status") == "Verbindung zu MONITORD OK"; }));
    QCOMPARE(t.service.loggedInClients(), 1);
    QCOMPARE(t.service.received().last(), QByteArray("220:55736572:4C6A766F636C756B:0004"));
}

void TestServiceSession::tcpMessagesOnlyAfterLogin()
{
    OverTcp t;
    QVERIFY(t.start());
    t.client.connect();
    QVERIFY(t.runUntil([&] { return t.service.connectionsAccepted() == 1; }));
    // push returns 0 before the login, so a line pushed then reaches no client, and the session
    // never sees it.
    QCOMPARE(t.service.push(FakeDecoderService::fmsLine(0, "12345678", '2', 0, 0)), 0);
    QVERIFY(t.runUntil([&] { return t.established(); }));
    ConnectionSettings s = t.client.settings();
    // The new settings take effect on the running session without a reconnect.
    s.pocsagEnabled = true;
    t.client.setSettings(s);

    const QByteArray fms1 = FakeDecoderService::fmsLine(0, "12345678", '2', 0, 0);
    const QByteArray fms2 = FakeDecoderService::fmsLine(1, "67896541", 'A', 1, 3, "Hallo");
    const QByteArray zvei = FakeDecoderService::fiveToneLine(2, "12345", 6, "Probe");
    const QByteArray pocsag = FakeDecoderService::pocsagLine(3, "1234567", 1);
    // Two FMS lines in one push, then one line per push, are handed on in push order.
    QCOMPARE(t.service.push({fms1, fms2}), 1);
    QCOMPARE(t.service.push(zvei), 1);
    QCOMPARE(t.service.push(pocsag), 1);
    QVERIFY(t.runUntil([&] { return t.view.messages.size() == 4; }));
    QCOMPARE(t.view.messages, (QStringList{"4:" + fms1, "4:" + fms2, "3:" + zvei, "5:" + pocsag}));
    QCOMPARE(fms1, QByteArray("310:1765530000:0:12345678:2:1:0:0"));
    // The five-tone builder writes its text as hex in the last field.
    QCOMPARE(zvei, QByteArray("300:1765530000:2:12345:6:50726f6265"));
    QCOMPARE(pocsag, QByteArray("320:1765530000:3:1234567:1:"));
}

void TestServiceSession::tcpConnectionRefused()
{
    OverTcp t;
    QVERIFY(t.start());
    // The service stops before the connect, so the first attempt is refused with the socket's
    // reason.
    t.service.stop();
    t.client.connect();
    t.client.restartTick();
    QVERIFY(t.view.last("hint").startsWith("  Keine Verbindung zu 127.0.0.1: "));
    QVERIFY(!t.view.all("hint").join('|').contains("erfolgreich"));
    QVERIFY(!t.view.buttonsConnected);
    QVERIFY(t.view.running(ServiceTimer::Restart));
}

void TestServiceSession::tcpServiceDropsAndSessionComesBack()
{
    OverTcp t;
    QVERIFY(t.start());
    t.client.connect();
    QVERIFY(t.runUntil([&] { return t.established(); }));
    // No receive tick runs after the drop, so only the connection test can notice it.
    t.service.dropClients();
    QTRY_VERIFY_WITH_TIMEOUT(t.link.closedByPeer(), rufana::test::kRealTimeWaitMs);
    // Fifty test ticks from the count of 550 cover both the "202" send and the check after it.
    for (int tick = 550; tick < 600; ++tick)
        t.client.testTick();
    QCOMPARE(t.view.last("status"), QString("Verbindung unterbrochen"));
    QVERIFY(t.view.running(ServiceTimer::Restart));
    t.view.events.clear();
    QVERIFY(t.runUntil([&] { return t.established(); }));
    // The session came back on a second connection and logged in there.
    QCOMPARE(t.service.connectionsAccepted(), 2);
    QCOMPARE(t.service.loggedInClients(), 1);
}

QTEST_GUILESS_MAIN(TestServiceSession)
#include "tst_servicesession.moc"
