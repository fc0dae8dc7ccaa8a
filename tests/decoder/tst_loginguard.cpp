// How wrong logins are slowed per address and how what never logs in
// reaches the log, on a clock the test sets.
#include "decoder/LoginGuard.h"

#include <QTest>

using namespace rufana::decoder;

Q_DECLARE_METATYPE(std::vector<std::int64_t>)

class TestLoginGuard : public QObject
{
    Q_OBJECT
private slots:
    void refusalsAreSlowed_data();
    void refusalsAreSlowed();
    void otherAddressesAndRightLoginsAreNotHeldUp();
    void quietAddressIsForgotten();
    void summary_data();
    void summary();
};

void TestLoginGuard::refusalsAreSlowed_data()
{
    // Refusals from one address at the given times, and the moment each
    // answer may go out.
    QTest::addColumn<std::vector<std::int64_t>>("at");
    QTest::addColumn<std::vector<std::int64_t>>("answer");
    QTest::addRow("doubling per refusal") << std::vector<std::int64_t>{0, 1000, 3000, 7000}
                                          << std::vector<std::int64_t>{1000, 3000, 7000, 15000};
    // Parallel connections all refused at once: each waits behind the one
    // before, so they buy no extra guesses.
    QTest::addRow("parallel connections queue")
        << std::vector<std::int64_t>{0, 0, 0, 0}
        << std::vector<std::int64_t>{1000, 3000, 7000, 15000};
    QTest::addRow("never beyond the maximum")
        << std::vector<std::int64_t>{0, 0, 0, 0, 0, 0, 0}
        << std::vector<std::int64_t>{1000, 3000, 7000, 15000, 23000, 31000, 39000};
}

void TestLoginGuard::refusalsAreSlowed()
{
    QFETCH(std::vector<std::int64_t>, at);
    QFETCH(std::vector<std::int64_t>, answer);
    LoginThrottle throttle(LoginThrottle::Limits{1000, 8000, 600000});
    for (std::size_t i = 0; i < at.size(); ++i) {
        QCOMPARE(throttle.refused("192.0.2.7", at[i]), answer[i]);
        QCOMPARE(throttle.checkAt("192.0.2.7", at[i]), answer[i]);
    }
}

void TestLoginGuard::otherAddressesAndRightLoginsAreNotHeldUp()
{
    LoginThrottle throttle;
    QCOMPARE(throttle.checkAt("192.0.2.7", 500), std::int64_t{500});
    for (int i = 0; i < 5; ++i)
        throttle.refused("192.0.2.7", 0);
    QVERIFY(throttle.checkAt("192.0.2.7", 500) > 500);
    QCOMPARE(throttle.checkAt("192.0.2.8", 500), std::int64_t{500});
    QCOMPARE(throttle.checkAt("::1", 500), std::int64_t{500});
}

void TestLoginGuard::quietAddressIsForgotten()
{
    LoginThrottle throttle(LoginThrottle::Limits{1000, 30000, 60000});
    for (int i = 0; i < 4; ++i)
        throttle.refused("192.0.2.7", 0); // answers at 1, 3, 7 and 15 s
    // Quiet for longer than the forget time: the next refusal counts as the
    // first again.
    QCOMPARE(throttle.refused("192.0.2.7", 100000), std::int64_t{101000});
}

void TestLoginGuard::summary_data()
{
    QTest::addColumn<int>("events");
    QTest::addColumn<QStringList>("atOnce");
    QTest::addColumn<QStringList>("later");
    QTest::addRow("one refusal") << 1 << QStringList{"refused login from 192.0.2.7"}
                                 << QStringList{};
    QTest::addRow("a burst") << 2000 << QStringList{"refused login from 192.0.2.7"}
                             << QStringList{
                                    "2000 refused logins from 192.0.2.7 in the last minute"};
}

// However many refusals come, the log gets one line at once and one line for
// the minute.
void TestLoginGuard::summary()
{
    QFETCH(int, events);
    QFETCH(QStringList, atOnce);
    QFETCH(QStringList, later);
    EventSummary summary;
    QStringList logged;
    for (int i = 0; i < events; ++i) {
        const std::string line =
            summary.add(EventSummary::Kind::RefusedLogin, "192.0.2.7", 1000 + i / 100);
        if (!line.empty())
            logged << QString::fromStdString(line);
    }
    QCOMPARE(logged, atOnce);
    QVERIFY(summary.due(60999).empty());
    QStringList due;
    for (const std::string& line : summary.due(61000))
        due << QString::fromStdString(line);
    QCOMPARE(due, later);
    // The next refusal starts a new minute and is told at once again.
    QCOMPARE(summary.add(EventSummary::Kind::RefusedLogin, "192.0.2.7", 61001),
             std::string("refused login from 192.0.2.7"));
}

QTEST_GUILESS_MAIN(TestLoginGuard)
#include "tst_loginguard.moc"
