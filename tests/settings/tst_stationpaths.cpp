/*
 * Exercises StationPaths against real trees built in a QTemporaryDir. Each test lays out entries
 * with createEntries, builds a StationPaths on the temporary root and calls one of its methods,
 * then checks both the returned value and the tree on disk through listTree and fileContent. The
 * resolution rows show that an asked path may use backslashes, leading or doubled separators and
 * any ASCII case. Each part is mapped onto the spelling that already exists on disk, and parts
 * that don't exist keep the asked spelling. The directory and write tests check that
 * ensureDirectory and writeFileAtomically reuse existing spellings and leave no extra entries. On
 * failure they must leave the tree and every file's content as they were.
 */
#include "settings/StationPaths.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace rufana;
namespace fs = std::filesystem;

namespace {

// Creates each entry below `root`: a trailing "/" makes a directory, anything
// else a file with its own name as content.
void createEntries(const fs::path& root, const QStringList& entries)
{
    for (const QString& entry : entries) {
        const fs::path path = root / entry.toStdString();
        if (entry.endsWith('/')) {
            fs::create_directories(path);
        } else {
            fs::create_directories(path.parent_path());
            // A file's content is its own entry name, so later checks can prove a file was left
            // untouched by comparing it with that name.
            std::ofstream(path, std::ios::binary) << entry.toStdString();
        }
    }
}

// Recurses into every subdirectory and gives each entry as a root-relative path with forward
// slashes, sorted, so whole trees compare with QCOMPARE independent of iteration order and
// platform separator.
QStringList listTree(const fs::path& root)
{
    QStringList names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names << QString::fromStdString(fs::relative(entry.path(), root).generic_string());
    names.sort();
    return names;
}

std::string fileContent(const fs::path& path)
{
    // Binary mode keeps CR LF bytes as they are, so content comparisons are exact.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class TestStationPaths : public QObject
{
    Q_OBJECT
private slots:
    void resolvesCaseInsensitively_data();
    void resolvesCaseInsensitively();
    void ensureDirectoryKeepsGivenSpelling_data();
    void ensureDirectoryKeepsGivenSpelling();
    void ensureDirectoryRefusesFile();
    void atomicWriteReplacesWholeFile();
    void atomicWriteFailureKeepsOldFile_data();
    void atomicWriteFailureKeepsOldFile();
    void readingMissingFileIsAnError();
};

void TestStationPaths::resolvesCaseInsensitively_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("resolved");
    // Only the directory exists, as "inisound": it takes the existing spelling, while the missing
    // file keeps the asked "ini.dat".
    QTest::addRow("lower-case directory") << QStringList{"inisound/"} << "INIsound/ini.dat"
                                          << "inisound/ini.dat";
    QTest::addRow("backslashes, leading separator")
        << QStringList{"INIsound/ra.wav"} << "\\inisound\\ra.wav"
        << "INIsound/ra.wav";
    QTest::addRow("file name folded")
        << QStringList{"INIsound/Filter.txt"} << "Inisound\\filter.txt"
        << "INIsound/Filter.txt";
    QTest::addRow("day log") << QStringList{"aw/AW261212.txt"} << "\\aw\\AW261212.TXT"
                             << "aw/AW261212.txt";
    QTest::addRow("nothing exists") << QStringList{} << "/INIsound/FAU.DAT"
                                    << "INIsound/FAU.DAT";
    QTest::addRow("missing file keeps spelling") << QStringList{"inisound/"} << "INIsound/Tor.dat"
                                                 << "inisound/Tor.dat";
    // "aw" folds onto the existing "AW", but "FK" doesn't exist below it, so that part and
    // everything after it keep the asked spelling.
    QTest::addRow("below a missing directory") << QStringList{"AW/"} << "\\aw\\FK\\AW261212.SK0"
                                               << "AW/FK/AW261212.SK0";
    // On a case-sensitive file system both spellings can exist side by side; an exact match is
    // preferred over a folded one.
    QTest::addRow("exact spelling wins") << QStringList{"INIsound/", "inisound/"} << "inisound/x"
                                         << "inisound/x";
    // Neither spelling matches "Inisound" exactly, so the first in name order wins: "INIsound"
    // sorts before "inisound" because 'I' (0x49) is below 'i' (0x69).
    QTest::addRow("folded twins: name order")
        << QStringList{"inisound/", "INIsound/"} << "Inisound/x"
        << "INIsound/x";
    // The empty part between the two slashes and the "." part are dropped, and the backslash
    // counts as a separator, leaving inisound / INI.DAT to fold onto INIsound/ini.dat.
    QTest::addRow("doubled separators") << QStringList{"INIsound/ini.dat"} << "inisound//.\\INI.DAT"
                                        << "INIsound/ini.dat";
}

void TestStationPaths::resolvesCaseInsensitively()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, asked);
    QFETCH(QString, resolved);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    createEntries(root, existing);
    const StationPaths paths(root);
    // resolve gives a path under root; relative() plus generic_string turn it into the
    // forward-slash form used in the data rows.
    QCOMPARE(QString::fromStdString(
                 fs::relative(paths.resolve(asked.toStdString()), root).generic_string()),
             resolved);
}

