/*
 * Tests the station's alarm logs: the names of the day log and the per-channel logs, appending
 * through AppendAlarmLine and the long-lived AlarmLogWriter, and what happens when files are
 * removed, moved or replaced, or the disk fills. Further tests cover deleting old logs, the today
 * list, the viewer's cleaning, block reading and filtering, date entry, the circle names and the
 * print layout. Each test builds its own station tree in a QTemporaryDir and reaches it through
 * StationPaths, so no test sees another's files. Results come back as std::string and are turned
 * into QByteArray by q() so QCOMPARE can print them.
 */
#include "evaluation/AlarmLog.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/OutputGate.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// Fixed clock for the tests; its yymmdd() is "261212", so the logs written with it are named
// AW261212.
const LocalDateTime kNow{2026, 12, 12, 8, 15, 30};

QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// The view need not end in a null byte, so exactly size() bytes are copied.
QByteArray q(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Absolute path of a file in the temporary directory, for the functions that take std::string.
std::string path(const QTemporaryDir& dir, const QString& relative)
{
    return dir.filePath(relative).toStdString();
}

// A line on channel 4 of the day 261213 while the process may write files only
// up to `limitBytes`: the write fails part of the way through, as on a disk
// that fills up.
LogWriteResult appendOnFullDisk(AlarmLogWriter& writer, std::string_view line, qint64 limitBytes)
{
    // With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending
    // the test process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    // Only the soft limit is lowered; the hard limit stays as it was, so the saved limit can be
    // put back.
    tight.rlim_cur = static_cast<rlim_t>(limitBytes);
    setrlimit(RLIMIT_FSIZE, &tight);
    const LogWriteResult result = writer.append(line, 4, "261213");
    // The limit and the signal are restored before returning, so later writes in the same test are
    // not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    return result;
}

} // namespace

// Slots with a _data partner run once for each row added there.
class TestAlarmLog : public QObject
{
    Q_OBJECT
private slots:
    void channelNames_data();
    void channelNames();
    void alarmsWrittenPerChannel();
    void appendRecreatesRemovedDirectory();
    void writerKeepsLogsOpenAcrossLinesAndDays();
    void writerRecreatesLogRemovedWhileOpen();
    void writerReopensLogMovedOrReplaced_data();
    void writerReopensLogMovedOrReplaced();
    void fullDiskLeavesNoHalfLine();
    void fullDiskKeepsTheLinesOfOtherWriters();
    void oldLogNames_data();
    void oldLogNames();
    void deleteOldLogs();
    void reloadTodayList();
    void viewerCleaning_data();
    void viewerCleaning();
    void viewerReadsAtMost30000Lines_data();
    void viewerReadsAtMost30000Lines();
    void viewerFixture_data();
    void viewerFixture();
    void dateEntry_data();
    void dateEntry();
    void circles_data();
    void circles();
    void printLayout();
};

void TestAlarmLog::channelNames_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("ownLog");
    // Channels 0 to 5 get .SK<n> names, but only 0 to 3 keep a log of their own; 4 and 5 have a
    // name and no log.
    for (int n = 0; n <= 5; ++n)
        QTest::addRow("SK%d", n) << n << "\\aw\\FK\\AW261212.SK" + QByteArray::number(n)
                                 << (n <= 3);
    QTest::addRow("FK1") << 6 << QByteArray("\\aw\\FK\\AW261212.FK1") << true;
    QTest::addRow("FK2") << 7 << QByteArray("\\aw\\FK\\AW261212.FK2") << true;
    // kNoChannel and 8 lie outside the table and get no name.
    QTest::addRow("none") << kNoChannel << QByteArray() << false;
    QTest::addRow("8") << 8 << QByteArray() << false;
}

void TestAlarmLog::channelNames()
{
    QFETCH(int, channel);
    QFETCH(QByteArray, name);
    QFETCH(bool, ownLog);
    QCOMPARE(q(ChannelLogName("261212", channel)), name);
    QCOMPARE(ChannelKeepsOwnLog(channel), ownLog);
    // The day log's name does not depend on the channel; it is checked again in every row.
    QCOMPARE(q(DayLogName("261212")), QByteArray("\\aw\\AW261212.TXT"));
}

