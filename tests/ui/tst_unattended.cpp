// The real program offscreen, as a station runs with nobody at the desk:
// a damaged ini.dat at the start, messages that nobody closes, a log
// directory it can no longer write. It must still log in to the decoder
// service, take remote requests, and end on a remote "Ende" or SIGTERM
// within seconds, with what the messages said kept in the day log (or on
// stderr when the log cannot be written).
#include "settings/IniFile.h"
#include "support/FakeDecoderService.h"
#include "support/PrivateMounts.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using namespace rufana;
using namespace rufana::test;

namespace {

// The end's own course: the decoder service's two script waits and the
// information window's ticks, about 7 s. A station that waits for a click
// never ends; the limit leaves room for a loaded machine.
constexpr int kEndLimitMs = 30000;
const QByteArray kClosedUnread = "Meldung ohne Best\xe4tigung geschlossen: ";

struct StationProcess
{
    QTemporaryDir dir;
    QProcess process;
    QByteArray output;

    QString file(const QString& rel) const { return dir.filePath(rel); }
    QByteArray dayLog() const
    {
        const QStringList logs = QDir(file("AW")).entryList({"AW*.TXT"}, QDir::Files);
        return logs.isEmpty() ? QByteArray() : readAll(file("AW/" + logs.first()));
    }
    void writeTelnetIni(quint16 port)
    {
        QDir(dir.path()).mkpath("INIsound");
        writeAll(file("INIsound/telnet.ini"), FakeDecoderService::telnetIni(port));
    }
    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // No sound server: a transmission opens the message that says so.
        env.insert("PULSE_SERVER", "unix:" + file("no-server"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(qEnvironmentVariable("RUFANA_BIN") + "/rufana",
                      {"--station-dir", dir.path()});
        return process.waitForStarted(10000);
    }
    // Runs the test's own event loop (a service double may live in it) until
    // `done`.
    template <typename Done> bool waitFor(Done done, int limitMs = kRealTimeWaitMs * 3)
    {
        QDeadlineTimer deadline(limitMs);
        while (!done() && !deadline.hasExpired()) {
            output += process.readAll();
            QTest::qWait(20);
        }
        output += process.readAll();
        return done();
    }
    bool running()
    {
        return waitFor([this] { return dayLog().contains(" - Programmstart"); });
    }
    // A request file as another program leaves it; the station takes one
    // line per tick.
    void request(const QByteArray& lines) { writeAll(file("ra-tx.dat"), lines); }
    // How long the station took to end, or -1 when it did not within the
    // limit (it is then killed).
    qint64 endsWithin()
    {
        QElapsedTimer ending;
        ending.start();
        if (!waitFor([this] { return process.state() == QProcess::NotRunning; }, kEndLimitMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        return ending.elapsed();
    }
    ~StationProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

// ini.dat as the station writes it, with the value part of some lines
// replaced by what no reader takes.
QByteArray damagedIni(const QList<int>& lines)
{
    QList<QByteArray> rows =
        QByteArray::fromStdString(defaultIniFile({2026, 12, 12, 8, 0, 0})).split('\n');
    for (const int n : lines)
        rows[n] = "\x01#?garbage*\xff!!\r";
    return rows.join('\n');
}

} // namespace

class TestUnattended : public QObject
{
    Q_OBJECT
public:
    explicit TestUnattended(QString noNamespace) : m_noNamespace(std::move(noNamespace)) {}

private slots:
    void damagedIniStillLogsInAndEndsRemotely();
    void networkNoticesDoNotHoldTheStation();
    void openMessagesDoNotHoldTheEnd_data();
    void openMessagesDoNotHoldTheEnd();

private:
    QString m_noNamespace;
};

void TestUnattended::damagedIniStillLogsInAndEndsRemotely()
{
    FakeDecoderService service;
    QVERIFY(service.start());
    StationProcess station;
    station.writeTelnetIni(service.port());
    QVERIFY(writeAll(station.file("INIsound/ini.dat"), damagedIni({20, 33})));
    QVERIFY(station.start());

    QVERIFY2(station.waitFor([&] { return service.loggedInClients() == 1; }),
             station.output.constData());
    // The notice is in the day log as well.
    const QByteArray log = station.dayLog();
    QVERIFY2(log.contains(" - Rufana Hinweis: Die Datei INIsound/ini.dat ist unvollst\xe4ndig oder "
                          "fehlerhaft. Nicht lesbare Zeilen: 20, 33"),
             log.constData());

    station.request("Ende\r\n");
    const qint64 endMs = station.endsWithin();
    qInfo("ended %lld ms after the request", endMs);
    QVERIFY2(endMs >= 0, station.output.constData());
    QCOMPARE(station.process.exitCode(), 0);
    QCOMPARE(station.dayLog().count(" - Programm manuell beendet\r\n"), 1);
    // The notice was never closed: the end keeps it.
    QVERIFY(
        station.dayLog().contains(kClosedUnread + "Rufana Hinweis: Die Datei INIsound/ini.dat"));
}

// The alarm network's notices at the start (a setting it cannot take, a
// password file others may read) and a broker that is not there: the
// station still logs in to the decoder service and ends on a remote "Ende".
void TestUnattended::networkNoticesDoNotHoldTheStation()
{
    FakeDecoderService service;
    QVERIFY(service.start());
    StationProcess station;
    station.writeTelnetIni(service.port());
    const QString platformIni = station.file("INIsound/platform.ini");
    QVERIFY(writeAll(platformIni, "mqtt_broker=mqtt://127.0.0.1:1\r\nmqtt_user=wache\r\n"
                                  "mqtt_password=geheim\r\nmqtt_station=Wache\r\n"
                                  "mqtt_receivers=*\r\nmqtt_duplicate_window_s=bald\r\n"));
    QVERIFY(QFile::setPermissions(platformIni, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(station.start());

    QVERIFY2(station.waitFor([&] { return service.loggedInClients() == 1; }),
             station.output.constData());
    QVERIFY2(station.waitFor([&] {
        const QByteArray log = station.dayLog();
        return log.contains("mqtt_duplicate_window_s") && log.contains("chmod 600") &&
               log.contains("MQTT-Broker nicht erreichbar");
    }),
             station.dayLog().constData());
    QVERIFY(!station.dayLog().contains("geheim"));

    station.request("Ende\r\n");
    const qint64 endMs = station.endsWithin();
    QVERIFY2(endMs >= 0, station.output.constData());
    QCOMPARE(station.process.exitCode(), 0);
    QVERIFY(!station.output.contains("geheim"));
}

void TestUnattended::openMessagesDoNotHoldTheEnd_data()
{
    QTest::addColumn<QByteArray>("requests");
    QTest::addColumn<bool>("readOnlyLog");
    // What the message nobody closed said, as the end keeps it.
    QTest::addColumn<QByteArray>("kept");
    // A transmission without a sound server, then "Ende" in the same file.
    QTest::addRow("no sound output, Ende")
        << QByteArray("$R1tK12345\r\nEnde\r\n") << false << QByteArray("Rufana Hinweis: ");
    QTest::addRow("refused request, Ende")
        << QByteArray("$R1tK1234\r\nEnde\r\n") << false
        << QByteArray("Rufana Hinweis: Fernauftrag aus ra-tx.dat abgewiesen, nichts gesendet:");
    // A line for the evaluator that the log directory no longer takes, then
    // a service manager's stop.
    QTest::addRow("read-only log, SIGTERM")
        << QByteArray("$R1tK12345\r\n") << true
        << QByteArray("Rufana Hinweis: Die Alarmzeile konnte nicht gespeichert werden:");
}

void TestUnattended::openMessagesDoNotHoldTheEnd()
{
    QFETCH(QByteArray, requests);
    QFETCH(bool, readOnlyLog);
    QFETCH(QByteArray, kept);
    StationProcess station;
    if (readOnlyLog) {
        if (!m_noNamespace.isEmpty())
            QSKIP(qPrintable("no file system of its own can be mounted: " + m_noNamespace));
        QDir(station.dir.path()).mkpath("AW");
        const QString mounted = mountSmallFileSystem(station.file("AW"), 1024);
        if (!mounted.isEmpty())
            QSKIP(qPrintable(mounted));
    }
    QVERIFY(station.start());
    QVERIFY2(station.running(), station.output.constData());

    if (readOnlyLog) {
        const QString readOnly = remountReadOnly(station.file("AW"));
        QVERIFY2(readOnly.isEmpty(), qPrintable(readOnly));
    }
    station.request(requests);
    if (readOnlyLog) {
        // Taken and run: the handler ends before the signal is read.
        QVERIFY(station.waitFor([&] { return !QFile::exists(station.file("ra-tx.dat")); }));
        ::kill(static_cast<pid_t>(station.process.processId()), SIGTERM);
    }
    const qint64 endMs = station.endsWithin();
    qInfo("ended %lld ms after the request", endMs);
    QVERIFY2(endMs >= 0, station.output.constData());
    QCOMPARE(station.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(station.process.exitCode(), 0);
    if (readOnlyLog) {
        // The log could not take it; stderr did (UTF-8 there).
        const QByteArray onStderr = QString::fromLatin1(kClosedUnread + kept).toUtf8();
        QVERIFY2(station.output.contains(onStderr), station.output.constData());
        QVERIFY(unmount(station.file("AW")).isEmpty());
    } else {
        QVERIFY2(station.dayLog().contains(kClosedUnread + kept), station.dayLog().constData());
        QCOMPARE(station.dayLog().count(" - Programm manuell beendet\r\n"), 1);
    }
}

int main(int argc, char** argv)
{
    // Before QApplication starts any thread.
    const QString noNamespace = enterPrivateMountNamespace();
    QApplication app(argc, argv);
    TestUnattended test(noNamespace);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unattended.moc"
