// The editor's rules without a window: the kind of the chosen file, caption
// and measures, the record under the cursor, what may be saved, and the
// saving that keeps one backup.
#include "settings/Cp1252.h"
#include "settings/FileEditing.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

using namespace rufana;
namespace fs = std::filesystem;

// Registers the enum with Qt's meta-type system so kindOfFile_data can hold it in a data column
// and QTEST can compare it.
Q_DECLARE_METATYPE(EditedFileKind)

namespace {

// The text as the editor shows it: lines joined with LF, no final line end.
std::string shown(const std::string& fileBytes)
{
    // Each line from editorLines gets an LF, so lines "a" and "b" become "a\nb\n" and the pop_back
    // below leaves "a\nb"; with no lines the string stays empty and the check skips pop_back,
    // which an empty string does not allow.
    std::string text;
    for (const std::string& line : editorLines(fileBytes))
        text += line + "\n";
    if (!text.empty())
        text.pop_back();
    return text;
}

std::string iniWithout(int line)
{
    const LineTable table =
        LineTable::fromBytes(defaultIniFile(LocalDateTime{2026, 12, 12, 8, 0, 0}));
    std::string out;
    for (std::size_t i = 0; i < table.size(); ++i)
        out += (static_cast<int>(i) == line ? std::string() : table.line(i)) + "\r\n";
    return out;
}

// Reads the whole file through the test support helper, turning the std::filesystem path into a
// QString first.
QByteArray fileAt(const fs::path& path)
{
    return test::readAll(QString::fromStdString(path.string()));
}

} // namespace

// Each slot with a _data partner runs once per row added there, and QFETCH and QTEST read that
// row's columns by name; the last two slots work on real files in a temporary directory.
class TestFileEditing : public QObject
{
    Q_OBJECT
private slots:
    void kindOfFile_data();
    void kindOfFile();
    void caption_data();
    void caption();
    void geometry_data();
    void geometry();
    void savedUnchangedIsByteExact_data();
    void savedUnchangedIsByteExact();
    void whatMayBeSaved_data();
    void whatMayBeSaved();
    void recordUnderCursor_data();
    void recordUnderCursor();
    void oneBackupOfThePreviousFile();
    void failedWriteKeepsFileAndBackup();
};

void TestFileEditing::kindOfFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<EditedFileKind>("kind");
    QTest::addColumn<bool>("skipBlankLines");
    QTest::addRow("feuer.dat") << "/st/INIsound/feuer.dat" << EditedFileKind::NameList << false;
    QTest::addRow("upper case") << "/st/INISOUND/FEUER.DAT" << EditedFileKind::NameList << false;
    QTest::addRow("Tor.dat skips blanks")
        << "/st/INIsound/Tor.dat" << EditedFileKind::NameList << true;
    QTest::addRow("Person.dat") << "C:\\st\\inisound\\person.DAT" << EditedFileKind::NameList
                                << false;
    QTest::addRow("ini.dat") << "/st/INIsound/ini.dat" << EditedFileKind::SettingsFile << false;
    QTest::addRow("INI.DAT") << "/st/INIsound/INI.DAT" << EditedFileKind::SettingsFile << false;
    QTest::addRow("only the name counts")
        << "/st/ini.dat/other.dat" << EditedFileKind::Other << false;
    QTest::addRow("FAU.DAT") << "/st/INIsound/Fau.dat" << EditedFileKind::StationList << false;
    QTest::addRow("a record file") << "/st/INIsound/RA-RX.dat" << EditedFileKind::Other << false;
}

void TestFileEditing::kindOfFile()
{
    QFETCH(QString, path);
    const EditedFile file = classifyEditedFile(path.toStdString());
    QTEST(file.kind, "kind");
    QTEST(file.skipBlankLines, "skipBlankLines");
}

// The caption is "Edit ...." followed by the path's last 20 characters, or the whole path when it
// is shorter: "/a/feuer.dat" has 12 and stays whole, while the long path keeps
// "a/INIsound/feuer.dat", exactly 20.
void TestFileEditing::caption_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    QTest::addRow("short path whole") << "/a/feuer.dat"
                                      << "Edit ..../a/feuer.dat";
    QTest::addRow("last 20 characters") << "/home/leitstelle/rufana/INIsound/feuer.dat"
                                        << "Edit ....a/INIsound/feuer.dat";
    // Counted in characters: an umlaut is one, though two bytes in UTF-8.
    QTest::addRow("umlauts") << QString::fromUtf8("/home/wache/Übungsdaten/Örtlich.dat")
                             << QString::fromUtf8("Edit ....ngsdaten/Örtlich.dat");
}

void TestFileEditing::caption()
{
    QFETCH(QString, path);
    // The path goes in as UTF-8 bytes and the caption comes back as UTF-8, which the umlaut row
    // relies on.
    QTEST(QString::fromStdString(editorCaption(path.toStdString())), "caption");
}