// Service and box messages through formatting, gate and append give the day's
// logs byte for byte; channel 4 reaches only the log of all alarms.
void TestAlarmLog::alarmsWrittenPerChannel()
{
    // The tree is created in upper case first and the files are expected there, so paths resolve
    // onto the existing spelling; tests that start empty find the logs under lower-case "aw".
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("AW/FK"));
    const StationPaths paths(dir.path().toStdString());

    FormatContext context;
    context.now = kNow;
    // The service's time field, the same in each line; the context's fixed time gives the dates in
    // the fixtures.
    const std::string ts = "1765527330";
    std::vector<FormattedMessage> messages{
        FormatServiceLine("300:" + ts + ":0:12345:2:\r\n", context),
        FormatServiceLine("310:" + ts + ":0:D8660031:A:1:0:0:" +
                              QByteArray("Gr\xFC\xDF"
                                         "e vom Tor")
                                  .toHex()
                                  .toUpper()
                                  .toStdString() +
                              "\r\n",
                          context),
        FormatServiceLine("300:" + ts + ":4:60123:0:\r\n", context),
        FormatBoxFms("$1RX5D86600313A\r", 6, context),
    };
    for (const FormattedMessage& m : messages) {
        // Raw means the line could not be formatted; the reason is shown on failure.
        QVERIFY2(m.kind != MessageKind::Raw, m.reason.c_str());
        for (const DisplayLine& line : m.lines) {
            // The channel returned by the gate, not the message's own, picks the file the line is
            // appended to.
            const GateDecision d = OutputGate(line, {true, true}, false, kNow.yymmdd());
            QVERIFY(d.output);
            QVERIFY(AppendAlarmLine(paths, d.line, d.channel, kNow.yymmdd()));
        }
    }

    // Each written log must equal the fixture of the same file name byte for byte.
    for (const QString name : {"AW/FK/AW261212.SK0", "AW/FK/AW261212.FK1", "AW/AW261212.TXT"}) {
        const QString fixtureName = QFileInfo(name).fileName();
        QCOMPARE(test::readAll(dir.filePath(name)),
                 test::readAll(test::fixture("evaluation/" + fixtureName)));
    }
    // The channel 4 line only reaches the day log, so FK holds exactly the SK0 and FK1 logs.
    QVERIFY(!QFile::exists(dir.filePath("AW/FK/AW261212.SK4")));
    QCOMPARE(QDir(dir.filePath("AW/FK")).entryList(QDir::Files).size(), 2);
}

void TestAlarmLog::appendRecreatesRemovedDirectory()
{
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    // No aw directory exists yet; the append creates both directories and writes the line to the
    // channel log and to the day log.
    const LogWriteResult written = AppendAlarmLine(paths, "SK1: Zeile", 1, "261213");
    QVERIFY2(written.ok, written.error.c_str());
    QCOMPARE(
        test::readAll(QString::fromStdString(paths.resolve("\\aw\\FK\\AW261213.SK1").string())),
        QByteArray("SK1: Zeile\r\n"));
    QCOMPARE(test::readAll(QString::fromStdString(paths.resolve("\\aw\\AW261213.TXT").string())),
             QByteArray("SK1: Zeile\r\n"));

    // A file where the directory belongs cannot be written: reported, not lost silently.
    QTemporaryDir blocked;
    // A plain file named "aw" stops the directory from being created.
    QVERIFY(test::writeAll(blocked.filePath("aw"), "kein Verzeichnis"));
    const LogWriteResult refused =
        AppendAlarmLine(StationPaths(blocked.path().toStdString()), "SK1: Zeile", 1, "261213");
    QVERIFY(!refused.ok);
    QVERIFY(!refused.error.empty());
}

