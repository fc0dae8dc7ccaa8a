// The siren-trigger supervision's logic: the columns of FAU.DAT read exactly
// (overlaps included), the voltage check with its edge cases, the rows'
// states, the daily test across days and the heartbeat's beats.
#include "evaluation/SirenSupervision.h"
#include "settings/DataFiles.h"

#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// A station line with each field at its columns; later fields overwrite the
// overlapping columns of earlier ones, as in the files in use.
struct Line
{
    // Each line starts as 103 blanks, so columns that no field writes read as spaces and a field
    // near the end, such as the test time at column 94, still fits inside the line.
    std::string text = std::string(103, ' ');
    Line& put(int col, std::string_view field)
    {
        // Columns count from 1, and exactly field.size() characters are replaced. While the field
        // fits, the line keeps its length and an overlapping later put wins in the shared columns.
        text.replace(static_cast<std::size_t>(col - 1), field.size(), field);
        return *this;
    }
};

std::string station(char active, std::string_view match, std::string_view minimum,
                    std::string_view testTime = {})
{
    return Line()
        .put(1, "1")
        .put(2, std::string(1, active))
        .put(7, "Nord Sirene")
        .put(25, "F8121115")
        .put(37, match)
        .put(49, minimum)
        .put(61, "UB =")
        .put(73, "???")
        .put(94, testTime)
        .text;
}

// Wraps station lines under a fixed heading so that tests can build SupervisionRows and
// clearStates inputs from lines alone.
StationList listOf(std::vector<std::string> stations)
{
    StationList list;
    list.heading = "FK Auslösung";
    list.lines = std::move(stations);
    return list;
}

// Year and month are fixed; only day and time of day vary, which is all the daily test and
// heartbeat cases need to cross midnight.
LocalDateTime at(int day, int hour, int minute, int second)
{
    return {2026, 12, day, hour, minute, second};
}

// Converts to QByteArray so that QCOMPARE prints both sides readably when a string comparison
// fails.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

// Registering these types lets QTest::addColumn and QFETCH carry StateLook and LocalDateTime
// values through data-driven rows.
Q_DECLARE_METATYPE(rufana::evaluation::StateLook)
Q_DECLARE_METATYPE(rufana::LocalDateTime)

class TestSirenSupervision : public QObject
{
    Q_OBJECT
private slots:
    void columnsAreReadExactly();
    void fauIni_data();
    void fauIni();
    void minimumVoltageText_data();
    void minimumVoltageText();
    void voltageReport_data();
    void voltageReport();
    void rowsAsBuilt();
    void queryOnlyActiveRows();
    void checkBoxChangesTheCells();
    void clearingReadsTheListAgain();
    void dailyTestOncePerDay();
    void heartbeatBeats_data();
    void heartbeatBeats();
};

// Builds a line whose fields overlap on purpose, to pin down which columns each parsed field
// reads.
void TestSirenSupervision::columnsAreReadExactly()
{
    // Columns 7-8 belong to both the kept field and the name, column 72 to
    // both initial texts, column 94 to both the kept tail and the test time.
    const std::string line = Line()
                                 .put(1, "2")
                                 .put(2, "1")
                                 .put(3, "abcdef")
                                 .put(9, "Sirene Sued")
                                 .put(25, "F8123456  ab")
                                 .put(37, "  F8123XYZ  ")
                                 .put(49, "  118 V")
                                 .put(61, "UB =       X")
                                 .put(73, "OK")
                                 .put(85, "kept tail!")
                                 .put(95, "6:00:00")
                                 .text;
    const SirenStation s = ParseSirenStation(line);
    QCOMPARE(s.receiver, '2');
    QVERIFY(s.active);
    QCOMPARE(q(s.kept), QByteArray("abcdef"));
    // The name starts at column 7, so it picks up "ef", the last two characters of "abcdef"
    // written at columns 3-8.
    QCOMPARE(q(s.name), QByteArray("efSirene Sued"));
    QCOMPARE(q(s.coding), QByteArray("F8123456  ab"));
    // The match field holds "  F8123XYZ  ", yet only "F8123" is expected, so neither the blanks
    // nor the trailing "XYZ" reach the match code.
    QCOMPARE(q(s.matchCode), QByteArray("F8123"));
    QCOMPARE(s.minimumTenths, 118);
    QCOMPARE(q(s.measuredText), QByteArray("UB =       X"));
    // The state text starts at column 72, where the 'X' ending the twelve-column measured text
    // sits, hence "XOK".
    QCOMPARE(q(s.stateText), QByteArray("XOK"));
    QCOMPARE(q(s.extra), QByteArray("kept tail!"));
    // "kept tail!" fills columns 85-94, and the test time begins at 94, so its first character is
    // the '!'.
    QCOMPARE(q(s.testTime), QByteArray("!6:00:00"));
    QCOMPARE(q(ReceiverLabel(s)), QByteArray("FK 2"));

    // A short line gives empty fields, never a fault.
    const SirenStation shortLine = ParseSirenStation("1");
    // A one-character line still yields the receiver, while every missing field falls back to
    // empty, false or zero.
    QCOMPARE(shortLine.receiver, '1');
    QVERIFY(!shortLine.active);
    QVERIFY(shortLine.matchCode.empty());
    QCOMPARE(shortLine.minimumTenths, 0);
}

