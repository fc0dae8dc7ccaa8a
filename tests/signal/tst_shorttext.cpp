/*
 * Checks the short-text path of the signal code, from a Windows-1252 text through the 7-bit FMS
 * character set, per-character bit strings, the block count and the split into groups, up to the
 * coded 48-bit blocks and their modulated audio. codeShortText takes an eight-character address
 * and the text and returns a result whose coding is set on success and whose error string explains
 * a refusal. Its BitBlocks hold the header telegram at index 0 and the text blocks at 1 to
 * BlockCount. Each data-driven test reads the rows its _data function adds, and two helpers move
 * bytes between QByteArray and std::string.
 */
#include "signal/FmsCharset.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"

#include <QTest>

using namespace rufana::signal;

namespace {

// Passes the size explicitly so embedded zero bytes, such as the last byte of an empty group, are
// kept.
QByteArray bytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// Counterpart of bytes(); the explicit size likewise keeps zero bytes.
std::string text(const QByteArray& b)
{
    return std::string(b.constData(), std::size_t(b.size()));
}

// A text of the given length whose characters are all different enough to
// spot a lost or shifted one.
QByteArray numbered(int length)
{
    // Codes run from 0x24 to 0x7D and repeat after 90 characters, so a 99-character text wraps
    // back to "$" at index 90; tilde and DEL never occur.
    QByteArray t;
    for (int i = 0; i < length; ++i)
        t += char('$' + i % 90); // from "$" on: no "#", which is dropped
    return t;
}

} // namespace

// QTest runs each private slot as a test; a slot with a _data twin runs once per row that twin
// adds.
class TestShortText : public QObject
{
    Q_OBJECT
private slots:
    void sevenBitConversion_data();
    void sevenBitConversion();
    void receivedCharactersMapBack_data();
    void receivedCharactersMapBack();
    void charBits_data();
    void charBits();
    void blockCount_data();
    void blockCount();
    void groups_data();
    void groups();
    void everyCharacterTravels_data();
    void everyCharacterTravels();
    void blocksOfABCD();
    void headerIsTheAddressWithTrailer();
    void refused_data();
    void refused();
    void oneContinuousModulation();
};

void TestShortText::sevenBitConversion_data()
{
    QTest::addColumn<QByteArray>("input"); // 1252
    QTest::addColumn<QByteArray>("sent");

    // In code page 1252, 0xFC and 0xDF are u-umlaut and sharp s; they leave as 0x7D and 0x7E.
    QTest::addRow("Gruesse") << QByteArray("Gr\xFC\xDF"
                                           "e")
                             << QByteArray("Gr\x7D\x7E"
                                           "e");
    QTest::addRow("all seven letters")
        << QByteArray("\xE4\xF6\xFC\xDF\xC4\xD6\xDC") << QByteArray("{|}~[\\]");
    // Every "#" is removed rather than replaced, so six input bytes leave as two.
    QTest::addRow("hash dropped") << QByteArray("#A#B##") << QByteArray("AB");
    // A carriage return is sent as 0x0C, while the next row shows that a line feed passes
    // unchanged.
    QTest::addRow("carriage return is 0x0C") << QByteArray("A\rB")
                                             << QByteArray("A\x0C"
                                                           "B");
    QTest::addRow("line feed unchanged") << QByteArray("A\nB") << QByteArray("A\nB");
    // Braces and tilde in the input pass unchanged even though the same codes also carry umlauts.
    QTest::addRow("ASCII unchanged")
        << QByteArray("Status 3 {x} ~") << QByteArray("Status 3 {x} ~");
}

void TestShortText::sevenBitConversion()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, sent);
    // result.text is dereferenced only after QVERIFY2 confirms it is set; on failure the error
    // text becomes the test message.
    const Fms7BitResult result = toFms7Bit(text(input));
    QVERIFY2(result.text, result.error.c_str());
    QCOMPARE(bytes(*result.text), sent);
}

void TestShortText::receivedCharactersMapBack_data()
{
    QTest::addColumn<char>("received");
    QTest::addColumn<char>("shown");

    // The receiving side reverses the sending table, so each of the seven codes shows its 1252
    // letter again.
    QTest::addRow("{") << '{' << '\xE4';
    QTest::addRow("|") << '|' << '\xF6';
    QTest::addRow("}") << '}' << '\xFC';
    QTest::addRow("~") << '~' << '\xDF';
    QTest::addRow("[") << '[' << '\xC4';
    QTest::addRow("backslash") << '\\' << '\xD6';
    QTest::addRow("]") << ']' << '\xDC';
    // Unlike sending, where "#" is removed, a received "#" shows as a carriage return.
    QTest::addRow("# is a line break") << '#' << '\r';
    QTest::addRow("A") << 'A' << 'A';
}

