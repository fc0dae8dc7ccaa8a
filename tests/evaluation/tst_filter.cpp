/*
 * Tests the evaluation filter end to end. The file text is split into rows of FMS pattern,
 * five-tone pattern and designation. Codes are then matched against those rows under the off, on
 * and inverted modes and the supervision flag. The mode checkbox's transitions, labels and stored
 * values are checked, along with the behaviour when the station's filter file is absent or
 * differently cased. The last test covers the text the filter window shows. Each data-driven test
 * pairs a _data table with a body that loads the patterns and runs the function under test.
 */
#include "evaluation/Filter.h"
#include "settings/DataFiles.h"
#include "settings/StationPaths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// Converts to QByteArray so QCOMPARE failures print the bytes readably.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT
private slots:
    void loadFilter_data();
    void loadFilter();
    void passFilter_data();
    void passFilter();
    void modes_data();
    void modes();
    void missingFileSuppressesEverything();
    void windowText();
};

void TestFilter::loadFilter_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Rows are compared as "fms|fiveTone|designation", so a missing column shows as an empty
    // field.
    QTest::addColumn<QByteArrayList>("rows"); // fms|fiveTone|designation

    QTest::addRow("default file") << QByteArray::fromStdString(defaultFilterList())
                                  << QByteArrayList{"F8xxxxxxxxx|60xxx|FL XX",
                                                    "D866xxxxxxx|63xxx|RD Xx",
                                                    "6876xxxxxxx|60xxx|Fl Xx"};
    // Whitespace-only lines give no row. A line with two columns gets an empty designation.
    QTest::addRow("blank lines skipped") << QByteArray("\r\n   \r\nF8xxxxxxxxx  60xxx\r\n\r\n")
                                         << QByteArrayList{"F8xxxxxxxxx|60xxx|"};
    // A single short token still makes a row, taken as its FMS pattern.
    QTest::addRow("short line") << QByteArray("F8xx\n") << QByteArrayList{"F8xx||"};
    // Lines ending in a bare LF are read, and so is a final line with no end.
    QTest::addRow("LF only, no final end") << QByteArray("A\nB") << QByteArrayList{"A||", "B||"};
    QTest::addRow("empty") << QByteArray() << QByteArrayList{};
}

void TestFilter::loadFilter()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArrayList, rows);
    const FilterList list = LoadFilter(bytes.toStdString());
    QByteArrayList got;
    for (const FilterRow& row : list.rows)
        got.append(q(row.fms) + "|" + q(row.fiveTone) + "|" + q(row.designation));
    QCOMPARE(got, rows);
    // count() must agree with the rows vector for every table row.
    QCOMPARE(list.count(), static_cast<std::size_t>(rows.size()));
}

void TestFilter::passFilter_data()
{
    QTest::addColumn<QByteArray>("patterns");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("supervision");
    QTest::addColumn<bool>("passes");

    const int off = static_cast<int>(FilterMode::Off);
    const int on = static_cast<int>(FilterMode::On);
    const int inv = static_cast<int>(FilterMode::Inverted);
    const QByteArray defaults = QByteArray::fromStdString(defaultFilterList());

    QTest::addRow("off passes anything")
        << QByteArray() << QByteArray("D86600313L ") << off << false << true;
    // The 11-character FMS codes are matched against the FMS column and the 5-digit five-tone
    // codes against the five-tone column, with 'x' matching any one character.
    QTest::addRow("FMS matching a row")
        << defaults << QByteArray("F81231159LI") << on << false << true;
    QTest::addRow("FMS matching the second row")
        << defaults << QByteArray("D86600313L ") << on << false << true;
    QTest::addRow("FMS matching no row")
        << defaults << QByteArray("A86600313L ") << on << false << false;
    QTest::addRow("five-tone matching") << defaults << QByteArray("63012") << on << false << true;
    QTest::addRow("five-tone matching no row")
        << defaults << QByteArray("12345") << on << false << false;
    QTest::addRow("eleven x pass every FMS code")
        << QByteArray("xxxxxxxxxxx  11111\r\n") << QByteArray("0123456789F") << on << false << true;
    QTest::addRow("five x pass every five-tone code")
        << QByteArray("00000000000  xxxxx\r\n") << QByteArray("98765") << on << false << true;
    QTest::addRow("FMS code not compared with five-tone column")
        << QByteArray("00000000000  xxxxx\r\n") << QByteArray("D86600313L ") << on << false
        << false;
    // Letters are compared exactly, so the pattern's 'f' does not match the code's 'F'.
    QTest::addRow("letters exact: f is not F") << QByteArray("f8xxxxxxxxx  xxxxx\r\n")
                                               << QByteArray("F8123115FL ") << on << false << false;
    QTest::addRow("inverted suppresses a match")
        << defaults << QByteArray("63012") << inv << false << false;
    QTest::addRow("inverted passes a non-match")
        << defaults << QByteArray("12345") << inv << false << true;
    // An empty list passes nothing when on, and passes everything when inverted, because nothing
    // matches.
    QTest::addRow("empty file, on") << QByteArray() << QByteArray("12345") << on << false << false;
    QTest::addRow("empty file, inverted")
        << QByteArray() << QByteArray("12345") << inv << false << true;
    QTest::addRow("short pattern line fails")
        << QByteArray("F8\r\n") << QByteArray("F8123115FL ") << on << false << false;
    // Lengths must agree: pattern "12" passes code "12" but not "12345".
    QTest::addRow("short pattern, code as short")
        << QByteArray("00000000000  12\r\n") << QByteArray("12") << on << false << true;
    QTest::addRow("short pattern, full code")
        << QByteArray("00000000000  12\r\n") << QByteArray("12345") << on << false << false;
    // 'x' covers the tactical digit '3', but the final '1' does not match the blank that the
    // service sends in that place.
    QTest::addRow("box tactical number")
        << QByteArray("D8660031xL1  xxxxx\r\n") << QByteArray("D86600313L1") << on << false << true;
    QTest::addRow("service blank tactical character")
        << QByteArray("D8660031xL1  xxxxx\r\n") << QByteArray("D86600313L ") << on << false
        << false;
    // With supervision on, a code whose ninth character is 'F' passes even when no row matches,
    // and even in inverted mode.
    QTest::addRow("siren report passes for the supervision")
        << QByteArray("D866xxxxxxx  xxxxx\r\n") << QByteArray("F8123115FL ") << on << true << true;
    QTest::addRow("siren report without supervision")
        << QByteArray("D866xxxxxxx  xxxxx\r\n") << QByteArray("F8123115FL ") << on << false
        << false;
    QTest::addRow("supervision even when inverted would hide it")
        << QByteArray("F8xxxxxxxxx  xxxxx\r\n") << QByteArray("F8123115FL ") << inv << true << true;
    // This code differs from the siren rows only in its ninth character, '9', and with no matching
    // row it fails.
    QTest::addRow("supervision wants status F")
        << QByteArray() << QByteArray("F81231159L ") << on << true << false;
}

