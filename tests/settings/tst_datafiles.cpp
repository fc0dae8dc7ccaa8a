/*
 * Checks the station's data files in the INIsound folder. The default contents are compared byte
 * for byte with fixtures. ensureDataFiles creates missing folders and files under a StationPaths
 * root and leaves existing ones alone, finding them whatever their letter case. loadDataFiles
 * reads them back into name lists, FMS status and instruction texts and an optional FAU station
 * list. Each test works in its own temporary directory, so ensureDataFiles runs first wherever
 * defaults are needed. Single-list parsing, list limits, blank lines and the splitting of a name
 * record are checked directly.
 */
#include "settings/DataFiles.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace rufana;
namespace fs = std::filesystem;

namespace {

// Reads the expected default file from the test fixtures under settings/defaults.
QByteArray fixture(const QString& name)
{
    return test::readAll(test::fixture("settings/defaults/" + name));
}

QByteArray fileAt(const fs::path& path)
{
    return test::readAll(QString::fromStdString(path.string()));
}

// Creates missing parent folders first, since ofstream does not. Writes in binary mode so CR LF
// stays as given.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Builds "prefix1\r\n" up to "prefixN\r\n". For example, count 2 gives "Eintrag 1\r\nEintrag
// 2\r\n", so the number in a kept line tells which input line it was.
std::string numberedLines(const std::string& prefix, int count)
{
    std::string out;
    for (int k = 1; k <= count; ++k)
        out += prefix + std::to_string(k) + "\r\n";
    return out;
}

// Relative paths with "/" separators, sorted so that the order of directory iteration does not
// matter.
QStringList sortedTree(const fs::path& root)
{
    QStringList names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names << QString::fromStdString(fs::relative(entry.path(), root).generic_string());
    names.sort();
    return names;
}

} // namespace

class TestDataFiles : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAreByteExact_data();
    void defaultsAreByteExact();
    void firstStartCreatesEverything();
    void existingFilesAreKept();
    void createdListsReadBack();
    void listsAreBounded_data();
    void listsAreBounded();
    void blankLines_data();
    void blankLines();
    void applyNameRecord_data();
    void applyNameRecord();
    void menuLookup();
    void fauListOnlyWhenPresent();
};

void TestDataFiles::defaultsAreByteExact_data()
{
    QTest::addColumn<QByteArray>("made");
    QTest::addColumn<QString>("file");
    // Each row pairs the text a generator builds in memory with the fixture file of the same name.
    QTest::addRow("feuer.dat") << QByteArray::fromStdString(defaultNameList(NameListKind::Feuer))
                               << "feuer.dat";
    QTest::addRow("rdh.dat") << QByteArray::fromStdString(defaultNameList(NameListKind::Rdh))
                             << "rdh.dat";
    QTest::addRow("Tor.dat") << QByteArray::fromStdString(defaultNameList(NameListKind::Tor))
                             << "Tor.dat";
    QTest::addRow("Person.dat") << QByteArray::fromStdString(defaultNameList(NameListKind::Person))
                                << "Person.dat";
    QTest::addRow("FMS-LST.TXT") << QByteArray::fromStdString(defaultFmsStatusTexts())
                                 << "FMS-LST.TXT";
    QTest::addRow("FMS-RDH.TXT") << QByteArray::fromStdString(defaultFmsInstructionTexts())
                                 << "FMS-RDH.TXT";
    QTest::addRow("filter.txt") << QByteArray::fromStdString(defaultFilterList()) << "filter.txt";
}

void TestDataFiles::defaultsAreByteExact()
{
    QFETCH(QByteArray, made);
    QFETCH(QString, file);
    QCOMPARE(made, fixture(file));
}

