// The real program ended by a signal, as `systemctl stop`, a logout or
// Ctrl+C end it: it ends by itself, nothing asked, with the day log's end
// entry written once and ini.dat complete.
#include "support/TestSupport.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace rufana::test;

namespace {

QByteArray dayLog(const QTemporaryDir& dir)
{
    const QStringList logs = QDir(dir.filePath("AW")).entryList({"AW*.TXT"}, QDir::Files);
    return logs.isEmpty() ? QByteArray() : readAll(dir.filePath("AW/" + logs.first()));
}

} // namespace

class TestEndSignal : public QObject
{
    Q_OBJECT
private slots:
    void signalEndsCleanly_data();
    void signalEndsCleanly();
};

void TestEndSignal::signalEndsCleanly_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addRow("SIGTERM") << int(SIGTERM);
    QTest::addRow("SIGINT") << int(SIGINT);
}

void TestEndSignal::signalEndsCleanly()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::MergedChannels);
    station.start(qEnvironmentVariable("RUFANA_BIN") + "/rufana", {"--station-dir", dir.path()});
    QVERIFY(station.waitForStarted(10000));

    // Running once the start entry is in the day log.
    QDeadlineTimer started(60000);
    while (!dayLog(dir).contains(" - Programmstart") && !started.hasExpired())
        QTest::qWait(50);
    QVERIFY2(dayLog(dir).contains(" - Programmstart"), station.readAll().constData());

    ::kill(static_cast<pid_t>(station.processId()), signalNumber);
    // The decoder service's two script waits and the information window's
    // ticks, about 7 s; the limit is only for a station that never ends.
    QVERIFY(station.waitForFinished(60000));
    QCOMPARE(station.exitStatus(), QProcess::NormalExit);
    QCOMPARE(station.exitCode(), 0);

    QCOMPARE(dayLog(dir).count(" - Programm manuell beendet\r\n"), 1);
    const QList<QByteArray> ini = readAll(dir.filePath("INIsound/ini.dat")).split('\n');
    QCOMPARE(ini.size(), 52); // header, fifty lines, the final line end
    QVERIFY2(ini[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert "), ini[0].constData());
    QVERIFY(ini.last().isEmpty());
}

QTEST_GUILESS_MAIN(TestEndSignal)
#include "tst_endsignal.moc"
