/*
 * Checks PlatformIni, the per-station settings file that maps COM port digits to device paths and
 * names a sound output, through Qt Test data-driven slots. Tests parse raw bytes, compare the
 * serialized output byte for byte with expected files, and parse what was written again to show it
 * reads back unchanged. The last two tests use a temporary directory and StationPaths to load and
 * save on the real file system: a missing file, a differently cased data directory, and a path
 * that is a directory. Helpers convert between std::string and QByteArray so content with CR, LF
 * and high bytes compares exactly.
 */
#include "settings/PlatformIni.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

using namespace rufana;

namespace {

// Copies by explicit size, so embedded NUL bytes are kept rather than ending the array at the
// first zero.
QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string stringOf(const QByteArray& b)
{
    // Counterpart of bytesOf; passing the size carries the whole array, not just the part up to a
    // NUL, into the string.
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// Expected serialization of PlatformIni::defaults(): two comment lines, four com keys and an empty
// sound_device, every line ending in CR LF. The high bytes in the comments are compared verbatim
// as bytes, not as QString text.
const QByteArray kDefaultFile =
    "# Rufana: Einstellungen, die nur dieses System braucht (ini.dat bleibt unver\xE4ndert).\r\n"
    "# comN = Ger\xE4t hinter COMN, sound_device = Soundausgabe (leer: Standardausgabe).\r\n"
    "com1=/dev/ttyS0\r\n"
    "com2=/dev/ttyS1\r\n"
    "com3=/dev/ttyS2\r\n"
    "com4=/dev/ttyS3\r\n"
    "sound_device=\r\n";

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode keeps CR LF line ends intact for the comparison; a missing file gives an empty
    // string because the stream iterators stop at once.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

class TestPlatformIni : public QObject
{
    Q_OBJECT
private slots:
    void defaultsByteForByte();
    void readsLeniently_data();
    void readsLeniently();
    void writesBackWhatItDoesNotKnow_data();
    void writesBackWhatItDoesNotKnow();
    void portToDevice_data();
    void portToDevice();
    void typedDevicePath();
    void refusesWhatWouldBreakTheFile();
    void refusesKeysReadBackOtherwise_data();
    void refusesKeysReadBackOtherwise();
    void loadAndSave();
    void unreadableFileGivesDefaults();
};

void TestPlatformIni::defaultsByteForByte()
{
    // defaults() must match the file byte for byte, comments included.
    QCOMPARE(bytesOf(PlatformIni::defaults().serialize()), kDefaultFile);
    // An empty file gets the keys a station always has, without comments.
    QCOMPARE(bytesOf(PlatformIni::parse("").serialize()),
             QByteArray("com1=/dev/ttyS0\r\ncom2=/dev/ttyS1\r\ncom3=/dev/ttyS2\r\ncom4=/dev/"
                        "ttyS3\r\nsound_device=\r\n"));
    // Parsing the default file and serializing it again must reproduce it exactly, so comments and
    // CR LF survive a round trip.
    const PlatformIni parsed = PlatformIni::parse(stringOf(kDefaultFile));
    QCOMPARE(bytesOf(parsed.serialize()), kDefaultFile);
}

void TestPlatformIni::readsLeniently_data()
{
    QTest::addColumn<QByteArray>("file");
    // Five digits are checked although the defaults have four keys; com5 reading as /dev/ttyS4
    // shows that a digit with no key falls back to /dev/ttyS followed by the digit minus one.
    QTest::addColumn<QStringList>("com"); // com1..com5
    QTest::addColumn<QString>("sound");
    const QStringList defaults{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3",
                               "/dev/ttyS4"};
    QTest::addRow("empty") << QByteArray() << defaults << "";
    QTest::addRow("blanks, case, LF only")
        << QByteArray("  COM2 = /dev/ttyUSB0  \nSound_Device=alsa_output.usb-radio\n")
        << QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4"}
        << "alsa_output.usb-radio";
    // Lines with no '=', with an empty key, or starting with '#' or ';' change no value.
    QTest::addRow("bad lines ignored")
        << QByteArray(
               "garbage\r\n=/dev/ttyS9\r\ncom1\r\n# com3=/dev/commented\r\n; com4=/dev/too\r\n")
        << defaults << "";
    QTest::addRow("last of a key counts")
        << QByteArray("com1=/dev/ttyUSB0\r\ncom1=/dev/ttyUSB1\r\n")
        << QStringList{"/dev/ttyUSB1", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3", "/dev/ttyS4"}
        << "";
    // An explicit empty value stays empty instead of falling back to the default, and com5 can be
    // set from the file although it is not a default key.
    QTest::addRow("emptied port, digit beyond four")
        << QByteArray("com3=\r\ncom5=/dev/ttyACM0\r\n")
        << QStringList{"/dev/ttyS0", "/dev/ttyS1", "", "/dev/ttyS3", "/dev/ttyACM0"} << "";
    // Only the first '=' splits the line, so the value keeps the rest; the mark before the key is
    // dropped.
    QTest::addRow("byte-order mark, value with '='")
        << QByteArray("\xEF\xBB\xBFsound_device=a=b\r\n") << defaults << "a=b";
    // Both leading marks are dropped, not just the first.
    QTest::addRow("two byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFsound_device=a\r\n") << defaults << "a";
    // Blanks inside a value are kept; only the ends are trimmed.
    QTest::addRow("path with blank inside")
        << QByteArray("com4=/dev/serial/by-id/usb-FTDI Radio-if00\r\n")
        << QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2",
                       "/dev/serial/by-id/usb-FTDI Radio-if00", "/dev/ttyS4"}
        << "";
}

void TestPlatformIni::readsLeniently()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, com);
    QFETCH(QString, sound);
    const PlatformIni ini = PlatformIni::parse(stringOf(file));
    for (int digit = 1; digit <= com.size(); ++digit)
        QCOMPARE(QString::fromStdString(ini.comDevice(digit)), com[digit - 1]);
    QCOMPARE(QString::fromStdString(ini.soundDevice()), sound);
    // Digits 0 and 10 lie outside 1 to 9 and must give an empty device.
    QVERIFY(ini.comDevice(0).empty());
    QVERIFY(ini.comDevice(10).empty());
}