void TestDataFiles::firstStartCreatesEverything()
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const StationPaths paths(root);
    const DataFilesCreation creation = ensureDataFiles(paths);
    QVERIFY(creation.ok());
    // Directories are reported in creation order, parent AW before AW/FK.
    QCOMPARE(creation.createdDirectories, (std::vector<std::string>{"AW", "AW/FK", "INIsound"}));
    QCOMPARE(
        creation.createdFiles,
        (std::vector<std::string>{"Inisound/filter.txt", "INIsound/feuer.dat", "INIsound/rdh.dat",
                                  "INIsound/Tor.dat", "INIsound/Person.dat", "INIsound/FMS-LST.TXT",
                                  "INIsound/FMS-RDH.TXT"}));
    // Counts the FMS text files when they are created: 2 here, and 1 when FMS-LST.TXT already
    // exists.
    QCOMPARE(creation.statusListsCreated, 2);
    // The sort is case-sensitive, so upper-case names such as FMS-LST.TXT come before lower-case
    // ones such as feuer.dat.
    QCOMPARE(sortedTree(root),
             (QStringList{"AW", "AW/FK", "INIsound", "INIsound/FMS-LST.TXT", "INIsound/FMS-RDH.TXT",
                          "INIsound/Person.dat", "INIsound/Tor.dat", "INIsound/feuer.dat",
                          "INIsound/filter.txt", "INIsound/rdh.dat"}));
    for (const char* name : {"feuer.dat", "rdh.dat", "Tor.dat", "Person.dat", "FMS-LST.TXT",
                             "FMS-RDH.TXT", "filter.txt"})
        QCOMPARE(fileAt(root / "INIsound" / name), fixture(name));

    // A second run finds everything in place and creates nothing.
    const DataFilesCreation again = ensureDataFiles(paths);
    QVERIFY(again.ok());
    QVERIFY(again.createdDirectories.empty());
    QVERIFY(again.createdFiles.empty());
    QCOMPARE(again.statusListsCreated, 0);
}

void TestDataFiles::existingFilesAreKept()
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // Existing files and folders use letter cases that differ from the defaults.
    writeFile(root / "inisound/tor.dat", "Tor-X     999999999 99999\r\n");
    writeFile(root / "inisound/FILTER.TXT", "own\r\n");
    writeFile(root / "inisound/fms-lst.txt", "\r\nown status\r\n");
    fs::create_directories(root / "aw/fk");
    const DataFilesCreation creation = ensureDataFiles(StationPaths(root));
    QVERIFY(creation.ok());
    QVERIFY(creation.createdDirectories.empty());
    // Only files with no match in any letter case are created. They go into the existing
    // "inisound" folder, as the last two checks show.
    QCOMPARE(creation.createdFiles,
             (std::vector<std::string>{"INIsound/feuer.dat", "INIsound/rdh.dat",
                                       "INIsound/Person.dat", "INIsound/FMS-RDH.TXT"}));
    // fms-lst.txt already exists, so only FMS-RDH.TXT counts.
    QCOMPARE(creation.statusListsCreated, 1);
    QCOMPARE(fileAt(root / "inisound/tor.dat"), QByteArray("Tor-X     999999999 99999\r\n"));
    QCOMPARE(fileAt(root / "inisound/FILTER.TXT"), QByteArray("own\r\n"));
    QVERIFY(fs::exists(root / "inisound/feuer.dat"));
    QVERIFY(!fs::exists(root / "INIsound"));
}

void TestDataFiles::createdListsReadBack()
{
    QTemporaryDir dir;
    const StationPaths paths(dir.path().toStdString());
    QVERIFY(ensureDataFiles(paths).ok());
    const DataFiles files = loadDataFiles(paths);
    QVERIFY(files.errors.empty());
    for (const NameListInfo& info : nameListInfos())
        QCOMPARE(files.nameList(info.kind).count(), std::size_t{5});
    QCOMPARE(files.person.records[1].lineNumber, 2);
    // The name field is ten characters, padded with spaces. Non-ASCII letters stay single bytes,
    // as in the fixtures.
    QCOMPARE(files.person.records[1].name(), std::string("Pf\xF6rtner  "));
    // fmsField is the nine characters after the name, and fiveToneCode follows after a space.
    QCOMPARE(files.person.records[1].fmsField(), std::string("D86647123"));
    QCOMPARE(files.person.records[1].fiveToneCode(), std::string("87654"));
    // text(0) and text(17) both give empty strings, and 17 is past the last of the 17 lines, so an
    // index out of range does not fail.
    QCOMPARE(files.fmsStatusTexts.lines.size(), std::size_t{17});
    QCOMPARE(files.fmsStatusTexts.text(0), std::string());
    QCOMPARE(files.fmsStatusTexts.text(7), std::string(" (6) - Au\xDF"
                                                       "er Dienst"));
    QCOMPARE(files.fmsStatusTexts.text(17), std::string());
    QCOMPARE(files.fmsInstructionTexts.text(3), std::string(" (E) - Einr\xFC"
                                                            "cken "));
    // The default files include no FAU.DAT, so no station list is loaded.
    QVERIFY(!files.fauPresent);
    QCOMPARE(files.fauStations.count(), std::size_t{0});
}

