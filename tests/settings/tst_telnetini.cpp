/*
 * Tests the TELNET.INI reader and writer. renderTelnetIni turns ConnectionSettings into bytes that
 * must equal a stored fixture, and parseTelnetIni turns bytes into settings plus the line numbers
 * that fell back to defaults. readTelnetIni and writeTelnetIni do the same through StationPaths on
 * a temporary station directory. The read rows cover LF-only files, values cut to 15 columns,
 * flags taken one column each, and short and empty files. The file tests check that a missing file
 * gives defaults and creates nothing, and that an existing upper-case spelling is overwritten in
 * place. They also check that warnings and errors name a field without echoing the password.
 */
#include "settings/TelnetIni.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

// Needed so ConnectionSettings can be a QTest data column, which QFETCH reads back through
// QVariant.
Q_DECLARE_METATYPE(rufana::ConnectionSettings)

namespace {

std::string bytes(const QByteArray& b)
{
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QByteArray qbytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// A fixed write time is passed to rendering and writing, so the output can be compared byte for
// byte with the fixture.
const LocalDateTime kWritten{2026, 12, 12, 8, 0, 0};

// Appends the line end after every line, the last one included; CR LF by default, "\n" for the
// LF-only row.
QByteArray file(const QList<QByteArray>& lines, const QByteArray& end = "\r\n")
{
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + end;
    return out;
}

const QByteArray kHeading = "C:\\Rufana\\INIsound\\TELNET.INI 01.02.2025/10:11:12";

// The ConnectionSettings defaults with minimise switched off; pocsagEnabled is already off by
// default, as the missing-file test shows.
ConnectionSettings fixtureSettings()
{
    ConnectionSettings s;
    s.minimise = false;
    s.pocsagEnabled = false;
    return s;
}

} // namespace

class TestTelnetIni : public QObject
{
    Q_OBJECT
private slots:
    void writesTheExchangedFormat();
    void reads_data();
    void reads();
    void missingFileGivesDefaultsAndWritesNothing();
    void savedLongValueIsCutOnNextReading();
    void writesOverTheExistingSpelling();
    void refusesLineBreaksWithoutShowingTheValue();
};

void TestTelnetIni::writesTheExchangedFormat()
{
    const TelnetIniBytes out = renderTelnetIni(fixtureSettings(), "/srv/rufana", kWritten);
    QVERIFY(out.ok);
    // All default values fit their columns, so rendering raises no warnings.
    QVERIFY(out.warnings.empty());
    QCOMPARE(qbytes(out.bytes), test::readAll(test::fixture("evaluation/telnet_110.ini")));
}

void TestTelnetIni::reads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ConnectionSettings>("expected");
    QTest::addColumn<QList<int>>("defaulted");

    QTest::addRow("fixture") << test::readAll(test::fixture("evaluation/telnet_110.ini"))
                             << fixtureSettings() << QList<int>{};

    ConnectionSettings other;
    other.address = "192.168.178.201";
    other.port = "9334";
    other.user = "Leitstelle";
    other.password = "geheim";
    other.autoStart = false;
    other.minimise = false;
    other.save = false;
    other.zveiEnabled = false;
    other.fmsEnabled = false;
    other.pocsagEnabled = true;
    // Bare LF line ends read the same as CR LF. The last line "001" gives ZVEI off, FMS off and
    // POCSAG on, one column each.
    QTest::addRow("other station, LF only")
        << file({kHeading, "192.168.178.201     //IP-Adr. Server",
                 "9334                //Port Monitord", "Leitstelle          //User",
                 "geheim              //Passwort", "0                   //autom. Start (0=nein)",
                 "0                   //minimiert (0=nein)",
                 "0                   //speichern (0=nein)",
                 "001                 //ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)"},
                "\n")
        << other << QList<int>{};

    ConnectionSettings cut;
    cut.address = "abcdefghijklmno";
    cut.user = "Benutzername-la";
    cut.autoStart = false; // "x" is not 1
    cut.minimise = false;  // a blank first column is not 1
    cut.zveiEnabled = true;
    cut.fmsEnabled = false;
    cut.pocsagEnabled = true;
    // The 26-letter address is cut to its first 15 characters, "abcdefghijklmno", and the user to
    // "Benutzername-la". "1" sets save, and "1x1" gives ZVEI on, FMS off (because 'x' is not 1)
    // and POCSAG on.
    QTest::addRow("values cut to 15, flags by column")
        << file({kHeading, "abcdefghijklmnopqrstuvwxyz//IP-Adr. Server",
                 "9333                //Port Monitord", "Benutzername-lang   //User",
                 "Ljvocluk            //Passwort", "x", " 1", "1", "1x1"})
        << cut << QList<int>{};

    ConnectionSettings shortFile;
    shortFile.address = "10.0.0.7";
    QTest::addRow("cut-off file: missing lines take defaults")
        << file({kHeading, "10.0.0.7            //IP-Adr. Server"}) << shortFile
        << QList<int>{3, 4, 5, 6, 7, 8, 9};

    ConnectionSettings empty;
    // Even empty input counts as found, because parseTelnetIni works on bytes it was given; every
    // value line, 2 to 9, is defaulted.
    QTest::addRow("empty file") << QByteArray() << empty << QList<int>{2, 3, 4, 5, 6, 7, 8, 9};

    // A line that is blank or holds only a comment is present, so it gives an empty value rather
    // than a default; "110" leaves POCSAG off.
    QTest::addRow("blank values stay empty")
        << file({kHeading, "127.0.0.1", "9333", "                    //User", "", "1", "1", "1",
                 "110"})
        <<
        [] {
            ConnectionSettings s;
            s.user = "";
            s.password = "";
            s.pocsagEnabled = false;
            return s;
        }()
        << QList<int>{};
}