void TestAlarmLog::writerKeepsLogsOpenAcrossLinesAndDays()
{
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    AlarmLogWriter writer(paths);
    QByteArray expected;
    // Two hundred lines, each checked right after its append, show that nothing waits in a buffer
    // between appends.
    for (int n = 0; n < 200; ++n) {
        const std::string line = "SK1: " + std::to_string(n);
        QVERIFY(writer.append(line, 1, "261213"));
        expected += q(line) + "\r\n";
        // Each line is in the file before the next one is taken.
        QCOMPARE(test::readAll(dir.filePath("aw/AW261213.TXT")), expected);
    }
    QCOMPARE(test::readAll(dir.filePath("aw/FK/AW261213.SK1")), expected);
    // The first line after midnight starts the new day's logs.
    QVERIFY(writer.append("SK1: morgen", 1, "261214"));
    QCOMPARE(test::readAll(dir.filePath("aw/AW261214.TXT")), QByteArray("SK1: morgen\r\n"));
    QCOMPARE(test::readAll(dir.filePath("aw/AW261213.TXT")), expected);
}

void TestAlarmLog::writerRecreatesLogRemovedWhileOpen()
{
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    AlarmLogWriter writer(paths);
    QVERIFY(writer.append("SK0: eins", 0, "261213"));
    // The whole tree goes away while the writer has the files open.
    QVERIFY(QDir(dir.filePath("aw")).removeRecursively());
    QVERIFY(writer.append("SK0: zwei", 0, "261213"));
    // Only the second line is there: the first went with the removed files, and the writer
    // recreated the directories and both logs.
    QCOMPARE(test::readAll(dir.filePath("aw/AW261213.TXT")), QByteArray("SK0: zwei\r\n"));
    QCOMPARE(test::readAll(dir.filePath("aw/FK/AW261213.SK0")), QByteArray("SK0: zwei\r\n"));
}

void TestAlarmLog::writerReopensLogMovedOrReplaced_data()
{
    // What log rotation or a backup does to the file while the station has
    // it open; "moved to" is where the old file is afterwards, "in its place"
    // what is then found under its name.
    QTest::addColumn<QString>("movedTo");
    // An empty value means an empty file is put in place, which differs from "-", where nothing
    // is.
    QTest::addColumn<QByteArray>("inItsPlace"); // "-": nothing
    QTest::addColumn<bool>("reopened");
    QTest::addRow("moved away") << "aw/AW261213.TXT.1" << QByteArray("-") << true;
    QTest::addRow("moved, new empty file") << "aw/AW261213.TXT.1" << QByteArray() << true;
    QTest::addRow("replaced by another file") << "" << QByteArray("Kopie\r\n") << true;
    // The file keeps its name and only grows, so the writer must go on with it and not reopen.
    QTest::addRow("appended to by another writer") << "" << QByteArray() << false;
}

void TestAlarmLog::writerReopensLogMovedOrReplaced()
{
    QFETCH(QString, movedTo);
    QFETCH(QByteArray, inItsPlace);
    QFETCH(bool, reopened);
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    const QString log = dir.filePath("aw/AW261213.TXT");
    AlarmLogWriter writer(paths);
    QVERIFY(writer.append("SK4: eins", 4, "261213"));

    QByteArray expected;
    // The rename keeps the open file under its new name, so a writer that did not reopen would
    // write there.
    if (!movedTo.isEmpty())
        QVERIFY(QFile::rename(log, dir.filePath(movedTo)));
    if (!reopened) {
        // The station's own entries go to the same file between alarms.
        QVERIFY(AppendLogLine(log.toStdString(), "Programmstart"));
        expected = "SK4: eins\r\nProgrammstart\r\n";
    } else if (inItsPlace != "-") {
        // Written beside it and renamed over it, as an editor or rotation does.
        QVERIFY(test::writeAll(log + ".neu", inItsPlace));
        // Renaming over the name points it at a different file while the writer still holds the
        // old one.
        QVERIFY(std::rename(qPrintable(log + ".neu"), qPrintable(log)) == 0);
        expected = inItsPlace;
    }
    const LogWriteResult second = writer.append("SK4: zwei", 4, "261213");
    QVERIFY(second);
    // The new line follows whatever is now under the name: nothing, an empty file, the copy, or
    // the other writer's line.
    QCOMPARE(test::readAll(log), expected + "SK4: zwei\r\n");
    // The moved file keeps only the first line, which shows the second one did not go to the old
    // file.
    if (!movedTo.isEmpty())
        QCOMPARE(test::readAll(dir.filePath(movedTo)), QByteArray("SK4: eins\r\n"));
    // Channel 4 has no log of its own, so only the day log can be listed as reopened.
    QCOMPARE(second.reopened, reopened ? std::vector<std::string>{"\\aw\\AW261213.TXT"}
                                       : std::vector<std::string>{});
    // Said once: the next line finds the file it opened.
    const LogWriteResult third = writer.append("SK4: drei", 4, "261213");
    // The reopen is reported once; the next append finds the file it opened.
    QVERIFY(third.reopened.empty());
    QCOMPARE(test::readAll(log), expected + "SK4: zwei\r\nSK4: drei\r\n");
}