void TestSirenSupervision::fauIni_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("directory");
    // Only the first line counts. Its surrounding blanks and the "\r" of a CRLF ending are
    // dropped.
    QTest::addRow("first line, blanks trimmed")
        << QByteArray("  /srv/rufana-nw/netz \r\nnot read\r\n")
        << QByteArray("/srv/rufana-nw/netz");
    QTest::addRow("windows path as written")
        << QByteArray("C:\\rufana-nw\\netz") << QByteArray("C:\\rufana-nw\\netz");
    QTest::addRow("empty file") << QByteArray() << QByteArray();
}

void TestSirenSupervision::fauIni()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, directory);
    QCOMPARE(q(ParseFauIni(bytes.toStdString())), directory);
    // Writing a directory with FauIniText and reading it back must give the same text, which also
    // covers the empty directory.
    QCOMPARE(q(ParseFauIni(FauIniText(directory.toStdString()))), directory);
}

void TestSirenSupervision::minimumVoltageText_data()
{
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QByteArray>("text");
    // Tenths are shown with a comma as the decimal sign: 115 gives "11,5" and 120 gives "12,0".
    QTest::addRow("11,5") << 115 << QByteArray("11,5");
    QTest::addRow("whole volts") << 120 << QByteArray("12,0");
    // Below one volt, no zero comes before the comma: 5 tenths gives ",5".
    QTest::addRow("no leading zero") << 5 << QByteArray(",5");
}

void TestSirenSupervision::minimumVoltageText()
{
    QFETCH(int, tenths);
    QFETCH(QByteArray, text);
    QCOMPARE(q(MinimumVoltageText(tenths)), text);
}

void TestSirenSupervision::voltageReport_data()
{
    QTest::addColumn<char>("active");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QByteArray>("measured");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<StateLook>("look");

    // Match code F8121, minimum 115; the code's vehicle digits 5-8 "1115".
    QTest::addRow("equal to the minimum is OK")
        << '1' << QByteArray("F81211159LI") << true << QByteArray("UB = 11,5 V") << QByteArray("OK")
        << StateLook::Ok;
    // This code differs from the first row in its ninth character, 'F' instead of '9', and in its
    // reading of 12,5 V, and it is still accepted as OK.
    QTest::addRow("status F") << '1' << QByteArray("F8121125FLI") << true
                              << QByteArray("UB = 12,5 V") << QByteArray("OK") << StateLook::Ok;
    QTest::addRow("below the minimum")
        << '1' << QByteArray("F81211149LI") << true << QByteArray("UB = 11,4 V")
        << QByteArray("???") << StateLook::Alarm;
    // With '3' as the ninth character, the otherwise valid code leaves every cell as built and
    // reports no changed row.
    QTest::addRow("status 3 changes nothing")
        << '1' << QByteArray("F81211153LI") << false << QByteArray("UB =") << QByteArray("???")
        << StateLook::Normal;
    QTest::addRow("inactive station") << '0' << QByteArray("F81211159LI") << false
                                      << QByteArray("-") << QByteArray("???") << StateLook::Normal;
    // The match code F8122 differs from the station's F8121 in its fifth character, so no row is
    // touched.
    QTest::addRow("another station")
        << '1' << QByteArray("F81221159LI") << false << QByteArray("UB =") << QByteArray("???")
        << StateLook::Normal;
    // A letter among the vehicle digits is expected to be ignored rather than read as a voltage.
    QTest::addRow("vehicle digits no voltage")
        << '1' << QByteArray("F81211A59LI") << false << QByteArray("UB =") << QByteArray("???")
        << StateLook::Normal;
    // A code only seven characters long is ignored without fault.
    QTest::addRow("code cut short") << '1' << QByteArray("F812111") << false << QByteArray("UB =")
                                    << QByteArray("???") << StateLook::Normal;
}