void TestPlatformIni::writesBackWhatItDoesNotKnow_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written"); // after com2 := /dev/ttyUSB0
    QTest::addRow("comments, unknown keys and bad lines kept in place")
        << QByteArray(
               "# mine\r\ncom1=/dev/ttyS0\r\nfuture_key = 7\r\ngarbage\r\ncom2=/dev/ttyS1\r\n"
               "com3=/dev/ttyS2\r\ncom4=/dev/ttyS3\r\nsound_device=rec\r\n")
        << QByteArray(
               "# mine\r\ncom1=/dev/ttyS0\r\nfuture_key = 7\r\ngarbage\r\ncom2=/dev/ttyUSB0\r\n"
               "com3=/dev/ttyS2\r\ncom4=/dev/ttyS3\r\nsound_device=rec\r\n");
    // The COM2 line keeps its key spelling but loses its blanks and gets CR LF, and the absent
    // keys are appended after it in default order.
    QTest::addRow("missing keys appended, key spelling kept")
        << QByteArray("COM2 = /dev/ttyS1\n")
        << QByteArray("COM2=/dev/ttyUSB0\r\ncom1=/dev/ttyS0\r\ncom3=/dev/ttyS2\r\ncom4=/dev/"
                      "ttyS3\r\nsound_device=\r\n");
    // Reading lets the last occurrence of a key count, so writing must change that line; changing
    // the first one would leave the new value shadowed on re-read.
    QTest::addRow("duplicate: the counting line is changed")
        << QByteArray(
               "com2=/dev/a\r\ncom2=/dev/b\r\ncom1=x\r\ncom3=y\r\ncom4=z\r\nsound_device=\r\n")
        << QByteArray("com2=/dev/a\r\ncom2=/dev/"
                      "ttyUSB0\r\ncom1=x\r\ncom3=y\r\ncom4=z\r\nsound_device=\r\n");
    // The last line gets CR LF when written even though the input had none.
    QTest::addRow("no final line end")
        << QByteArray("com1=a\r\ncom2=b\r\ncom3=c\r\ncom4=d\r\nsound_device=e")
        << QByteArray("com1=a\r\ncom2=/dev/ttyUSB0\r\ncom3=c\r\ncom4=d\r\nsound_device=e\r\n");
}