void TestAlarmLog::fullDiskKeepsTheLinesOfOtherWriters()
{
    // The station's own entries reach the day log beside the open writer;
    // a line that does not fit is cut off, and nothing before it.
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    const QString log = dir.filePath("aw/AW261213.TXT");
    AlarmLogWriter writer(paths);
    QVERIFY(writer.append("SK4: vorher", 4, "261213"));
    // The day log now ends with a line the writer did not write itself.
    QVERIFY(AppendLogLine(log.toStdString(), "12.12.2026 08:00:03 - Programm manuell beendet"));
    const QByteArray before = test::readAll(log);
    // The 30-byte line with its CRLF gets only 8 bytes past the file's end before the write fails.
    QVERIFY(!appendOnFullDisk(writer, "SK4: passt nicht ganz hinein", before.size() + 8));
    // The failed line is removed without cutting the other writer's line, which lies after the
    // writer's last own line.
    QCOMPARE(test::readAll(log), before);
}

void TestAlarmLog::fullDiskLeavesNoHalfLine()
{
    // A file-size limit fails a write part of the way through, as a disk
    // that fills up does: the part that fitted must not stay behind.
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    AlarmLogWriter writer(paths);
    QVERIFY(writer.append("SK4: vorher", 4, "261213"));
    const QByteArray before = test::readAll(dir.filePath("aw/AW261213.TXT"));

    // Of the 30 bytes of "SK4: passt nicht ganz hinein" plus CRLF, 8 fit under the limit and 22 do
    // not.
    const LogWriteResult full =
        appendOnFullDisk(writer, "SK4: passt nicht ganz hinein", before.size() + 8);
    const QByteArray during = test::readAll(dir.filePath("aw/AW261213.TXT"));

    QVERIFY(!full.ok);
    // Channel 4 only writes the day log, so the error names that file.
    QCOMPARE(full.error, std::string("Protokoll \\aw\\AW261213.TXT nicht beschreibbar"));
    QCOMPARE(during, before);
    // Space is back: the next line is written, after the last whole one.
    QVERIFY(writer.append("SK4: nachher", 4, "261213"));
    QCOMPARE(test::readAll(dir.filePath("aw/AW261213.TXT")), before + "SK4: nachher\r\n");
}

void TestAlarmLog::oldLogNames_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QByteArray>("yymmdd");
    // Old names are for the day 31 days back: 12.12.2026 back 31 days passes the 30 days of
    // November to 11.11.2026.
    QTest::addRow("same year") << 2026 << 12 << 12 << QByteArray("261111");
    QTest::addRow("over the new year") << 2027 << 1 << 15 << QByteArray("261215");
    // February 2028 has 29 days: 1 March back 29 days is 1 February, and two more days give 30
    // January.
    QTest::addRow("leap February") << 2028 << 3 << 1 << QByteArray("280130");
    // In a common year February has 28 days, so the same step back from 1 March ends one day
    // earlier, on 29 January.
    QTest::addRow("common February") << 2027 << 3 << 1 << QByteArray("270129");
    // Month 13 is not a date, and no names come back.
    QTest::addRow("impossible date") << 2026 << 13 << 1 << QByteArray();
}