void TestSirenSupervision::voltageReport()
{
    QFETCH(char, active);
    QFETCH(QByteArray, code);
    QFETCH(bool, changed);
    QFETCH(QByteArray, measured);
    QFETCH(QByteArray, state);
    QFETCH(StateLook, look);

    // Rows are numbered from 1, so the single station is row 1.
    SupervisionRows rows(listOf({station(active, "F8121", "115")}));
    const std::vector<int> got = rows.checkVoltageReport(code.toStdString());
    // checkVoltageReport returns the numbers of the rows it changed, here either {1} or nothing.
    QCOMPARE(got, changed ? std::vector<int>{1} : std::vector<int>{});
    QCOMPARE(q(rows.row(1).measured), measured);
    QCOMPARE(q(rows.row(1).state), state);
    QCOMPARE(rows.row(1).look, look);
}

void TestSirenSupervision::rowsAsBuilt()
{
    const SupervisionRows rows(
        listOf({station('1', "F8121", "115", "06:00:00"), station('0', "F8122", "120")}));
    QCOMPARE(rows.count(), 2);
    // The rows take the test time from the first station line, and the second line has none.
    QCOMPARE(q(rows.testTime()), QByteArray("06:00:00"));
    QCOMPARE(q(rows.row(1).measured), QByteArray("UB ="));
    QCOMPARE(q(rows.row(1).state), QByteArray("???"));
    QVERIFY(rows.row(1).active);
    // An inactive station shows "-" as its measured value.
    QCOMPARE(q(rows.row(2).measured), QByteArray("-"));
    QVERIFY(!rows.row(2).active);
    QCOMPARE(q(TestTimeLabel(rows.testTime())), QByteArray("Testzeit: tgl. 06:00:00"));

    // Only the first station line carries the test time.
    QVERIFY(SupervisionRows(
                listOf({station('1', "F8121", "115"), station('1', "F8122", "115", "07:00:00")}))
                .testTime()
                .empty());
}

void TestSirenSupervision::queryOnlyActiveRows()
{
    SupervisionRows rows(listOf({station('1', "F8121", "115"), station('0', "F8122", "115")}));
    QVERIFY(rows.query(1));
    QCOMPARE(q(rows.row(1).state), QByteArray("???"));
    QCOMPARE(rows.row(1).look, StateLook::Pending);
    QVERIFY(!rows.query(2));
    QCOMPARE(rows.row(2).look, StateLook::Normal);
    QVERIFY(!rows.query(0));
    QVERIFY(!rows.query(3));
}

void TestSirenSupervision::checkBoxChangesTheCells()
{
    SupervisionRows rows(listOf({station('1', "F8121", "115")}));
    rows.checkVoltageReport("F81211159LI");
    // Unticking puts "-" in the measured cell but keeps the "OK" state from the earlier report.
    rows.setActive(1, false);
    QCOMPARE(q(rows.row(1).measured), QByteArray("-"));
    QCOMPARE(q(rows.row(1).state), QByteArray("OK"));
    // Unticked, a report no longer reaches the row.
    QVERIFY(rows.checkVoltageReport("F81211149LI").empty());
    QVERIFY(!rows.query(1));

    rows.setActive(1, true);
    // Ticking the row again gives "UB = " with a trailing blank, unlike the "UB =" the rows are
    // built with.
    QCOMPARE(q(rows.row(1).measured), QByteArray("UB = "));
    QCOMPARE(q(rows.row(1).state), QByteArray("???"));
    QVERIFY(rows.query(1));
}