void TestDataFiles::listsAreBounded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("lastEntry"); // the number in the last line kept
    // Name lists keep at most 60 records, status and instruction texts 26 lines, and the FAU list
    // 20 stations. For example, 70 lines in gives 60 out, ending with "Eintrag 60". In the station
    // row the first line is the heading, so stations are "Eintrag 2" to "Eintrag 21".
    QTest::addRow("name list") << "INIsound/feuer.dat" << 70 << 60 << 60;
    QTest::addRow("name list at capacity") << "INIsound/rdh.dat" << 60 << 60 << 60;
    QTest::addRow("gate list") << "INIsound/Tor.dat" << 75 << 60 << 60;
    QTest::addRow("status list") << "INIsound/FMS-LST.TXT" << 30 << 26 << 26;
    QTest::addRow("instruction list") << "INIsound/FMS-RDH.TXT" << 26 << 26 << 26;
    // The heading does not take a station's place.
    QTest::addRow("station list") << "INIsound/FAU.DAT" << 25 << 20 << 21;
}

void TestDataFiles::listsAreBounded()
{
    QFETCH(QString, file);
    QFETCH(int, lines);
    QFETCH(int, kept);
    QFETCH(int, lastEntry);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // Only this one file is written; no ensureDataFiles runs here.
    writeFile(root / file.toStdString(), numberedLines("Eintrag ", lines));
    const DataFiles files = loadDataFiles(StationPaths(root));
    std::size_t count = 0;
    std::string last;
    if (file.endsWith("feuer.dat")) {
        count = files.feuer.count();
        last = files.feuer.records.back().text;
    } else if (file.endsWith("rdh.dat")) {
        count = files.rdh.count();
        last = files.rdh.records.back().text;
    } else if (file.endsWith("Tor.dat")) {
        count = files.tor.count();
        last = files.tor.records.back().text;
    } else if (file.endsWith("FMS-LST.TXT")) {
        count = files.fmsStatusTexts.lines.size();
        last = files.fmsStatusTexts.lines.back();
    } else if (file.endsWith("FMS-RDH.TXT")) {
        count = files.fmsInstructionTexts.lines.size();
        last = files.fmsInstructionTexts.lines.back();
    } else {
        count = files.fauStations.count();
        // station() counts from 1, so station(20) is the last one kept.
        last = files.fauStations.station(kept);
    }
    QCOMPARE(static_cast<int>(count), kept);
    QCOMPARE(last, "Eintrag " + std::to_string(lastEntry));
}

void TestDataFiles::blankLines_data()
{
    QTest::addColumn<bool>("isGateList");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("records");
    const QByteArray withGap =
        "Tor-alle  111111111 12340\r\n\r\nTor-1     222222222 12341\r\n   \r\n"
        "Tor-2     333333333 12342";
    // The gate list drops empty and whitespace-only lines, so its record numbers close up. Other
    // lists keep them, so record k stays line k.
    QTest::addRow("gate list closes gaps")
        << true << withGap
        << QStringList{"Tor-alle  111111111 12340", "Tor-1     222222222 12341",
                       "Tor-2     333333333 12342"};
    QTest::addRow("other lists keep them")
        << false << withGap
        << QStringList{"Tor-alle  111111111 12340", "", "Tor-1     222222222 12341", "   ",
                       "Tor-2     333333333 12342"};
}

void TestDataFiles::blankLines()
{
    QFETCH(bool, isGateList);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, records);
    const NameList list = parseNameList(file.toStdString(), isGateList);
    QCOMPARE(static_cast<int>(list.count()), records.size());
    for (int k = 0; k < records.size(); ++k) {
        // recordAt counts from 1.
        const NameRecord* record = list.recordAt(k + 1);
        QVERIFY(record);
        QCOMPARE(QString::fromStdString(record->text), records[k]);
    }
}