void TestAlarmLog::oldLogNames()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QByteArray, yymmdd);
    QByteArrayList names;
    for (const std::string& n : OldLogNames({year, month, day, 0, 0, 0}))
        names.append(q(n));
    if (yymmdd.isEmpty()) {
        QVERIFY(names.isEmpty());
        return;
    }
    QByteArrayList expected{"\\aw\\AW" + yymmdd + ".TXT"};
    // Order of the names: day log first, then FK1, FK2 and SK0 to SK5.
    for (const char* ext : {".FK1", ".FK2", ".SK0", ".SK1", ".SK2", ".SK3", ".SK4", ".SK5"})
        expected.append("\\aw\\FK\\AW" + yymmdd + ext);
    QCOMPARE(names, expected);
}

void TestAlarmLog::deleteOldLogs()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("AW/FK"));
    // Only the files of 261111, the day 31 days before 12.12.2026, are due; 261112 and today's log
    // stay.
    for (const QString name : {"AW/AW261111.TXT", "AW/FK/AW261111.SK5", "AW/FK/AW261111.FK2",
                               "AW/FK/AW261112.SK0", "AW/AW261212.TXT"})
        QVERIFY(test::writeAll(dir.filePath(name), "x\r\n"));
    const StationPaths paths(dir.path().toStdString());

    const OldLogDeletion deletion = DeleteOldLogs(paths, {2026, 12, 12, 0, 0, 0});
    QByteArrayList lines;
    for (const std::string& l : deletion.lines)
        lines.append(q(l));
    // One line for each file actually removed, in the order of OldLogNames; SK0 of that day never
    // existed and gets no line. The time comes from the given date's time.
    QCOMPARE(lines, (QByteArrayList{"Datei \\aw\\AW261111.TXT gel\xF6scht. 00:00:00",
                                    "Datei \\aw\\FK\\AW261111.FK2 gel\xF6scht. 00:00:00",
                                    "Datei \\aw\\FK\\AW261111.SK5 gel\xF6scht. 00:00:00"}));
    QVERIFY(deletion.errors.empty());
    QVERIFY(!QFile::exists(dir.filePath("AW/AW261111.TXT")));
    QVERIFY(!QFile::exists(dir.filePath("AW/FK/AW261111.SK5")));
    QVERIFY(QFile::exists(dir.filePath("AW/FK/AW261112.SK0")));
    QVERIFY(QFile::exists(dir.filePath("AW/AW261212.TXT")));

    // A second run finds nothing more of that day.
    QVERIFY(DeleteOldLogs(paths, {2026, 12, 12, 0, 0, 0}).lines.empty());
}

void TestAlarmLog::reloadTodayList()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("AW/FK"));
    const StationPaths paths(dir.path().toStdString());

    // Without today's day log the caption reads "zurück" and nothing is found.
    TodayList list = ReloadTodayList(paths, kNow);
    QCOMPARE(q(list.caption), QByteArray("zur\xFC"
                                         "ck"));
    QVERIFY(!list.found);
    QVERIFY(list.lines.empty());

    QVERIFY(test::writeAll(dir.filePath("AW/AW261212.TXT"), "SK0: a\r\n     b\r\nFK1: c\r\n"));
    QVERIFY(test::writeAll(dir.filePath("AW/FK/AW261212.FK1"), "FK1: c\r\n"));
    list = ReloadTodayList(paths, kNow);
    QVERIFY(list.found);
    // Lines come without their CRLF; continuation lines keep their five leading blanks.
    QCOMPARE(list.lines, (std::vector<std::string>{"SK0: a", "     b", "FK1: c"}));
    QCOMPARE(ReadChannelLog(paths, kNow, 6), std::vector<std::string>{"FK1: c"});
    // Channel 0 has no log file here, which gives an empty list, not an error.
    QVERIFY(ReadChannelLog(paths, kNow, 0).empty());
}

void TestAlarmLog::viewerCleaning_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("shown");
    QTest::addRow("plain") << QByteArray("SK0: 12-345 ~") << QByteArray("SK0: 12-345 ~");
    // Control bytes, the tab among them, become one blank each.
    QTest::addRow("controls") << QByteArray("a\x01\x09\x1F"
                                            "b")
                              << QByteArray("a   b");
    QTest::addRow("German letters kept")
        << QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC\xDF") << QByteArray("\xC4\xD6\xDC\xE4\xF6\xFC\xDF");
    // 0xE1 is kept, the sharp s of the DOS code page.
    QTest::addRow("DOS sharp s kept") << QByteArray("\xE1") << QByteArray("\xE1");
    QTest::addRow("DEL kept") << QByteArray("\x7F") << QByteArray("\x7F");
    // Any other byte from 0x80 up is blanked, one blank per byte.
    QTest::addRow("others blanked") << QByteArray("\x80\xE9\xFF\xA0") << QByteArray("    ");
}