void TestShortText::receivedCharactersMapBack()
{
    QFETCH(char, received);
    QFETCH(char, shown);
    QCOMPARE(fromFms7Bit(received), shown);
}

void TestShortText::charBits_data()
{
    QTest::addColumn<char>("c");
    QTest::addColumn<QString>("bits");

    // Each string is the seven code bits, lowest first, plus a bit that makes the count of ones
    // even: 'A' is 0x41, read lowest first as 1000001 with two ones, so the eighth bit is 0; 'C'
    // is 0x43, giving 1100001 with three ones, so it ends in 1.
    QTest::addRow("A even") << 'A' << "10000010";
    QTest::addRow("C odd") << 'C' << "11000011";
    QTest::addRow("blank") << ' ' << "00000101";
    QTest::addRow("code 0") << '\0' << "00000000";
    // 0x0C read lowest first is 0011000, with two ones, so the parity bit stays 0.
    QTest::addRow("0x0C line break") << '\x0C' << "00110000";
    QTest::addRow("{ for ae") << '{' << "11011110";
    QTest::addRow("DEL all ones") << '\x7F' << "11111111";
}

void TestShortText::charBits()
{
    QFETCH(char, c);
    QFETCH(QString, bits);
    QCOMPARE(QString::fromStdString(CharBits(c)), bits);
}

void TestShortText::blockCount_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("blocks");

    // The rows agree with the larger of two counts: the plain count length / 7 + 7, and the blocks
    // needed when block 1 holds 3 characters and each further block 4. For 4 characters the plain
    // count 7 wins; for 64 it gives 16, but 3 + 4 × 15 = 63 falls one short, so 17.
    QTest::addRow("4") << 4 << 7;
    QTest::addRow("6") << 6 << 7;
    QTest::addRow("7") << 7 << 8;
    QTest::addRow("10") << 10 << 8;
    QTest::addRow("59, the plain count still holds all") << 59 << 15;
    // From here the plain count (length / 7 + 7) would cut the end off.
    QTest::addRow("60") << 60 << 16;
    QTest::addRow("62") << 62 << 16;
    QTest::addRow("63 fits the plain count") << 63 << 16;
    QTest::addRow("64") << 64 << 17;
    // 99 characters need 1 + ceil(96 / 4) = 25 blocks, well above the plain count 21.
    QTest::addRow("99") << 99 << 25;
}

void TestShortText::blockCount()
{
    QFETCH(int, length);
    QFETCH(int, blocks);
    QCOMPARE(shortTextBlockCount(std::size_t(length)), blocks);
}

void TestShortText::groups_data()
{
    QTest::addColumn<QByteArray>("shortText");
    QTest::addColumn<QList<QByteArray>>("expected");

    // An empty group is three blanks and a zero byte; the length constructor keeps that zero,
    // where a plain literal would end before it.
    const QByteArray empty("   \0", 4);
    // Group 1 carries 3 characters and every later group 4. The last used group is padded with
    // blanks, and empty groups fill up to the block count.
    QTest::addRow("ABCD") << QByteArray("ABCD")
                          << QList<QByteArray>{"ABC", "D   ", empty, empty, empty, empty, empty};
    QTest::addRow("10 characters")
        << QByteArray("ABCDEFGHIJ")
        << QList<QByteArray>{"ABC", "DEFG", "HIJ ", empty, empty, empty, empty, empty};
    // With exactly 7 characters, groups 1 and 2 are full, so group 3 is already empty.
    QTest::addRow("7 characters: group 3 starts past the end")
        << QByteArray("ABCDEFG")
        << QList<QByteArray>{"ABC", "DEFG", empty, empty, empty, empty, empty, empty};
    QTest::addRow("8 characters: group 3 starts at the last")
        << QByteArray("ABCDEFGH")
        << QList<QByteArray>{"ABC", "DEFG", "H   ", empty, empty, empty, empty, empty};
    QTest::addRow("shorter than group 1 after dropping #")
        << QByteArray("A") << QList<QByteArray>{"A  ", empty, empty, empty, empty, empty, empty};
}