void TestTelnetIni::reads()
{
    QFETCH(QByteArray, content);
    QFETCH(ConnectionSettings, expected);
    QFETCH(QList<int>, defaulted);
    const TelnetIniRead read = parseTelnetIni(bytes(content));
    QVERIFY(read.found);
    QCOMPARE(read.settings.address, expected.address);
    QCOMPARE(read.settings.port, expected.port);
    QCOMPARE(read.settings.user, expected.user);
    QCOMPARE(read.settings.password, expected.password);
    QCOMPARE(read.settings.autoStart, expected.autoStart);
    QCOMPARE(read.settings.minimise, expected.minimise);
    QCOMPARE(read.settings.save, expected.save);
    QCOMPARE(read.settings.zveiEnabled, expected.zveiEnabled);
    QCOMPARE(read.settings.fmsEnabled, expected.fmsEnabled);
    QCOMPARE(read.settings.pocsagEnabled, expected.pocsagEnabled);
    // defaultedLines is copied into a QList so order and contents compare in one step.
    QCOMPARE(QList<int>(read.defaultedLines.begin(), read.defaultedLines.end()), defaulted);
}

void TestTelnetIni::missingFileGivesDefaultsAndWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("INIsound"));
    const StationPaths paths(dir.path().toStdString());
    const TelnetIniRead read = readTelnetIni(paths);
    // A missing file is not an error: found is false and error stays empty.
    QVERIFY(!read.found);
    QVERIFY(read.error.empty());
    QVERIFY(read.settings == ConnectionSettings{});
    QCOMPARE(read.settings.address, std::string("127.0.0.1"));
    QCOMPARE(read.settings.port, std::string("9333"));
    QCOMPARE(read.settings.user, std::string("User"));
    QCOMPARE(read.settings.password, std::string("Ljvocluk"));
    QVERIFY(read.settings.autoStart && read.settings.minimise && read.settings.save);
    QVERIFY(read.settings.zveiEnabled && read.settings.fmsEnabled && !read.settings.pocsagEnabled);
    // Reading never creates the file, so INIsound stays without files.
    QCOMPARE(QDir(dir.filePath("INIsound")).entryList(QDir::Files), QStringList{});
}

// The file format gives a value 15 columns on reading: what is saved longer
// comes back cut, and the operator is told which field (never its value).
void TestTelnetIni::savedLongValueIsCutOnNextReading()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("INIsound"));
    const StationPaths paths(dir.path().toStdString());
    ConnectionSettings s;
    s.address = "server.leitstelle.example";
    s.password = "Sehr-langes-Passwort";
    std::vector<std::string> warnings;
    // The address (25 characters) and the password (20 characters) both exceed 15, so two warnings
    // come back, address first and password second.
    QVERIFY(writeTelnetIni(paths, s, "/srv/rufana", kWritten, &warnings));
    QCOMPARE(warnings.size(), std::size_t(2));
    for (const std::string& w : warnings)
        QVERIFY2(w.find(s.password) == std::string::npos, w.c_str());
    QVERIFY(warnings[1].find("Passwort") != std::string::npos);

    const TelnetIniRead read = readTelnetIni(paths);
    QVERIFY(read.found);
    QCOMPARE(read.settings.address, std::string("server.leitstel"));
    QCOMPARE(read.settings.password, std::string("Sehr-langes-Pas"));
    const QByteArray written = test::readAll(dir.filePath("INIsound/telnet.ini"));
    QVERIFY(written.contains("\r\nserver.leitstelle.example//IP-Adr. Server\r\n"));
}

// The data directory was created on a case-insensitive system: the file is
// read and replaced under the spelling that exists.
void TestTelnetIni::writesOverTheExistingSpelling()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("INIsound"));
    // The existing file uses an upper-case name, unlike the "telnet.ini" that the other tests
    // find.
    const QString existing = dir.filePath("INIsound/TELNET.INI");
    QVERIFY(test::writeAll(existing, test::readAll(test::fixture("evaluation/telnet_110.ini"))));
    const StationPaths paths(dir.path().toStdString());
    QVERIFY(readTelnetIni(paths).settings == fixtureSettings());

    ConnectionSettings changed = fixtureSettings();
    changed.pocsagEnabled = true;
    QVERIFY(writeTelnetIni(paths, changed, "/srv/rufana", kWritten));
    // Only TELNET.INI remains: the write replaced it rather than adding a lower-case twin.
    QCOMPARE(QDir(dir.filePath("INIsound")).entryList(QDir::Files), QStringList{"TELNET.INI"});
    QVERIFY(readTelnetIni(paths).settings == changed);
}

void TestTelnetIni::refusesLineBreaksWithoutShowingTheValue()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("INIsound"));
    const QString target = dir.filePath("INIsound/telnet.ini");
    const QByteArray before = test::readAll(test::fixture("evaluation/telnet_110.ini"));
    QVERIFY(test::writeAll(target, before));
    const StationPaths paths(dir.path().toStdString());
    ConnectionSettings s;
    // A line break inside a value would push every later value onto the wrong line, so the write
    // must be refused.
    s.password = "geheim\r\n1";
    const FileResult result = writeTelnetIni(paths, s, "/srv/rufana", kWritten);
    QVERIFY(!result);
    QVERIFY(result.error.find("Passwort") != std::string::npos);
    QVERIFY(result.error.find("geheim") == std::string::npos);
    // The refused write leaves the existing file byte for byte as it was.
    QCOMPARE(test::readAll(target), before);
}

QTEST_GUILESS_MAIN(TestTelnetIni)
#include "tst_telnetini.moc"
