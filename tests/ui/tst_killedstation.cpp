// The real program killed with SIGKILL (no handler runs, nothing is flushed
// on the way out) in the middle of a burst of 20,000 decoder-service lines,
// early, half-way and late: every log on disk holds whole lines only, each
// ended by CR LF and read back as the line the station wrote, with no line
// missing before the last one; and ini.dat is complete and reads without a
// repair.
#include "ServiceBurst.h"
#include "settings/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace rufana;
using test::FakeDecoderService;

namespace {

constexpr int kBurstLines = 20000;
// The station's start-up with its service-script waits; the limit is only
// for a station that never logs in.
constexpr int kStartLimitMs = 60000;

QString dayLogPath(const QTemporaryDir& dir)
{
    const QStringList logs = QDir(dir.filePath("AW")).entryList({"AW*.TXT"}, QDir::Files);
    return logs.isEmpty() ? QString() : dir.filePath("AW/" + logs.first());
}

QByteArray dayLog(const QTemporaryDir& dir)
{
    const QString path = dayLogPath(dir);
    return path.isEmpty() ? QByteArray() : test::readAll(path);
}

// The burst's serials below `end` on `channel` (-1: on every channel).
QList<int> serialsBelow(int end, int channel)
{
    QList<int> out;
    for (int serial = 0; serial < end; ++serial) {
        if (channel < 0 || test::burstChannel(serial) == channel)
            out.append(serial);
    }
    return out;
}

} // namespace

class TestKilledStation : public QObject
{
    Q_OBJECT
private slots:
    void killedDuringABurst_data();
    void killedDuringABurst();
};

void TestKilledStation::killedDuringABurst_data()
{
    QTest::addColumn<int>("killAfter"); // lines in the day log
    QTest::addRow("early") << 200;
    QTest::addRow("half-way") << kBurstLines / 2;
    QTest::addRow("late") << kBurstLines * 9 / 10;
}

void TestKilledStation::killedDuringABurst()
{
    QFETCH(int, killAfter);
    FakeDecoderService service;
    QVERIFY(service.start());
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("INIsound");
    QVERIFY(test::writeAll(dir.filePath("INIsound/telnet.ini"),
                           FakeDecoderService::telnetIni(service.port())));

    QProcess station;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    station.setProcessEnvironment(env);
    station.setProcessChannelMode(QProcess::MergedChannels);
    station.start(test::binDir() + "/rufana", {"--station-dir", dir.path()});
    QVERIFY(station.waitForStarted(test::kRealTimeWaitMs));
    QTRY_VERIFY2_WITH_TIMEOUT(service.loggedInClients() == 1, station.readAll().constData(),
                              kStartLimitMs);

    QList<QByteArray> burst;
    for (int serial = 0; serial < kBurstLines; ++serial)
        burst.append(test::burstLine(serial));
    QCOMPARE(service.push(burst), 1);
    QElapsedTimer waited;
    waited.start();
    while (dayLog(dir).count('\n') < killAfter && waited.elapsed() < 6 * test::kRealTimeWaitMs)
        QTest::qWait(2);
    ::kill(static_cast<pid_t>(station.processId()), SIGKILL);
    QVERIFY(station.waitForFinished(test::kRealTimeWaitMs));
    QCOMPARE(station.exitStatus(), QProcess::CrashExit);

    // The day log: whole lines, the burst's from its first line on without a
    // gap, and the kill came before its end.
    const test::BurstLog all = test::readBurstLog(dayLog(dir));
    QVERIFY(!all.halfLine);
    for (const QByteArray& line : all.other)
        QVERIFY2(test::isStartEntry(line), line.constData());
    const int logged = int(all.serials.size());
    qInfo("killed with %d of %d lines in the day log", logged, kBurstLines);
    // The wait above counted the log's own entries (the start lines) too, so
    // the kill may come that many burst lines before killAfter.
    QVERIFY2(logged + all.other.size() >= killAfter && logged < kBurstLines,
             qPrintable(QString::number(logged)));
    QCOMPARE(all.serials, serialsBelow(logged, -1));

    // A channel's own log is written just before the day log: it may hold
    // the one line more that the kill kept from the day log.
    const QString stem = QFileInfo(dayLogPath(dir)).completeBaseName();
    for (int channel = 0; channel < test::kBurstChannels; ++channel) {
        const test::BurstLog own = test::readBurstLog(
            test::readAll(dir.filePath(QStringLiteral("AW/FK/%1.SK%2").arg(stem).arg(channel))));
        QVERIFY(!own.halfLine);
        QVERIFY(own.other.isEmpty());
        QVERIFY2(own.serials == serialsBelow(logged, channel) ||
                     own.serials == serialsBelow(logged + 1, channel),
                 qPrintable(QStringLiteral("channel %1: %2 lines, the day log %3")
                                .arg(channel)
                                .arg(own.serials.size())
                                .arg(logged)));
    }

    const QByteArray ini = test::readAll(dir.filePath("INIsound/ini.dat"));
    const QList<QByteArray> iniLines = ini.split('\n');
    QCOMPARE(iniLines.size(), 52); // header, fifty lines, the final line end
    QVERIFY(iniLines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < iniLines.size(); ++i)
        QVERIFY2(iniLines[i].endsWith('\r'), iniLines[i].constData());
    QVERIFY2(ini.startsWith("ini.dat zu Rufana.EXE, "), iniLines[0].constData());
    const IniLoad read = readIni(std::string_view(ini.constData(), std::size_t(ini.size())));
    QVERIFY2(read.error.empty(), read.error.c_str());
    QVERIFY2(read.repairs.empty(), describeRepairs(read.repairs).c_str());
}

QTEST_GUILESS_MAIN(TestKilledStation)
#include "tst_killedstation.moc"