void TestStationPaths::ensureDirectoryKeepsGivenSpelling_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("ensure");
    QTest::addColumn<QStringList>("tree");
    // Whether the last ensureDirectory call of the row reported creating a directory.
    QTest::addColumn<bool>("createdLast");
    QTest::addRow("first start") << QStringList{} << QStringList{"AW", "AW\\FK", "INIsound"}
                                 << QStringList{"AW", "AW/FK", "INIsound"} << true;
    // Both directories already exist in lower case, so every call reuses them and nothing is
    // created; the tree holds only the lower-case names.
    QTest::addRow("existing lower case used")
        << QStringList{"inisound/", "aw/fk/"} << QStringList{"INIsound", "AW", "AW/FK"}
        << QStringList{"aw", "aw/fk", "inisound"} << false;
    // The second call's "inisound" folds onto the "INIsound" made by the first, so no twin
    // directory appears and the call reports created as false.
    QTest::addRow("later spelling does not rename")
        << QStringList{} << QStringList{"INIsound", "inisound"} << QStringList{"INIsound"} << false;
    // A single call with a leading backslash makes both levels.
    QTest::addRow("nested in one go")
        << QStringList{} << QStringList{"\\AW\\FK"} << QStringList{"AW", "AW/FK"} << true;
}

void TestStationPaths::ensureDirectoryKeepsGivenSpelling()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, ensure);
    QFETCH(QStringList, tree);
    QFETCH(bool, createdLast);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    createEntries(root, existing);
    const StationPaths paths(root);
    FileResult last;
    for (const QString& d : ensure) {
        last = paths.ensureDirectory(d.toStdString());
        QVERIFY2(last.ok, last.error.c_str());
    }
    QCOMPARE(last.created, createdLast);
    QCOMPARE(listTree(root), tree);
    // isDirectory folds case in the same way, so the last asked spelling still finds the directory
    // whatever spelling it has on disk.
    QVERIFY(paths.isDirectory(ensure.last().toStdString()));
}

void TestStationPaths::ensureDirectoryRefusesFile()
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    // No trailing slash, so "aw" is a file whose content is "aw"; it blocks the directory AW/FK.
    createEntries(root, {"aw"});
    const FileResult result = StationPaths(root).ensureDirectory("AW/FK");
    QVERIFY(!result.ok);
    // The error must name the entry that is in the way, in its on-disk spelling.
    QVERIFY(result.error.find("aw") != std::string::npos);
    QCOMPARE(fileContent(root / "aw"), std::string("aw"));
}

void TestStationPaths::atomicWriteReplacesWholeFile()
{
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    createEntries(root, {"inisound/"});
    const StationPaths paths(root);
    // The first content is far longer than the second, so a write that only overwrote the start of
    // the file would leave trailing 'x' bytes behind.
    const std::string first(5000, 'x');
    QVERIFY(paths.writeFileAtomically("INIsound/ini.dat", first).ok);
    const std::string second = "kurz\r\n";
    const FileResult result = paths.writeFileAtomically("\\INIsound\\INI.DAT", second);
    QVERIFY2(result.ok, result.error.c_str());
    // Exactly one file remains: no temporary file is left over and no second spelling of ini.dat
    // was created.
    QCOMPARE(listTree(root), (QStringList{"inisound", "inisound/ini.dat"}));
    QCOMPARE(fileContent(root / "inisound/ini.dat"), second);
    // Read back through yet another spelling to show reading resolves case the same way writing
    // does.
    const FileBytes read = paths.readFileBytes("INISOUND/ini.dat");
    QVERIFY(read.ok);
    QCOMPARE(read.bytes, second);
}

void TestStationPaths::atomicWriteFailureKeepsOldFile_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("target");
    // The target name is taken by a non-empty directory; the write must fail and leave that
    // directory and its file in place.
    QTest::addRow("target is a directory in use")
        << QStringList{"INIsound/ini.dat/keep"} << "INIsound/ini.dat";
    // The AW/FK directories are not created on the way; the write fails instead.
    QTest::addRow("directory missing") << QStringList{"INIsound/other"} << "AW/FK/AW261212.SK0";
    // A trailing separator leaves no file name to write.
    QTest::addRow("no file name") << QStringList{"INIsound/other"} << "INIsound/";
}

void TestStationPaths::atomicWriteFailureKeepsOldFile()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, target);
    QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    createEntries(root, existing);
    // Snapshot of the tree before the write; the failed write must leave it unchanged.
    const QStringList before = listTree(root);
    const FileResult result =
        StationPaths(root).writeFileAtomically(target.toStdString(), "neu\r\n");
    QVERIFY(!result.ok);
    QVERIFY(!result.error.empty());
    QCOMPARE(listTree(root), before);
    // Every entry in these rows is a file, so each must still hold its own name as content.
    for (const QString& entry : existing)
        QCOMPARE(fileContent(root / entry.toStdString()), entry.toStdString());
}

void TestStationPaths::readingMissingFileIsAnError()
{
    QTemporaryDir dir;
    const FileBytes read = StationPaths(dir.path().toStdString()).readFileBytes("INIsound/ini.dat");
    QVERIFY(!read.ok);
    // A missing file is reported as an error, and the message names the file.
    QVERIFY(read.error.find("ini.dat") != std::string::npos);
}

QTEST_GUILESS_MAIN(TestStationPaths)
#include "tst_stationpaths.moc"