// Height is lines × 240 + 1350 + correction, so 60 lines give 15750 and none give 1350; textHeight
// is 16 per line, and frameHeight and buttonsTop add 31 and 35 to it. The correction changes only
// the window height.
void TestFileEditing::geometry_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("correction");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("frameHeight");
    QTest::addColumn<int>("buttonsTop");
    // The default feuer.dat: 5 x 240 + 1350 twips and a box of 80 units.
    QTest::addRow("five records") << 5 << 0 << 2550 << 80 << 111 << 115;
    QTest::addRow("Windows 7 correction") << 5 << -120 << 2430 << 80 << 111 << 115;
    QTest::addRow("a full list") << 60 << 0 << 15750 << 960 << 991 << 995;
    QTest::addRow("empty file") << 0 << 0 << 1350 << 0 << 31 << 35;
}

void TestFileEditing::geometry()
{
    QFETCH(int, lines);
    QFETCH(int, correction);
    const EditorGeometry g = editorGeometry(lines, correction);
    // Window width and text width do not depend on the line count, so every row expects the same
    // constants.
    QCOMPARE(g.windowWidthTwips, 3510);
    QTEST(g.windowHeightTwips, "height");
    QCOMPARE(g.textWidth, 220);
    QTEST(g.textHeight, "textHeight");
    QTEST(g.frameHeight, "frameHeight");
    QTEST(g.buttonsTop, "buttonsTop");
}

// Each row goes through shown() and back through editedFileBytes and must come out byte for byte
// the same, so CR LF endings, the final line end, Windows-1252 bytes and blank lines survive the
// edit box's LF-only text.
void TestFileEditing::savedUnchangedIsByteExact_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addRow("default feuer.dat")
        << QByteArray::fromStdString(defaultNameList(NameListKind::Feuer));
    // 1,620 bytes: more than the old 1,500-character box could hold.
    QTest::addRow("60 records") << QByteArray::fromStdString(test::nameListRecords(60));
    QTest::addRow("1252 umlaut") << QByteArray::fromStdString(
        defaultNameList(NameListKind::Person));
    QTest::addRow("blank line kept") << QByteArray("Tor-alle  111111111 12340\r\n\r\n"
                                                   "Tor-1     222222222 12341\r\n");
    QTest::addRow("default ini.dat")
        << QByteArray::fromStdString(defaultIniFile(LocalDateTime{2026, 12, 12, 8, 0, 0}));
}

void TestFileEditing::savedUnchangedIsByteExact()
{
    QFETCH(QByteArray, file);
    QCOMPARE(QByteArray::fromStdString(editedFileBytes(shown(file.toStdString()))), file);
}

void TestFileEditing::whatMayBeSaved_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("reason"); // empty: may be saved
    const QByteArray sixty = QByteArray::fromStdString(test::nameListRecords(60));
    QTest::addRow("default list") << "feuer.dat"
                                  << QByteArray::fromStdString(defaultNameList(NameListKind::Feuer))
                                  << "";
    QTest::addRow("60 records") << "feuer.dat" << sixty << "";
    QTest::addRow("61 records")
        << "feuer.dat" << sixty + "Neu       123456789 12345"
        << "Die Liste hat 61 Einträge; gelesen werden höchstens 60. Bitte kürzen.";
    // Tor.dat does not count its blank lines.
    QTest::addRow("Tor.dat, 60 and blank lines") << "Tor.dat"
                                                 << "\n\n" + sixty + "\n"
                                                 << "";
    QTest::addRow("feuer.dat counts blank lines")
        << "feuer.dat"
        << "\n" + sixty << "Die Liste hat 61 Einträge; gelesen werden höchstens 60. Bitte kürzen.";
    QTest::addRow("short record") << "feuer.dat" << QByteArray("Kurz\nF-Sued    1234") << "";
    QTest::addRow("trailing blanks")
        << "rdh.dat" << QByteArray("R-Sued    987654321 99999   ") << "";
    // In "F-Nord     34567890A" the name and five blanks take 11 columns, so the code starts one
    // column late and its last character 'A' lands in column 20; the reason counts lines from 1.
    QTest::addRow("shifted record")
        << "feuer.dat" << QByteArray("F-Sued    123456789 12345\nF-Nord     34567890A 34567")
        << "Zeile 2 ist verrutscht: Spalte 20 trennt FMS- und 5-Ton-Kennung und muss leer "
           "bleiben (Name 1-10, FMS 11-19, 5-Ton 21-25).";
    QTest::addRow("text after the record")
        << "feuer.dat" << QByteArray("F-Sued    123456789 12345 alt")
        << "Zeile 1 ist länger als 25 Zeichen; was dahinter steht, würde nicht gelesen.";
    QTest::addRow("20 stations") << "FAU.DAT"
                                 << "Kopf\n" + QByteArray::fromStdString(test::nameListRecords(20))
                                 << "";
    QTest::addRow("21 stations")
        << "FAU.DAT"
        << "Kopf\n\n" + QByteArray::fromStdString(test::nameListRecords(21))
        << "Die Liste hat 21 Stationen; gelesen werden höchstens 20. Bitte kürzen.";
    QTest::addRow("default ini.dat")
        << "ini.dat"
        << QByteArray::fromStdString(defaultIniFile(LocalDateTime{2026, 12, 12, 8, 0, 0})) << "";
    const QString missing36 = QString::fromStdString(describeRepairs({{36}, {}}));
    QTest::addRow("ini.dat, a line emptied")
        << "ini.dat" << QByteArray::fromStdString(iniWithout(36)) << missing36;
    QTest::addRow("other files anything") << "ra-rx.dat"
                                          << QByteArray("x\n\n\xe4 beliebig lang "
                                                        "und ohne Spalten")
                                          << "";
}