void TestFilter::passFilter()
{
    QFETCH(QByteArray, patterns);
    QFETCH(QByteArray, code);
    QFETCH(int, mode);
    QFETCH(bool, supervision);
    QFETCH(bool, passes);
    const FilterList list = LoadFilter(patterns.toStdString());
    // The middle field is the file-present flag, true here so the list alone decides.
    const FilterSettings settings{static_cast<FilterMode>(mode), true, supervision};
    QCOMPARE(PassFilter(list, code.toStdString(), settings), passes);
}

void TestFilter::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<int>("toggled");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<int>("stored");

    const int off = static_cast<int>(FilterMode::Off);
    const int on = static_cast<int>(FilterMode::On);
    const int inv = static_cast<int>(FilterMode::Inverted);
    // Toggling from off goes to on, or to inverted when ticked. A click while off stays off.
    QTest::addRow("off, unticked") << off << false << on << off << QByteArray("Filter AUS") << 0;
    QTest::addRow("off, ticked") << off << true << inv << off << QByteArray("Filter AUS") << 0;
    QTest::addRow("on, unticked") << on << false << off << on << QByteArray("Filter EIN") << 1;
    // From on, a click with the tick set goes to inverted. From inverted, an unticked click
    // returns to on.
    QTest::addRow("on, ticked") << on << true << off << inv << QByteArray("Filter EIN") << 1;
    QTest::addRow("inverted, unticked")
        << inv << false << off << on << QByteArray("Filter inv.") << 1;
}

void TestFilter::modes()
{
    QFETCH(int, mode);
    QFETCH(bool, ticked);
    QFETCH(int, toggled);
    QFETCH(int, clicked);
    QFETCH(QByteArray, label);
    QFETCH(int, stored);
    // Off is stored as 0, and both on and inverted as 1. Inverted is recovered from the separate
    // flag passed to FilterModeFromSettings, so every row must round-trip.
    const auto m = static_cast<FilterMode>(mode);
    QCOMPARE(static_cast<int>(ToggleFilter(m, ticked)), toggled);
    QCOMPARE(static_cast<int>(ChkFilterClicked(m, ticked)), clicked);
    QCOMPARE(QByteArray(FilterModeLabel(m).data(), FilterModeLabel(m).size()), label);
    QCOMPARE(FilterModeSwitch(m), stored);
    // The filter window may open in both on and inverted modes.
    QCOMPARE(FilterWindowMayOpen(m), m != FilterMode::Off);
    QCOMPARE(FilterModeFromSettings(stored, m == FilterMode::Inverted), m);
}

void TestFilter::missingFileSuppressesEverything()
{
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    QVERIFY(!FilterFilePresent(paths));
    const FilterList list = LoadFilterFile(paths);
    QCOMPARE(list.count(), std::size_t(0));
    for (const FilterMode mode : {FilterMode::On, FilterMode::Inverted}) {
        // With the file reported absent, even inverted mode passes nothing, unlike the
        // present-but-empty row in the passFilter table.
        const FilterSettings settings{mode, FilterFilePresent(paths), false};
        QVERIFY(!PassFilter(list, "12345", settings));
        QVERIFY(!PassFilter(list, "D86600313L ", settings));
    }
    // Off passes everything even though the file is absent.
    QVERIFY(PassFilter(list, "12345", {FilterMode::Off, false, false}));

    // Found under the station's spelling whatever case the file has.
    QVERIFY(QDir(dir.path()).mkdir("inisound"));
    QFile file(dir.filePath("inisound/FILTER.TXT"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("xxxxxxxxxxx  12xxx\r\n");
    file.close();
    QVERIFY(FilterFilePresent(paths));
    // The single line written becomes one row.
    QCOMPARE(LoadFilterFile(paths).count(), std::size_t(1));
}

void TestFilter::windowText()
{
    // Blank and whitespace-only lines are dropped, the rest are joined with CR LF, and there is no
    // trailing line end. Empty input gives empty output.
    QCOMPARE(q(FilterWindowText("A  1\r\n\r\n  \r\nB  2\r\n")), QByteArray("A  1\r\nB  2"));
    QCOMPARE(q(FilterWindowText("")), QByteArray());
}

QTEST_GUILESS_MAIN(TestFilter)
#include "tst_filter.moc"
