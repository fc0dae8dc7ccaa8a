// The real rufana-decoder stopped under the whole running station (offscreen,
// its timers at their own pace) and started again on the same port after an
// outage longer than the station's ten reconnection steps: a receiver PC
// that reboots, a service restarted with a start delay. The station must be
// logged in again within 10 s of the service's return, however long it was
// away, and say that it gave up only once.
#include "app/ServiceControl.h"
#include "decoderservice/DecoderProcess.h"
#include "support/FakeDecoderService.h"
#include "ui/StationRig.h"

#include <QDir>
#include <QElapsedTimer>

using namespace rufana;

namespace {

constexpr qint64 kReloginLimitMs = 10000;

// Runs the event loop (the station's timers) until the decoder has printed
// `text`; how long it took, or -1.
qint64 waitForPrinted(test::DecoderProcess& decoder, const QByteArray& text, qint64 limitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < limitMs) {
        decoder.err += decoder.process.readAllStandardError();
        if (decoder.err.contains(text))
            return waited.elapsed();
        QTest::qWait(20);
    }
    return -1;
}

} // namespace

class TestServiceOutage : public QObject
{
    Q_OBJECT
private slots:
    void loggedInAgainSoonAfterTheReturn_data();
    void loggedInAgainSoonAfterTheReturn();
};

void TestServiceOutage::loggedInAgainSoonAfterTheReturn_data()
{
    QTest::addColumn<int>("awayS");
    QTest::addRow("15 s") << 15;
    QTest::addRow("2 min") << 120;
}

void TestServiceOutage::loggedInAgainSoonAfterTheReturn()
{
    QFETCH(int, awayS);
    test::StationRig rig;
    test::DecoderProcess decoder;
    const quint16 port = test::freePort();
    QVERIFY(decoder.start({"--stdin"}, {}, port));
    QDir(rig.dir.path()).mkpath("INIsound");
    QVERIFY(
        test::writeAll(rig.file("INIsound/telnet.ini"), test::FakeDecoderService::telnetIni(port)));
    rig.station->start();
    QVERIFY2(waitForPrinted(decoder, "logged in", test::kRealTimeWaitMs) >= 0,
             decoder.err.constData());
    // Gone after the login is settled: the loss of a working session.
    QTRY_COMPARE_WITH_TIMEOUT(test::formsOf(*rig.station).text("frmaw", "lblInfo"),
                              QString("Verbindung zu MONOTORD hergestellt"), test::kRealTimeWaitMs);
    decoder.stop();
    QElapsedTimer away;
    away.start();
    // The station's timers go on while the service is away.
    while (away.elapsed() < awayS * 1000)
        QTest::qWait(50);

    QVERIFY(decoder.start({"--stdin"}, {}, port));
    const qint64 reloginMs = waitForPrinted(decoder, "logged in", 3 * kReloginLimitMs);
    qInfo("away %d s: logged in again %lld ms after the service's return", awayS, reloginMs);
    ServiceControl& client = rig.station->service();
    QVERIFY2(reloginMs >= 0,
             qPrintable(QStringLiteral("status \"%1\", tmrneustart %2, tmrOK %3\n")
                            .arg(test::formsOf(*rig.station).text("frmaw", "lblInfo"))
                            .arg(client.tmrneustart().isActive() ? "on" : "off")
                            .arg(client.tmrOK().isActive() ? "on" : "off") +
                        QString::fromLocal8Bit(decoder.err)));
    QVERIFY2(reloginMs <= kReloginLimitMs, qPrintable(QString::number(reloginMs)));
    QTRY_COMPARE_WITH_TIMEOUT(test::formsOf(*rig.station).text("frmaw", "lblInfo"),
                              QString("Verbindung zu MONOTORD hergestellt"), test::kRealTimeWaitMs);
    QCOMPARE(rig.station->lbRX()->stringList().count("  Verbindung nicht möglich, Abbruch!"), 1);
}

QTEST_MAIN(TestServiceOutage)
#include "tst_serviceoutage.moc"
