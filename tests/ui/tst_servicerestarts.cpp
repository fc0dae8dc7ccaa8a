// The decoder service killed and started again a hundred times under the
// whole running station (offscreen, its timers at their own pace): at random
// moments, while idle, during the login and in the middle of a burst,
// sometimes inside a line. Each time the station must be logged in again
// within 5 s of the service's return, and its logs must hold every line the
// service sent after a login exactly once, and no other message line.
//
// The service is the test double on a thread of its own, stopped and started
// on one port. A kill is what the station sees of a killed service process:
// what the service had written still arrives, possibly ending inside a line,
// then the connection closes, and connections are refused until the service
// listens again. The double rather than the real rufana-decoder, because it
// knows exactly which lines it had written when it was killed, can be killed
// between two given lines or inside one, and comes back in milliseconds where
// a new process would take a hundred starts' time on a loaded machine.
//
// The schedule is random but reproducible: RUFANA_RESTART_SEED sets its seed,
// which the test prints.
#include "ServiceBurst.h"
#include "ui/StationRig.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <random>

using namespace rufana;
using test::FakeDecoderService;

namespace {

constexpr int kRestarts = 100;
constexpr qint64 kReloginLimitMs = 5000;
// Short, so that a hundred restarts take minutes; random, so that the kills
// land anywhere in the station's login, receive loop and burst handling.
constexpr int kMaxDownMs = 800;
constexpr int kMaxUpMs = 1000;
constexpr int kMaxBurstLines = 2500;
// A burst goes out in chunks whenever the connection has taken the last one,
// so it runs as fast as the station reads and the kill finds little waiting
// in the service.
constexpr int kChunkLines = 25;
constexpr int kChunkIntervalMs = 1;
const QString kLoginOk = QStringLiteral(" Login OK");
const QString kEstablished = QStringLiteral("Verbindung zu MONOTORD hergestellt");

// The service double on its own thread, as a service in its own process
// would be: its writes never wait for the station's event loop. Every call
// runs on that thread and returns when done.
class ServiceThread
{
public:
    explicit ServiceThread(const QElapsedTimer& clock) : m_clock(clock)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        // Made on its thread, so that its server and sockets live there too.
        run([this] {
            m_service = new FakeDecoderService;
            m_pacer = new QTimer(m_service);
            m_pacer->setInterval(kChunkIntervalMs);
            QObject::connect(m_pacer, &QTimer::timeout, m_service, [this] { writeChunk(); });
            QObject::connect(m_service, &FakeDecoderService::loggedIn, m_service,
                             [this] { m_logins.append(m_clock.elapsed()); });
        });
    }
    ~ServiceThread()
    {
        run([this] { delete m_service; });
        m_thread.quit();
        m_thread.wait();
    }
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    template <typename F> void run(F f)
    {
        QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection);
    }
    bool listen(quint16 port)
    {
        bool ok = false;
        run([&] { ok = m_service->start(port); });
        return ok;
    }
    quint16 port()
    {
        quint16 p = 0;
        run([&] { p = m_service->port(); });
        return p;
    }
    int accepted()
    {
        int n = 0;
        run([&] { n = m_service->connectionsAccepted(); });
        return n;
    }
    // When each login was accepted, on the test's clock.
    QList<qint64> logins()
    {
        QList<qint64> out;
        run([&] { out = m_logins; });
        return out;
    }
    void startBurst(int lines)
    {
        run([&] {
            m_left = lines;
            m_pacer->start();
        });
    }
    // Ends the burst and every connection, after the first half of the next
    // line when `insideLine`.
    void kill(bool insideLine)
    {
        run([&] {
            m_pacer->stop();
            m_left = 0;
            if (insideLine) {
                const QByteArray next = test::burstLine(m_next);
                m_service->pushBytes(next.left(next.size() / 2));
                // Never sent whole: its serial must not be logged.
                ++m_next;
            }
            m_service->stop();
        });
    }
    // The serials of every line written whole, in order.
    QList<int> sent()
    {
        QList<int> out;
        run([&] { out = m_sent; });
        return out;
    }