void TestShortText::groups()
{
    QFETCH(QByteArray, shortText);
    QFETCH(QList<QByteArray>, expected);
    // The count decides how many groups come back: 7 for ABCD, 8 for ten characters.
    const std::vector<std::string> groups =
        shortTextGroups(text(shortText), shortTextBlockCount(std::size_t(shortText.size())));
    QList<QByteArray> got;
    for (const std::string& g : groups)
        got.append(bytes(g));
    QCOMPARE(got, expected);
}

void TestShortText::everyCharacterTravels_data()
{
    QTest::addColumn<int>("length");
    // The lengths cluster around 59 to 64, where the block count leaves the plain count, and reach
    // the bounds 4 and 99.
    for (int length : {4, 27, 59, 60, 61, 62, 63, 64, 83, 84, 99})
        QTest::addRow("%d characters", length) << length;
}

// Reads the characters back out of the coded blocks, so a wrong count, a
// shifted group or a cut end all show.
void TestShortText::everyCharacterTravels()
{
    QFETCH(int, length);
    const QByteArray input = numbered(length);
    const ShortTextResult coded = codeShortText("D8660031", text(input));
    QVERIFY2(coded.coding, coded.error.c_str());
    const ShortTextCoding& c = *coded.coding;
    // BitBlocks holds the header at index 0 plus one entry per text block.
    QCOMPARE(int(c.BitBlocks.size()), c.BlockCount + 1);

    QByteArray carried;
    for (int k = 1; k <= c.BlockCount; ++k) {
        const std::string& block = c.BitBlocks[std::size_t(k)];
        QCOMPARE(int(block.size()), 48);
        // Block 1 gives its first eight bits to the count field, so its characters start at bit 8;
        // every other block carries four characters from bit 0.
        const std::size_t first = k == 1 ? 8 : 0;
        if (k == 1) {
            int count = 0;
            // Bits 1 to 7 hold the count, lowest bit first: for the 7 blocks of ABCD they read
            // 1110000.
            for (int i = 0; i < 7; ++i)
                count |= (block[std::size_t(1 + i)] == '1') << i;
            QCOMPARE(count, c.BlockCount);
        }
        // Each character takes 8 bits; only the 7 code bits are read, and the parity bit after
        // them is skipped.
        for (std::size_t at = first; at < 32; at += 8) {
            int code = 0;
            for (int i = 0; i < 7; ++i)
                code |= (block[at + std::size_t(i)] == '1') << i;
            carried += char(code);
        }
        // Bits 32 to 39 are a trailer that differs between blocks only in its first bit, which is
        // 1 on the last block.
        QCOMPARE(QString::fromStdString(block.substr(32, 8)),
                 k == c.BlockCount ? QString("11010111") : QString("01010111"));
        // Bits 40 to 46 are the check bits over the first 40 bits, and the final bit 47 is 0.
        QCOMPARE(block.substr(40, 7), fmsCheckBits(block.substr(0, 40)));
        QCOMPARE(block[47], '0');
    }
    // Padding after the text must be blanks or zero bytes, the contents of the empty groups.
    QCOMPARE(carried.left(length), input);
    for (char rest : carried.mid(length))
        QVERIFY(rest == ' ' || rest == '\0');
}

void TestShortText::blocksOfABCD()
{
    const ShortTextResult coded = codeShortText("D8660031", "ABCD");
    QVERIFY2(coded.coding, coded.error.c_str());
    const std::vector<std::string>& b = coded.coding->BitBlocks;
    // Seven text blocks plus the header make 8 entries.
    QCOMPARE(int(b.size()), 8);
    // Split into eights, this is the count 7 as 0 1110000, then A, B and C as in charBits, then
    // the trailer 01010111, seven check bits and a closing 0.
    QCOMPARE(QString::fromStdString(b[1]), "011100001000001001000010110000110101011101101100");
    // D followed by three blanks fills block 2.
    QCOMPARE(QString::fromStdString(b[2]), "001000100000010100000101000001010101011100010110");
    // Blocks 3 to 6 carry the empty group: three blank codes and a zero byte.
    for (int k = 3; k <= 6; ++k)
        QCOMPARE(QString::fromStdString(b[std::size_t(k)]),
                 "000001010000010100000101000000000101011101011000");
    // Block 7 carries the same empty group, but its trailer begins with 1, and its check bits
    // change with it.
    QCOMPARE(QString::fromStdString(b[7]), "000001010000010100000101000000001101011111110110");
}