void TestAlarmLog::viewerCleaning()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, shown);
    QCOMPARE(q(CleanViewerLine(line.toStdString())), shown);
}

void TestAlarmLog::viewerReadsAtMost30000Lines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QByteArrayList>("progress");
    QTest::addRow("empty") << 0 << 0 << QByteArrayList{};
    QTest::addRow("one block full") << 10000 << 10000 << QByteArrayList{};
    // The viewer reads in blocks of 10000 lines; a progress line is added only when a further
    // block starts, so exactly 10000 lines give none.
    QTest::addRow("into the second block")
        << 10001 << 10001 << QByteArrayList{"Zeile  10000 lesen!"};
    // Reading stops at 30000 lines, after three blocks and two progress lines.
    QTest::addRow("over the limit")
        << 30005 << 30000 << QByteArrayList{"Zeile  10000 lesen!", "Zeile  20000 lesen!"};
}

void TestAlarmLog::viewerReadsAtMost30000Lines()
{
    QFETCH(int, lines);
    QFETCH(int, shown);
    QFETCH(QByteArrayList, progress);

    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 1; i <= lines; ++i)
        bytes += "SK0: " + QByteArray::number(i) + "\r\n";
    QVERIFY(test::writeAll(dir.filePath("AW261212.TXT"), bytes));

    const ViewerText view = ReadLogForViewer(path(dir, "AW261212.TXT"), "AW261212.TXT");
    QVERIFY(view.found);
    QCOMPARE(view.lineCount, static_cast<std::size_t>(shown));
    QByteArrayList gotProgress;
    for (const std::string& p : view.progress)
        gotProgress.append(q(p));
    QCOMPARE(gotProgress, progress);
    // The count label starts with a blank and shows the lines read, not the lines in the file.
    QCOMPARE(q(view.lbl22), " " + QByteArray::number(shown) + " Zeilen gelesen");
    QByteArray expected;
    for (int i = 1; i <= shown; ++i)
        expected += "SK0: " + QByteArray::number(i) + "\r\n";
    QCOMPARE(q(view.text()), expected);
    if (shown > 0)
        QVERIFY(q(view.blocks[0]).startsWith("SK0: 1\r\n"));
    if (shown > 20000)
        QVERIFY(q(view.blocks[2]).startsWith("SK0: 20001\r\n"));
}

void TestAlarmLog::viewerFixture_data()
{
    QTest::addColumn<int>("restriction");
    QTest::addColumn<QByteArray>("text");
    const QByteArray all = "SK0: 12-345    Ende\r\n"
                           "SK1: \xC4\xD6\xDC\xE4\xF6\xFC\xDF \xE1     \x7F ~\r\n"
                           "FK1: D 8 66 00-31 3 F III\r\n"
                           "     Text zu FK1\r\n"
                           "FK2: Tonruf II\r\n"
                           "     Text zu FK2\r\n"
                           "SK0: 60-123\r\n";
    // Without a restriction every line of the fixture is shown in order, the kept special bytes
    // included.
    QTest::addRow("all lines") << static_cast<int>(ViewerRestriction::None) << all;
    // A restriction keeps the lines of its receiver and their indented continuation lines and
    // drops all others.
    QTest::addRow("receiver 1") << static_cast<int>(ViewerRestriction::Fk1)
                                << QByteArray("FK1: D 8 66 00-31 3 F III\r\n     Text zu FK1\r\n");
    QTest::addRow("receiver 2") << static_cast<int>(ViewerRestriction::Fk2)
                                << QByteArray("FK2: Tonruf II\r\n     Text zu FK2\r\n");
}

