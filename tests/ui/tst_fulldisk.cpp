// A station whose directory lies on a small file system that fills up during
// a burst of service lines: the operator is told once, in the window; the
// station keeps running and keeps every alarm in its lists; no line on disk
// is left half written, ini.dat stays whole; once space is back the next
// lines are logged again. The file system is a tmpfs in a mount namespace of
// the test process's own (support/PrivateMounts.h); where none can be made,
// the test is skipped and says why.
#include "app/Evaluator.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtServiceSocket.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "platform/SystemInfo.h"
#include "support/PrivateMounts.h"
#include "support/ServiceThread.h"
#include "support/TestSupport.h"
#include "ui/WindowSet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rufana;

namespace {

// Room for the station's own files (settings, lists, the siren files).
constexpr int kDiskKiB = 4096;
// What the filler leaves free: a few pages, full after some dozen lines.
constexpr qint64 kRoomLeftBytes = 12 * 1024;
constexpr int kBurstLines = 2000;
constexpr int kLinesAfter = 200;
// Login and a burst through formatting, filter and lists on a loaded
// machine, with the sanitizers on.
constexpr int kBurstWaitMs = 6 * test::kRealTimeWaitMs;

const QString kAlarmNotSaved = QStringLiteral("Die Alarmzeile konnte nicht gespeichert werden");
const QString kSettingsNotSaved =
    QStringLiteral("Die Einstellungen konnten nicht gespeichert werden");

struct Rig
{
    QTemporaryDir dir;
    QString mountError;
    SystemClock clock;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    MemorySerialLine serial{clock};
    PdfPrinter printer{QDir::temp().filePath("fulldisk-printed.pdf")};
    ScriptedFileChooser fileChooser;
    test::ServiceThread service;
    std::unique_ptr<Station> station;
    int handled = 0;
    // Counts the five-tone and FMS lines the evaluator took, at the end of
    // the alarm's route.
    struct Counter final : evaluation::AlarmSink
    {
        int& handled;
        explicit Counter(int& h) : handled(h) {}
        void take(const evaluation::ReceivedAlarm& alarm) override
        {
            if (!alarm.message.sessionLine.empty())
                ++handled;
        }
    } counter{handled};