void TestPlatformIni::writesBackWhatItDoesNotKnow()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);
    PlatformIni ini = PlatformIni::parse(stringOf(file));
    QVERIFY(ini.setComDevice(2, "/dev/ttyUSB0"));
    QCOMPARE(bytesOf(ini.serialize()), written);
    // What was written reads back the same.
    const PlatformIni again = PlatformIni::parse(ini.serialize());
    QCOMPARE(again.comDevice(2), std::string("/dev/ttyUSB0"));
    QCOMPARE(bytesOf(again.serialize()), written);
}

void TestPlatformIni::portToDevice_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");
    // COM0 maps to nothing because port digits start at 1.
    QTest::addRow("no port") << "COM0"
                             << "";
    QTest::addRow("empty") << ""
                           << "";
    QTest::addRow("COM1") << "COM1"
                          << "/dev/ttyS0";
    QTest::addRow("mapped") << "COM2"
                            << "/dev/ttyUSB0";
    QTest::addRow("lower case, blanks") << " com2 "
                                        << "/dev/ttyUSB0";
    // COM9 has no key, so it falls back to /dev/ttyS8.
    QTest::addRow("digit beyond four") << "COM9"
                                       << "/dev/ttyS8";
    // Anything that is not COM plus one digit passes through as a device path; COM10 is handled
    // the same way.
    QTest::addRow("typed path") << "/dev/pts/3"
                                << "/dev/pts/3";
    QTest::addRow("two digits are a name") << "COM10"
                                           << "COM10";
}

void TestPlatformIni::portToDevice()
{
    QFETCH(QString, port);
    QFETCH(QString, device);
    PlatformIni ini = PlatformIni::defaults();
    ini.setComDevice(2, "/dev/ttyUSB0");
    QCOMPARE(QString::fromStdString(ini.deviceForPort(port.toStdString())), device);
}

void TestPlatformIni::typedDevicePath()
{
    PlatformIni ini = PlatformIni::defaults();
    // digitFor is the reverse lookup, giving the COM digit whose device equals the path, or
    // nothing.
    QVERIFY(!ini.digitFor("/dev/pts/3"));
    // /dev/ttyS2 is the default for com3, so the digit is 3.
    QCOMPARE(ini.digitFor("/dev/ttyS2"), std::optional<int>(3));
    // The value is trimmed when stored, so the later lookups by the bare path find it.
    QVERIFY(ini.setComDevice(1, " /dev/pts/3 "));
    QCOMPARE(ini.digitFor("/dev/pts/3"), std::optional<int>(1));
    QCOMPARE(ini.deviceForPort("COM1"), std::string("/dev/pts/3"));
    QVERIFY(!ini.digitFor(""));
    const PlatformIni again = PlatformIni::parse(ini.serialize());
    QCOMPARE(again.comDevice(1), std::string("/dev/pts/3"));
    // Digits outside 1 to 9 are refused with false.
    QVERIFY(!ini.setComDevice(0, "/dev/ttyS0"));
    QVERIFY(!ini.setComDevice(10, "/dev/ttyS0"));
}

void TestPlatformIni::refusesWhatWouldBreakTheFile()
{
    PlatformIni ini = PlatformIni::defaults();
    // CR and LF are stripped from the value rather than starting a new line, so the injected com1
    // stays part of the sound value.
    ini.setSoundDevice("radio\r\ncom1=/dev/evil");
    QCOMPARE(ini.soundDevice(), std::string("radiocom1=/dev/evil"));
    // A key containing '=' and an empty key are both refused, so reading "bad" afterwards gives an
    // empty string.
    ini.setValue("bad=key", "x");
    ini.setValue("", "x");
    QCOMPARE(ini.value("bad"), std::string());
    const PlatformIni again = PlatformIni::parse(ini.serialize());
    QCOMPARE(again.comDevice(1), std::string("/dev/ttyS0"));
    QCOMPARE(again.soundDevice(), std::string("radiocom1=/dev/evil"));
    // The same line count after re-reading shows the refused writes added no lines.
    QCOMPARE(again.lines().size(), ini.lines().size());
}