void TestSirenSupervision::clearingReadsTheListAgain()
{
    SupervisionRows rows(listOf({station('1', "F8121", "115"), station('0', "F8122", "115")}));
    rows.checkVoltageReport("F81211149LI");
    QCOMPARE(rows.row(1).look, StateLook::Alarm);

    // The minimum was lowered in the file meanwhile: the list read again
    // counts from now on. The inactive row is left as it is.
    const std::vector<int> reset =
        rows.clearStates(listOf({station('1', "F8121", "110"), station('0', "F8122", "115")}));
    QCOMPARE(reset, std::vector<int>{1});
    QCOMPARE(q(rows.row(1).measured), QByteArray("UB ="));
    QCOMPARE(q(rows.row(1).state), QByteArray("???"));
    QCOMPARE(rows.row(1).look, StateLook::Normal);
    QCOMPARE(q(rows.row(2).measured), QByteArray("-"));
    // Under the new minimum of 110, the same 11,4 V report that raised an alarm before now counts
    // as OK.
    rows.checkVoltageReport("F81211149LI");
    QCOMPARE(rows.row(1).look, StateLook::Ok);

    // A list that lost its lines keeps the rows' data.
    QCOMPARE(rows.clearStates(listOf({})), std::vector<int>{1});
    QCOMPARE(rows.row(1).station.minimumTenths, 110);
}

void TestSirenSupervision::dailyTestOncePerDay()
{
    DailyTest test("06:00:00");
    QVERIFY(!test.due(at(12, 5, 59, 59)));
    // The ten seconds 06:00:00 to 06:00:09 match the test time, but only the first matching tick
    // of a day is due.
    QVERIFY(test.due(at(12, 6, 0, 0)));
    // The rest of the ten seconds that match, and the next minute.
    QVERIFY(!test.due(at(12, 6, 0, 1)));
    QVERIFY(!test.due(at(12, 6, 0, 9)));
    QVERIFY(!test.due(at(12, 6, 0, 10)));
    // Midnight passes without a tick at 00:00:0x: the next day tests again,
    // also when its first matching tick is late in the ten seconds.
    QVERIFY(!test.due(at(13, 5, 59, 55)));
    // 06:00:08 is the first matching tick of the 13th, so the test is due again even this late in
    // the window.
    QVERIFY(test.due(at(13, 6, 0, 8)));
    QVERIFY(!test.due(at(13, 6, 0, 9)));

    // Without a test time, no tick is ever due.
    DailyTest none("");
    QVERIFY(!none.due(at(12, 0, 0, 0)));
}

void TestSirenSupervision::heartbeatBeats_data()
{
    QTest::addColumn<LocalDateTime>("before");
    QTest::addColumn<LocalDateTime>("after");
    QTest::addColumn<bool>("newBeat");
    QTest::addRow("at second 10") << at(12, 8, 30, 9) << at(12, 8, 30, 10) << true;
    // Heartbeat slots change at seconds 10 and 40, so any two ticks from second 10 through 39
    // share a slot.
    QTest::addRow("within a half minute") << at(12, 8, 30, 10) << at(12, 8, 30, 39) << false;
    QTest::addRow("at second 40") << at(12, 8, 30, 39) << at(12, 8, 30, 40) << true;
    // A jump from second 38 to 42 crosses 40 and therefore beats, even though no tick landed on
    // second 40.
    QTest::addRow("late tick still beats") << at(12, 8, 30, 38) << at(12, 8, 30, 42) << true;
    // Second 45 of one day and second 5 of the next lie in the same slot, which runs from second
    // 40 to second 9, so crossing midnight alone does not beat.
    QTest::addRow("over midnight, same half minute")
        << at(12, 23, 59, 45) << at(13, 0, 0, 5) << false;
    QTest::addRow("first beat of the day") << at(12, 23, 59, 45) << at(13, 0, 0, 10) << true;
}

void TestSirenSupervision::heartbeatBeats()
{
    QFETCH(LocalDateTime, before);
    QFETCH(LocalDateTime, after);
    QFETCH(bool, newBeat);
    // A beat is detected by comparing the slots of two consecutive ticks, not by testing for an
    // exact second.
    QCOMPARE(HeartbeatSlot(after) != HeartbeatSlot(before), newBeat);
}

// A main without a GUI application runs every private slot as a test function.
QTEST_GUILESS_MAIN(TestSirenSupervision)
#include "tst_sirensupervision.moc"