private:
    void writeChunk()
    {
        if (m_left == 0) {
            m_pacer->stop();
            return;
        }
        if (!m_service->allWritten())
            return;
        const int count = std::min(kChunkLines, m_left);
        QList<QByteArray> lines;
        for (int i = 0; i < count; ++i)
            lines.append(test::burstLine(m_next + i));
        if (m_service->push(lines) == 0)
            return;
        for (int i = 0; i < count; ++i)
            m_sent.append(m_next + i);
        m_next += count;
        m_left -= count;
    }

    const QElapsedTimer& m_clock;
    QThread m_thread;
    QObject m_context; // runs the calls on the thread
    FakeDecoderService* m_service = nullptr;
    QTimer* m_pacer = nullptr;
    QList<qint64> m_logins;
    QList<int> m_sent;
    int m_next = 0;
    int m_left = 0;
};

template <typename Condition> bool waitFor(Condition done, int limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs)
        QTest::qWait(5);
    return done();
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QString figures(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? QString()
                            : QStringLiteral("min %1 ms, median %2 ms, max %3 ms")
                                  .arg(values.first())
                                  .arg(median(values))
                                  .arg(values.last());
}

// What is wrong about the serials of `sent` on `channel` (-1: every
// channel) in `log`: missing, logged twice, or logged without being sent.
QStringList mismatches(const test::BurstLog& log, const QList<int>& sent, int channel)
{
    QHash<int, int> logged;
    for (const int serial : log.serials)
        ++logged[serial];
    QStringList out;
    QHash<int, int> expected;
    for (const int serial : sent) {
        if (channel < 0 || test::burstChannel(serial) == channel)
            expected[serial] = 1;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (logged.value(it.key()) != 1)
            out.append(
                QStringLiteral("%1 logged %2 times").arg(it.key()).arg(logged.value(it.key())));
    }
    for (auto it = logged.cbegin(); it != logged.cend(); ++it) {
        if (!expected.contains(it.key()))
            out.append(QStringLiteral("%1 logged but never sent whole").arg(it.key()));
    }
    std::sort(out.begin(), out.end());
    return out.mid(0, 20);
}

} // namespace

class TestServiceRestarts : public QObject
{
    Q_OBJECT
private slots:
    void everyRestartLogsInAgainAndLosesNothing();
};