    Rig() { mountError = test::mountSmallFileSystem(dir.path(), kDiskKiB); }
    ~Rig()
    {
        station.reset();
        if (mountError.isEmpty())
            test::unmount(dir.path());
    }
    bool begin()
    {
        if (!service.start() || !QDir(dir.path()).mkpath("INIsound") ||
            !test::writeAll(file("INIsound/telnet.ini"), service.telnetIni()))
            return false;
        station = std::make_unique<Station>(
            dir.path(),
            Station::Seams{clock, launcher, prompter, sound, serial, printer,
                           [] { return std::make_unique<QtServiceSocket>(); }, fileChooser},
            SystemVersion{6, 1, 7601, false});
        ui::attachWindows(*station);
        station->start();
        station->evaluator().route().add("handled", counter);
        return true;
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    // Takes all but `room` bytes of what is free.
    bool fill(qint64 room)
    {
        const qint64 free = test::freeBytes(dir.path());
        if (free < room)
            return false;
        QFile filler(file("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'x');
        for (qint64 left = free - room; left > 0; left -= block.size()) {
            if (filler.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
                return false;
        }
        return filler.flush();
    }
    int messages(const QString& start) const
    {
        int n = 0;
        for (const auto& shown : prompter.shown())
            n += shown.text.startsWith(start) ? 1 : 0;
        return n;
    }
    QStringList alarmRows() const
    {
        QStringList rows;
        for (const QString& row : station->lbRX()->stringList()) {
            if (row.startsWith("SK"))
                rows.append(row);
        }
        return rows;
    }
    // Every log of the day, each as its records (the text between CR LFs).
    QHash<QString, QStringList> logs(QString& torn) const
    {
        QHash<QString, QStringList> out;
        const QStringList names = QDir(file("AW")).entryList({"AW*"}, QDir::Files) +
                                  QDir(file("AW/FK"))
                                      .entryList({"AW*"}, QDir::Files)
                                      .replaceInStrings(QRegularExpression("^"), "FK/");
        for (const QString& name : names) {
            const QByteArray bytes = test::readAll(file("AW/" + name));
            if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
                torn += name + " ends inside a line; ";
            QStringList records = QString::fromLatin1(bytes).split("\r\n");
            records.removeLast();
            for (const QString& r : records) {
                if (r.contains('\r') || r.contains('\n'))
                    torn += name + " holds a broken line: " + r + "; ";
            }
            out.insert(name, records);
        }
        return out;
    }
};

// Every alarm record on disk is a whole line the station showed.
QString verifyWhole(const QHash<QString, QStringList>& logs, const QSet<QString>& shown)
{
    QString problems;
    for (auto it = logs.begin(); it != logs.end(); ++it) {
        for (const QString& record : it.value()) {
            if (record.startsWith("SK") && !shown.contains(record))
                problems += it.key() + " holds a line never shown: " + record + "; ";
        }
    }
    return problems;
}

int alarmRecords(const QStringList& records)
{
    int n = 0;
    for (const QString& r : records)
        n += r.startsWith("SK") ? 1 : 0;
    return n;
}

} // namespace

class TestFullDisk : public QObject
{
    Q_OBJECT
public:
    explicit TestFullDisk(QString noNamespace) : m_noNamespace(std::move(noNamespace)) {}

private slots:
    void initTestCase()
    {
        if (!m_noNamespace.isEmpty())
            QSKIP(qPrintable("no small file system can be mounted: " + m_noNamespace));
    }
    void fillsDuringABurstAndRecovers();

private:
    QString m_noNamespace;
};

void TestFullDisk::fillsDuringABurstAndRecovers()
{
    Rig rig;
    if (!rig.mountError.isEmpty())
        QSKIP(qPrintable(rig.mountError));
    QVERIFY(rig.begin());
    QTRY_VERIFY_WITH_TIMEOUT(rig.service.loggedInClients() == 1, kBurstWaitMs);
    // The siren files are made first; they need the space they need.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.station->transmitter().tmrBerechne().isActive(), kBurstWaitMs);
    const QByteArray iniBefore = test::readAll(rig.file("INIsound/ini.dat"));
    const QStringList iniDirBefore = QDir(rig.file("INIsound")).entryList(QDir::Files);
    QVERIFY(!iniBefore.isEmpty());
    rig.prompter.clear();
    QVERIFY(rig.fill(kRoomLeftBytes));

    QList<QByteArray> burst;
    for (int n = 0; n < kBurstLines; ++n)
        burst << test::ServiceThread::burstLine("fms", n);
    const int before = rig.handled;
    rig.service.push(burst);
    QTRY_COMPARE_WITH_TIMEOUT(rig.handled - before, kBurstLines, kBurstWaitMs);

    // Running, every alarm in the list, told once.
    QCOMPARE(rig.service.loggedInClients(), 1);
    const QStringList rows = rig.alarmRows();
    QCOMPARE(rows.size(), kBurstLines);
    QCOMPARE(rig.messages(kAlarmNotSaved), 1);
    QString torn;
    QHash<QString, QStringList> logs = rig.logs(torn);
    QVERIFY2(torn.isEmpty(), qPrintable(torn));
    const QSet<QString> shown(rows.begin(), rows.end());
    QString problems = verifyWhole(logs, shown);
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QString allLog = QDir(rig.file("AW")).entryList({"AW*.TXT"}, QDir::Files).value(0);
    // The disk was full before the burst was.
    QVERIFY2(alarmRecords(logs.value(allLog)) < kBurstLines,
             qPrintable(QString::number(alarmRecords(logs.value(allLog)))));

    // The other writers on a full disk: the settings are kept whole, told
    // once, and no temporary file is left behind; the day log's entries do
    // not tear it.
    QVERIFY(!rig.station->store().write());
    QVERIFY(!rig.station->store().write());
    QCOMPARE(rig.messages(kSettingsNotSaved), 1);
    QCOMPARE(test::readAll(rig.file("INIsound/ini.dat")), iniBefore);
    QCOMPARE(QDir(rig.file("INIsound")).entryList(QDir::Files), iniDirBefore);
    rig.station->log().append(
        QStringLiteral("Eintrag ins volle Protokoll, das ihn nicht mehr fasst"));
    logs = rig.logs(torn);
    QVERIFY2(torn.isEmpty(), qPrintable(torn));

    // Space is back: the next lines are logged, after the last whole one.
    QVERIFY(QFile::remove(rig.file("filler")));
    QList<QByteArray> after;
    for (int n = kBurstLines; n < kBurstLines + kLinesAfter; ++n)
        after << test::ServiceThread::burstLine("fms", n);
    rig.service.push(after);
    QTRY_COMPARE_WITH_TIMEOUT(rig.handled - before, kBurstLines + kLinesAfter, kBurstWaitMs);
    const QStringList allRows = rig.alarmRows();
    QCOMPARE(allRows.size(), kBurstLines + kLinesAfter);
    logs = rig.logs(torn);
    QVERIFY2(torn.isEmpty(), qPrintable(torn));
    problems = verifyWhole(logs, QSet<QString>(allRows.begin(), allRows.end()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
    const QStringList rowsAfter = allRows.mid(kBurstLines);
    QCOMPARE(logs.value(allLog).mid(logs.value(allLog).size() - kLinesAfter), rowsAfter);
    for (int channel = 0; channel <= 3; ++channel) {
        const QString prefix = QStringLiteral("SK%1:").arg(channel);
        const QStringList expected = rowsAfter.filter(QRegularExpression("^" + prefix));
        const QString name = "FK/" + allLog.chopped(4) + ".SK" + QString::number(channel);
        const QStringList records = logs.value(name);
        QCOMPARE(records.mid(records.size() - expected.size()), expected);
    }
    QVERIFY(rig.station->store().write());
    QCOMPARE(rig.messages(kAlarmNotSaved), 1);
}

int main(int argc, char** argv)
{
    // Before QApplication starts any thread.
    const QString noNamespace = test::enterPrivateMountNamespace();
    QApplication app(argc, argv);
    TestFullDisk test(noNamespace);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
