// Hexadecimal text as the station and the decoder service write and read it.
#include "settings/Hex.h"

#include <QTest>

using namespace rufana;

namespace {

// The hex functions work on std::string bytes, while the data columns hold QByteArray; these two
// helpers convert each way.
std::string bytes(const QByteArray& b)
{
    return b.toStdString();
}

QByteArray qbytes(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

class TestHex : public QObject
{
    Q_OBJECT
private slots:
    void writing_data();
    void writing();
    void strictReading_data();
    void strictReading();
    void quotedCharacters_data();
    void quotedCharacters();
};

// Two hex digits per byte, high digit first; upperHex and lowerHex differ only in letter case, and
// empty input gives empty text.
void TestHex::writing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("upper");
    QTest::addColumn<QByteArray>("lower");
    QTest::addRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("text") << QByteArray("User") << QByteArray("55736572") << QByteArray("55736572");
    // High digit first; bytes below 0x10 keep their leading zero.
    QTest::addRow("extremes") << QByteArray("\x00\x0a\xff\xe4", 4) << QByteArray("000AFFE4")
                              << QByteArray("000affe4");
}

void TestHex::writing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, upper);
    QFETCH(QByteArray, lower);
    // ::bytes names the helper in the anonymous namespace, since the local QByteArray `bytes`
    // hides it.
    QCOMPARE(qbytes(upperHex(::bytes(bytes))), upper);
    QCOMPARE(qbytes(lowerHex(::bytes(bytes))), lower);
    // byteHex of each single byte must equal the matching two-character slice of the upper-case
    // result at offset i × 2.
    for (int i = 0; i < bytes.size(); ++i)
        QCOMPARE(qbytes(byteHex(static_cast<unsigned char>(bytes[i]))), upper.mid(i * 2, 2));
}

// decodeHex accepts either letter case and empty text, and returns no value for odd length, a
// non-hex character or a blank.
void TestHex::strictReading_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("empty") << QByteArray() << true << QByteArray();
    QTest::addRow("either case") << QByteArray("4a4B") << true << QByteArray("JK");
    QTest::addRow("extremes") << QByteArray("00ff") << true << QByteArray("\x00\xff", 2);
    QTest::addRow("odd length") << QByteArray("414") << false << QByteArray();
    QTest::addRow("no digit") << QByteArray("4G") << false << QByteArray();
    QTest::addRow("blank") << QByteArray("41 42") << false << QByteArray();
}

void TestHex::strictReading()
{
    QFETCH(QByteArray, hex);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);
    const std::optional<std::string> decoded = decodeHex(::bytes(hex));
    QCOMPARE(decoded.has_value(), valid);
    if (valid)
        QCOMPARE(qbytes(*decoded), bytes);
}

// Letters and the blank come back in double quotes; line feed, 0x7F and the byte 0xE4 come back as
// "Code 0x" with two upper-case digits.
void TestHex::quotedCharacters_data()
{
    QTest::addColumn<char>("character");
    QTest::addColumn<QString>("text");
    QTest::addRow("letter") << 'A' << QString("\"A\"");
    QTest::addRow("blank") << ' ' << QString("\" \"");
    QTest::addRow("line feed") << '\n' << QString("Code 0x0A");
    QTest::addRow("delete") << '\x7F' << QString("Code 0x7F");
    QTest::addRow("1252 umlaut") << '\xE4' << QString("Code 0xE4");
}

void TestHex::quotedCharacters()
{
    QFETCH(char, character);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(quotedCharacter(character)), text);
}

QTEST_GUILESS_MAIN(TestHex)
#include "tst_hex.moc"