void TestPlatformIni::refusesKeysReadBackOtherwise_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("readAs");
    // Keys that would read back as a comment or as a different key are refused; readAs is the key
    // the reader would see instead.
    QTest::addRow("comment mark #") << QByteArray("#com7") << QByteArray("com7");
    QTest::addRow("comment mark ;") << QByteArray(";com7") << QByteArray("com7");
    // As the only line it comes first, and the reader drops the mark.
    const QByteArray mark = "\xEF\xBB\xBF";
    QTest::addRow("byte-order mark") << mark + "COM7" << QByteArray("COM7");
    QTest::addRow("byte-order mark after blanks") << "  " + mark + "com7" << QByteArray("com7");
}

void TestPlatformIni::refusesKeysReadBackOtherwise()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, readAs);
    PlatformIni ini = PlatformIni::parse("");
    ini.setValue(stringOf(key), "/dev/ttyUSB0");
    // Refused keys leave the line list empty, and the saved file must read the readAs key exactly
    // as the object in memory does.
    QVERIFY(ini.lines().empty());
    const PlatformIni saved = PlatformIni::parse(ini.serialize());
    QCOMPARE(saved.value(stringOf(readAs)), ini.value(stringOf(readAs)));
    QCOMPARE(saved.value(stringOf(key)), std::string());
}

void TestPlatformIni::loadAndSave()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // StationPaths is rooted at the temporary directory; file names below are relative to it.
    const StationPaths paths(dir.path().toStdString());

    // A missing file is no error: existed is false, error is empty, defaults come back, and
    // loading writes no file.
    const PlatformIniLoad missing = PlatformIni::load(paths);
    QVERIFY(!missing.existed);
    QVERIFY(missing.error.empty());
    QCOMPARE(bytesOf(missing.ini.serialize()), kDefaultFile);
    QVERIFY(!paths.exists(PlatformIni::kProgramPath));

    // The station directory spelled the data directory in lower case.
    QVERIFY(QDir(dir.path()).mkdir("inisound"));
    PlatformIni ini = missing.ini;
    ini.setComDevice(3, "/dev/ttyACM0");
    ini.setSoundDevice("radio");
    // save must write into the existing lower-case directory found in the station.
    QVERIFY(ini.save(paths));
    QVERIFY(QFile::exists(dir.filePath("inisound/platform.ini")));
    QCOMPARE(readFile(std::filesystem::path(dir.filePath("inisound/platform.ini").toStdString())),
             ini.serialize());

    // Loading again finds the file and returns the saved values.
    const PlatformIniLoad loaded = PlatformIni::load(paths);
    QVERIFY(loaded.existed);
    QCOMPARE(loaded.ini.comDevice(3), std::string("/dev/ttyACM0"));
    QCOMPARE(loaded.ini.soundDevice(), std::string("radio"));

    // Fresh station: the directory is created as the station spells it.
    QTemporaryDir fresh;
    const StationPaths freshPaths(fresh.path().toStdString());
    QVERIFY(PlatformIni::defaults().save(freshPaths));
    QVERIFY(QFile::exists(fresh.filePath("INIsound/platform.ini")));
}

void TestPlatformIni::unreadableFileGivesDefaults()
{
    QTemporaryDir dir;
    // mkpath turns platform.ini itself into a directory, so the path exists but cannot be read as
    // a file.
    QVERIFY(QDir(dir.path()).mkpath("INIsound/platform.ini"));
    const PlatformIniLoad loaded = PlatformIni::load(StationPaths(dir.path().toStdString()));
    // existed is true with an error message, yet the defaults still come back so the caller has
    // usable settings.
    QVERIFY(loaded.existed);
    QVERIFY(!loaded.error.empty());
    QCOMPARE(bytesOf(loaded.ini.serialize()), kDefaultFile);
    // Saving over a directory fails with a message and leaves it alone.
    const FileResult saved = loaded.ini.save(StationPaths(dir.path().toStdString()));
    QVERIFY(!saved);
    QVERIFY(!saved.error.empty());
    QVERIFY(QFileInfo(dir.filePath("INIsound/platform.ini")).isDir());
}

// Builds a main without a GUI application; the moc include supplies the meta-object code for the
// Q_OBJECT class declared in this source file.
QTEST_GUILESS_MAIN(TestPlatformIni)
#include "tst_platformini.moc"