void TestAlarmLog::viewerFixture()
{
    QFETCH(int, restriction);
    QFETCH(QByteArray, text);
    const ViewerText view =
        ReadLogForViewer(test::fixture("evaluation/viewer_mixed.TXT").toStdString(), "x",
                         static_cast<ViewerRestriction>(restriction));
    QCOMPARE(q(view.text()), text);
}

void TestAlarmLog::dateEntry_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("name");
    QTest::addRow("date") << QByteArray("12.12.2026") << QByteArray("\\aw\\AW261212.TXT");
    // Blanks around the date are ignored; the date must be dd.mm.yyyy with a four-digit year.
    QTest::addRow("blanks around")
        << QByteArray("  01.02.2027 ") << QByteArray("\\aw\\AW270201.TXT");
    QTest::addRow("short year") << QByteArray("01.02.27") << QByteArray();
    QTest::addRow("letters") << QByteArray("aa.bb.cccc") << QByteArray();
    // Anything that is not a date, path characters included, gives no name.
    QTest::addRow("path characters") << QByteArray("../..\\/2026") << QByteArray();
    QTest::addRow("empty") << QByteArray() << QByteArray();
}

void TestAlarmLog::dateEntry()
{
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, name);
    const std::optional<std::string> got = DayLogNameFromDateEntry(typed.toStdString());
    // No name is compared as an empty array, the same as the rows that expect none.
    QCOMPARE(got ? q(*got) : QByteArray(), name);
}

void TestAlarmLog::circles_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QByteArray>("name");
    const char* ext[] = {".FK1", ".FK2", ".SK0", ".SK1", ".SK2", ".SK3"};
    // Entries 1 to 6 name FK1, FK2 and SK0 to SK3 in order, spelled with upper-case "\AW", unlike
    // ChannelLogName.
    for (int i = 1; i <= 6; ++i)
        QTest::addRow("entry %d", i) << i << QByteArray("\\AW\\FK\\AW261212") + ext[i - 1];
    QTest::addRow("entry 7, all") << 7 << QByteArray("\\AW\\AW261212.TXT");
    // Entry 0 has no log.
    QTest::addRow("entry 0") << 0 << QByteArray();
}

void TestAlarmLog::circles()
{
    QFETCH(int, entry);
    QFETCH(QByteArray, name);
    QCOMPARE(q(CircleLogName("261212", entry)), name);
    QCOMPARE(q(AllCirclesDateText("261212")), QByteArray("AW261212.TXT"));
    QCOMPARE(q(kAllCirclesText), QByteArray("'alle FK' aufgerufen"));

    QTemporaryDir dir;
    const ViewerText missing = ReadLogForViewer(path(dir, "none.SK0"), "\\AW\\FK\\AW261212.SK0");
    QVERIFY(!missing.found);
    // For a missing file the viewer shows the given name followed by "nicht vorhanden!".
    QCOMPARE(q(missing.text()), QByteArray("\\AW\\FK\\AW261212.SK0 nicht vorhanden!"));
}

void TestAlarmLog::printLayout()
{
    const PrintLayout layout = PrintLog("SK0: a\r\n     b\r\n", kNow, "/station/aw/AW261212.TXT");
    QCOMPARE(q(layout.fontFamily), QByteArray("courier new"));
    QCOMPARE(layout.pointSize, 10);
    QCOMPARE(layout.leftTwips, 300);
    QCOMPARE(layout.topTwips, 450);
    // Printed lines are a blank line, a header of 34 asterisks with the print time, the text split
    // at CRLF, and a footer of 32 asterisks with the file's path.
    QCOMPARE(layout.lines,
             (std::vector<std::string>{
                 "", std::string(34, '*') + " Ausdruck am: 12.12.2026  08:15:30", "SK0: a",
                 "     b", std::string(32, '*') + " Ende Ausdruck: /station/aw/AW261212.TXT"}));

    const PrintLayout empty = PrintLog("", kNow, "x");
    // Empty text still prints the blank line, the header and the footer.
    QCOMPARE(empty.lines.size(), std::size_t(3));
}

QTEST_GUILESS_MAIN(TestAlarmLog)
#include "tst_alarmlog.moc"