void TestServiceRestarts::everyRestartLogsInAgainAndLosesNothing()
{
    const unsigned seed = qEnvironmentVariableIsSet("RUFANA_RESTART_SEED")
                              ? qEnvironmentVariable("RUFANA_RESTART_SEED").toUInt()
                              : 20261212U;
    qInfo("seed %u (RUFANA_RESTART_SEED)", seed);
    std::mt19937 random(seed);
    const auto chance = [&random](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    const auto upTo = [&random](int most) {
        return std::uniform_int_distribution<int>(0, most)(random);
    };

    QElapsedTimer clock;
    clock.start();
    ServiceThread service(clock);
    QVERIFY(service.listen(0));
    const quint16 port = service.port();

    test::StationRig rig;
    QDir(rig.dir.path()).mkpath("INIsound");
    QVERIFY(test::writeAll(rig.file("INIsound/telnet.ini"), FakeDecoderService::telnetIni(port)));
    rig.station->start();
    // From " Login OK" on, the sequence's next step settles the login and
    // starts its step count afresh.
    const auto settling = [&] {
        const QString status = test::formsOf(*rig.station).text("frmaw", "lblInfo");
        return status == kLoginOk || status == kEstablished;
    };

    QList<qint64> restartToLogin;
    QList<qint64> killToLogin;
    // The first login follows the station's start, not a restart.
    qint64 restartedAt = -1;
    qint64 killedAt = -1;
    // A kill before the station has the answer to its login leaves the
    // sequence's step count where it was, and the sequence gives up after
    // ten steps; so such kills never follow each other.
    bool lastKillEarly = true;
    int restarts = 0;
    const auto restart = [&](int downMs) {
        killedAt = clock.elapsed();
        QTest::qWait(downMs);
        const bool listening = service.listen(port);
        restartedAt = clock.elapsed();
        ++restarts;
        if (restarts % 25 == 0)
            qInfo("%d restarts after %lld s", restarts,
                  static_cast<long long>(clock.elapsed() / 1000));
        return listening;
    };
    for (;;) {
        const qsizetype loginsBefore = service.logins().size();
        // Sometimes the service dies again while the station logs in.
        if (restarts < kRestarts && !lastKillEarly && chance(15)) {
            const int accepted = service.accepted();
            QVERIFY2(waitFor([&] { return service.accepted() > accepted; }, test::kRealTimeWaitMs),
                     "the station did not connect again");
            QTest::qWait(upTo(300));
            if (service.logins().size() == loginsBefore) {
                service.kill(false);
                QVERIFY(restart(upTo(300)));
                lastKillEarly = true;
                continue;
            }
        }
        QVERIFY2(
            waitFor([&] { return service.logins().size() > loginsBefore; }, test::kRealTimeWaitMs),
            qPrintable(QStringLiteral("no login after restart %1").arg(restarts)));
        const qint64 loggedInAt = service.logins().last();
        if (restartedAt >= 0) {
            restartToLogin.append(loggedInAt - restartedAt);
            killToLogin.append(loggedInAt - killedAt);
        }
        if (restarts == kRestarts)
            break;

        const bool burst = chance(65);
        const bool burstAtLogin = burst && chance(50);
        const bool early = !lastKillEarly && chance(40);
        if (burstAtLogin)
            service.startBurst(upTo(kMaxBurstLines));
        if (!early) {
            QVERIFY2(waitFor(settling, test::kRealTimeWaitMs),
                     qPrintable(test::formsOf(*rig.station).text("frmaw", "lblInfo")));
        }
        if (burst && !burstAtLogin)
            service.startBurst(upTo(kMaxBurstLines));
        QTest::qWait(upTo(kMaxUpMs));
        service.kill(burst && chance(50));
        lastKillEarly = early;
        QVERIFY(restart(upTo(kMaxDownMs)));
    }
    qInfo("%d restarts, %lld logins; from the service's return to the login: %s; from the kill: %s",
          restarts, static_cast<long long>(service.logins().size()),
          qPrintable(figures(restartToLogin)), qPrintable(figures(killToLogin)));

    // The station works off what reached it before the last kill.
    const QList<int> sent = service.sent();
    const QString dayLog = QStringLiteral("AW/AW261212.TXT");
    const auto logged = [&] { return test::readBurstLog(rig.bytes(dayLog)).serials.size(); };
    QVERIFY2(waitFor([&] { return logged() >= sent.size(); }, 6 * test::kRealTimeWaitMs),
             qPrintable(QStringLiteral("%1 of %2 lines logged").arg(logged()).arg(sent.size())));
    qInfo("%lld lines sent after logins, in %lld s", static_cast<long long>(sent.size()),
          static_cast<long long>(clock.elapsed() / 1000));

    const qint64 slowest = *std::max_element(restartToLogin.begin(), restartToLogin.end());
    QVERIFY2(slowest <= kReloginLimitMs, qPrintable(figures(restartToLogin)));
    const test::BurstLog all = test::readBurstLog(rig.bytes(dayLog));
    QVERIFY(!all.halfLine);
    QCOMPARE(mismatches(all, sent, -1), QStringList{});
    for (const QByteArray& line : all.other)
        QVERIFY2(test::isStartEntry(line), line.constData());
    for (int channel = 0; channel < test::kBurstChannels; ++channel) {
        const test::BurstLog own =
            test::readBurstLog(rig.bytes(QStringLiteral("AW/FK/AW261212.SK%1").arg(channel)));
        QVERIFY(!own.halfLine);
        QVERIFY(own.other.isEmpty());
        QCOMPARE(mismatches(own, sent, channel), QStringList{});
    }
}

QTEST_MAIN(TestServiceRestarts)
#include "tst_servicerestarts.moc"