void TestFileEditing::whatMayBeSaved()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, text);
    QFETCH(QString, reason);
    const EditCheck check =
        checkEditedText(classifyEditedFile(path.toStdString()), text.toStdString());
    // ok must be true exactly when no reason is expected, and the reason text must match in both
    // cases.
    QCOMPARE(check.ok, reason.isEmpty());
    QCOMPARE(QString::fromStdString(check.reason), reason);
}

// The FMS start code is columns 11-19 with "FI" appended when column 19 holds a letter and "LI"
// when it holds a digit, so "D8669711C" gives "D8669711CFI"; a line too short for column 19 still
// gets "FI". The five-tone code is columns 21-25, and line indexes count from 0.
void TestFileEditing::recordUnderCursor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("tried");
    QTest::addColumn<QString>("fms");
    QTest::addColumn<QString>("fiveTone");
    const QByteArray feuer = QByteArray::fromStdString(defaultNameList(NameListKind::Feuer));
    const QByteArray person = QByteArray::fromStdString(defaultNameList(NameListKind::Person));
    // "F-Nord" is the file's fourth record (line index 3); a letter in
    // column 19 gives "FI".
    QTest::addRow("F-Nord") << feuer << 3 << true << "34567890AFI"
                            << "34567";
    QTest::addRow("first record") << feuer << 0 << true << "D8669711CFI"
                                  << "60123";
    // A digit in column 19 gives "LI"; the umlaut of the record before it
    // does not shift the columns.
    QTest::addRow("Hausm. 1") << person << 2 << true << "D86647133LI"
                              << "76123";
    QTest::addRow("LF lines") << QByteArray("a\nF-Sued    123456789 12345") << 1 << true
                              << "123456789LI"
                              << "12345";
    QTest::addRow("short record") << QByteArray("Kurz") << 0 << true << "FI"
                                  << "";
    // A line of blanks, like an index past the last line, yields no record at all.
    QTest::addRow("blank line") << QByteArray("F-Sued    123456789 12345\n   \n") << 1 << false
                                << ""
                                << "";
    QTest::addRow("beyond the text") << feuer << 5 << false << ""
                                     << "";
}

void TestFileEditing::recordUnderCursor()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(bool, tried);
    const std::optional<NameSelection> record = recordOnLine(text.toStdString(), line);
    QCOMPARE(record.has_value(), tried);
    // has_value was already compared with `tried`; without a record there are no codes to check.
    if (!record)
        return;
    QTEST(QString::fromStdString(record->fmsStartCode), "fms");
    QTEST(QString::fromStdString(record->fiveToneCode), "fiveTone");
}

// The first write of a new file leaves no backup; each later write leaves the file's previous
// content in feuer.dat.bak, so after first, second and third the file holds third and the backup
// second, one generation only.
void TestFileEditing::oneBackupOfThePreviousFile()
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "feuer.dat";
    const std::string first = defaultNameList(NameListKind::Person); // 1252, CR LF
    const std::string second = test::nameListRecords(2);
    const std::string third = test::nameListRecords(3);

    QVERIFY(writeFileWithBackup(file, first));
    QVERIFY(!fs::exists(backupPathOf(file)));
    QVERIFY(writeFileWithBackup(file, second));
    QCOMPARE(fileAt(file), QByteArray::fromStdString(second));
    QCOMPARE(fileAt(backupPathOf(file)), QByteArray::fromStdString(first));
    QVERIFY(writeFileWithBackup(file, third));
    QCOMPARE(fileAt(backupPathOf(file)), QByteArray::fromStdString(second));
    QCOMPARE(backupPathOf(file).filename().string(), std::string("feuer.dat.bak"));
    // Nothing else is left beside them (no temporary files).
    int entries = 0;
    // Only the number of entries matters, so the entry itself goes unused.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path().toStdString()))
        ++entries;
    QCOMPARE(entries, 2);
}

// When the previous content cannot be backed up, the new content is not written: the FileResult
// tests false, carries an error text, and the file keeps its earlier bytes.
void TestFileEditing::failedWriteKeepsFileAndBackup()
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "rdh.dat";
    const std::string before = defaultNameList(NameListKind::Rdh);
    QVERIFY(writeFileWithBackup(file, before));
    // The backup's place is taken by a directory: no backup, so no write.
    fs::create_directory(backupPathOf(file));
    const FileResult r = writeFileWithBackup(file, test::nameListRecords(1));
    QVERIFY(!r);
    QVERIFY(!r.error.empty());
    QCOMPARE(fileAt(file), QByteArray::fromStdString(before));
}

// QTEST_GUILESS_MAIN builds main with a QCoreApplication, no GUI; the moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestFileEditing)
#include "tst_fileediting.moc"