void TestDataFiles::applyNameRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("edtext");
    QTest::addColumn<QString>("fms");
    QTest::addColumn<QString>("fiveTone");
    // edtext is the first 10 characters and the FMS code the next 9 followed by a two-letter
    // suffix. The five-tone code is what follows the separating space. Shorter records give
    // shorter or empty parts, as the rows below show.
    QTest::addRow("F-Nord") << "F-Nord    34567890A 34567"
                            << "F-Nord    "
                            << "34567890AFI"
                            << "34567";
    QTest::addRow("Hausm. 1") << "Hausm. 1  D86647133 76123"
                              << "Hausm. 1  "
                              << "D86647133LI"
                              << "76123";
    // A name that fills all ten characters runs straight into the FMS field with no space.
    QTest::addRow("name fills its field") << "WachleiterC00710653 98765"
                                          << "Wachleiter"
                                          << "C00710653LI"
                                          << "98765";
    QTest::addRow("no five-tone code") << "Tor-9     123456789"
                                       << "Tor-9     "
                                       << "123456789LI"
                                       << "";
    // A short FMS field is taken as it is, with the suffix added directly: "1234FI".
    QTest::addRow("short FMS field") << "Tor-9     1234"
                                     << "Tor-9     "
                                     << "1234FI"
                                     << "";
    QTest::addRow("name only") << "Tor-9"
                               << "Tor-9"
                               << "FI"
                               << "";
    // An empty record still yields the suffix alone.
    QTest::addRow("empty") << ""
                           << ""
                           << "FI"
                           << "";
}

void TestDataFiles::applyNameRecord()
{
    QFETCH(QString, record);
    QFETCH(QString, edtext);
    QFETCH(QString, fms);
    QFETCH(QString, fiveTone);
    const NameSelection s = rufana::applyNameRecord(record.toStdString());
    QCOMPARE(QString::fromStdString(s.edtext), edtext);
    QCOMPARE(QString::fromStdString(s.fmsStartCode), fms);
    QCOMPARE(QString::fromStdString(s.fiveToneCode), fiveTone);
}

void TestDataFiles::menuLookup()
{
    // Each list kind has a fixed menu base number.
    QCOMPARE(nameListInfo(NameListKind::Feuer).menuBase, 110);
    QCOMPARE(nameListInfo(NameListKind::Rdh).menuBase, 310);
    QCOMPARE(nameListInfo(NameListKind::Tor).menuBase, 440);
    QCOMPARE(nameListInfo(NameListKind::Person).menuBase, 1440);
    QCOMPARE(nameListInfo(NameListKind::Person).menuTitle, std::string_view("Sonstige"));
    // recordAt is bounded by the count: 60 lines give records 1 to 60, while 0 and 61 give null.
    const NameList list = parseNameList(numberedLines("Eintrag ", 60), false);
    QVERIFY(list.recordAt(60));
    QVERIFY(!list.recordAt(61));
    QVERIFY(!list.recordAt(0));
}

void TestDataFiles::fauListOnlyWhenPresent()
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const StationPaths paths(root);
    QVERIFY(ensureDataFiles(paths).ok());
    // ensureDataFiles never creates FAU.DAT; the list exists only when the station provides the
    // file.
    QVERIFY(!fs::exists(root / "INIsound/FAU.DAT"));
    QVERIFY(!loadDataFiles(paths).fauPresent);

    // Blank lines skipped, the first line left is the heading.
    writeFile(root / "INIsound/fau.dat", "\r\nFK Name\r\nRSP Nord\r\n  \r\nRSP Sued\r\n");
    const DataFiles files = loadDataFiles(paths);
    QVERIFY(files.fauPresent);
    // The heading is kept apart and does not count as a station.
    QCOMPARE(files.fauStations.heading, std::string("FK Name"));
    QCOMPARE(files.fauStations.count(), std::size_t{2});
    QCOMPARE(files.fauStations.station(1), std::string("RSP Nord"));
    QCOMPARE(files.fauStations.station(2), std::string("RSP Sued"));
    // A station number past the count gives an empty string.
    QCOMPARE(files.fauStations.station(3), std::string());
    // The lower-case fau.dat is read as the FAU list, and a further ensureDataFiles creates
    // nothing.
    QVERIFY(ensureDataFiles(paths).createdFiles.empty());
}

QTEST_GUILESS_MAIN(TestDataFiles)
#include "tst_datafiles.moc"