// The header is a telegram whose status and control nibble are the trailer
// "01010111": status A, nibble E.
void TestShortText::headerIsTheAddressWithTrailer()
{
    const ShortTextResult coded = codeShortText("6F0A4711", "Hallo");
    QVERIFY2(coded.coding, coded.error.c_str());
    // The expected header is the address followed by status A and nibble E, coded as an ordinary
    // status telegram.
    const FmsIdentifierResult id = parseFmsIdentifier("6F0A4711AE", FmsCodeList::Status);
    QVERIFY(id.identifier);
    QCOMPARE(QString::fromStdString(coded.coding->BitBlocks[0]),
             QString::fromStdString(fmsTelegramBits(*id.identifier)));
}

void TestShortText::refused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message"); // part of the message; empty: accepted

    // Four characters is the shortest accepted text and 99 the longest.
    QTest::addRow("3 characters") << "D8660031" << QByteArray("ABC") << "zu kurz";
    QTest::addRow("4 characters") << "D8660031" << QByteArray("ABCD") << "";
    QTest::addRow("99 characters") << "D8660031" << numbered(99) << "";
    QTest::addRow("100 characters") << "D8660031" << numbered(100) << "zu lang";
    // 102 bytes pass when three of them are carriage returns, so these do not count against the
    // limit of 99.
    QTest::addRow("99 characters and line breaks")
        << "D8660031" << numbered(50) + "\r\r\r" + numbered(49) << "";
    // The position in the message counts from 1: the e acute is the fourth character.
    QTest::addRow("e acute") << "D8660031" << QByteArray("Caf\xE9 au lait") << "0xE9 an Stelle 4";
    QTest::addRow("euro sign") << "D8660031" << QByteArray("5 \x80 bitte") << "0x80 an Stelle 3";
    // Both address rows carry a valid text, so only the address can cause the refusal.
    QTest::addRow("bad address") << "D86600G1" << QByteArray("Hallo") << "Feld Fahrzeug";
    QTest::addRow("short address") << "D866" << QByteArray("Hallo") << "4 Zeichen statt 8";
}

void TestShortText::refused()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    const ShortTextResult coded = codeShortText(address.toStdString(), text(input));
    // An empty message marks a row that must succeed.
    if (message.isEmpty()) {
        QVERIFY2(coded.coding, coded.error.c_str());
        return;
    }
    QVERIFY(!coded.coding);
    // The message is matched as a substring, so only the listed part must appear in the error.
    QVERIFY2(QString::fromStdString(coded.error).contains(message), coded.error.c_str());
}

// The text blocks follow the header without a gap and the modulator keeps
// its phase state across every block boundary.
void TestShortText::oneContinuousModulation()
{
    const ShortTextResult coded = codeShortText("D8660031", "ABCDEFGHIJ");
    QVERIFY2(coded.coding, coded.error.c_str());
    SynthesisState state;
    state.Amplitude = kStationAmplitude;
    // renderShortText writes the audio for the header and all blocks in one call with this state.
    const std::string audio = renderShortText(state, *coded.coding);

    // The same state renders the four bit templates. Running modulateFms with one-letter marks
    // instead of audio yields a readable symbol sequence, which is then expanded into the expected
    // audio.
    const FmsBitTemplates t = renderFmsBitTemplates(state);
    const FmsBitTemplates marks{"A", "B", "C", "D"};
    const std::string sequence = modulateFms(shortTextBits(*coded.coding), marks);
    // The header takes 68 symbols and each text block 48; ten characters need 8 blocks, so 452 in
    // all.
    QCOMPARE(int(sequence.size()), 68 + 48 * coded.coding->BlockCount);
    std::string expected;
    for (char m : sequence)
        expected += m == 'A'   ? t.BitTemplateA
                    : m == 'B' ? t.BitTemplateB
                    : m == 'C' ? t.BitTemplateC
                               : t.BitTemplateD;
    QCOMPARE(bytes(audio), bytes(expected));
    // This header ends with a "0" sent as C (state 3); block 1 opens with a
    // "0", which must go on from there as D. A modulator that started block 1
    // afresh in state 1 would send C again and turn the phase the wrong way.
    QCOMPARE(sequence[67], 'C');
    QCOMPARE(sequence[68], 'D');
}

QTEST_GUILESS_MAIN(TestShortText)
#include "tst_shorttext.moc"
