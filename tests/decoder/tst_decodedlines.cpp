// From what the engines report to the lines clients receive: multimon-ng's
// output, the FMS check bits, the protocol lines and their numbering as the
// station's own evaluator reads them back, the configuration file and WAV
// headers.
#include "decoder/DecoderConfig.h"
#include "decoder/MultimonOutput.h"
#include "decoder/WavFormat.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/MessageFormat.h"
#include "settings/Text.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsTelegram.h"

#include <QTest>

using namespace rufana;
using namespace rufana::decoder;

// Lets table columns and QFETCH carry std::string.
Q_DECLARE_METATYPE(std::string)

namespace {

// multimon-ng's hex form of a telegram: the 48 bits after the sync word,
// printed from the last nibble to the first.
std::string multimonHex(const std::string& bits48)
{
    std::string hex;
    for (int n = 11; n >= 0; --n) {
        int value = 0;
        for (int b = 0; b < 4; ++b)
            value |= (bits48[static_cast<std::size_t>(n * 4 + b)] == '1' ? 1 : 0) << b;
        hex.push_back("0123456789abcdef"[value]);
    }
    return hex;
}

std::string telegramHex(const std::string& address, const std::string& symbol,
                        signal::FmsDirection direction, signal::FmsTki tki, signal::FmsStage stage)
{
    signal::FmsFields fields;
    fields.address = address;
    fields.symbol = symbol;
    fields.direction = direction;
    // The code list follows from the direction, as the encoder sets it.
    fields.codeList = signal::fmsCodeListFor(direction);
    fields.tki = tki;
    fields.stage = stage;
    const signal::FmsIdentifierResult id = signal::makeFmsIdentifier(fields);
    // An identifier the encoder refuses gives an empty string, so the comparison fails instead of
    // dereferencing nothing.
    if (!id.identifier)
        return {};
    const std::string bits = signal::fmsTelegramBits(*id.identifier);
    // Preamble and sync word are not part of what multimon-ng prints.
    return multimonHex(bits.substr(20, 48));
}

} // namespace

class TestDecodedLines : public QObject
{
    Q_OBJECT
private slots:
    void multimonHexMatchesRealOutput();
    void fmsRoundTripThroughTheEvaluator_data();
    void fmsRoundTripThroughTheEvaluator();
    void fmsWithAnyWrongBitIsNeverReported();
    void multimonLines_data();
    void multimonLines();
    void messageLines_data();
    void messageLines();
    void configuration_data();
    void configuration();
    void telnetIniCredentials();
    void wavHeaders_data();
    void wavHeaders();
};

// The form above is the one multimon-ng 1.2 printed for
// rufana-encode fms --id D8660031 --status 3 --direction L --tki III.
void TestDecodedLines::multimonHexMatchesRealOutput()
{
    QCOMPARE(telegramHex("D8660031", "3", signal::FmsDirection::ToControlCentre,
                         signal::FmsTki::III, signal::FmsStage::Two),
             std::string("34931300668d"));
}

void TestDecodedLines::fmsRoundTripThroughTheEvaluator_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("tki");
    QTest::addColumn<int>("stage");
    // The tactical digit on the wire: the two TKI bits in sending order.
    QTest::addColumn<char>("digit");
    struct Tki
    {
        const char* text;
        char digit;
    };
    for (const char* direction : {"L", "F"}) {
        // Two directions by four TKI values at stage 2, plus one stage 1 row, give 9 rows. For
        // example, TKI II is expected as the digit '2' on the wire.
        for (const Tki tki : {Tki{"I", '0'}, Tki{"II", '2'}, Tki{"III", '1'}, Tki{"IV", '3'}})
            QTest::addRow("%s %s", direction, tki.text) << direction << tki.text << 2 << tki.digit;
    }
    QTest::addRow("stage 1") << "L"
                             << "II" << 1 << '2';
}

// What the encoder sends with direction X and TKI Y comes out of the
// station's evaluator as X and Y: the service's numbering and the display
// table undo each other.
void TestDecodedLines::fmsRoundTripThroughTheEvaluator()
{
    QFETCH(QString, direction);
    QFETCH(QString, tki);
    QFETCH(int, stage);
    QFETCH(char, digit);
    const auto dir = signal::fmsDirectionFromLetter(direction.toStdString());
    const auto t = signal::fmsTkiFromText(tki.toStdString());
    QVERIFY(dir && t);
    // Each direction gets its own symbol for the round trip.
    const std::string symbol = *dir == signal::FmsDirection::ToControlCentre ? "7" : "H";
    const std::string hex =
        telegramHex("61234567", symbol, *dir, *t, signal::fmsStageFromNumber(stage));
    const std::optional<DecodedMessage> decoded =
        parseMultimonLine("FMS: " + hex + " CRC correct", 1);
    QVERIFY(decoded);
    const std::string line = messageLine(1765530000, *decoded);
    // Stage 2 is reported as 1 and stage 1 as 0.
    QCOMPARE(std::get<FmsReport>(*decoded).stage, stage == 2 ? 1 : 0);
    // 310:TTTTTTTTTT:C:IIIIIIII:S:B:D:T, T at position 33.
    QCOMPARE(line.size(), std::size_t(33));
    QCOMPARE(line[32], digit);

    // The evaluator reads lines as the service sends them, ending in "\r\n".
    const evaluation::FmsParse parsed = evaluation::ParseServiceFms(line + "\r\n");
    QVERIFY2(parsed.telegram, parsed.reason.c_str());
    QCOMPARE(QString(QChar(parsed.telegram->directionLetter)), direction);
    QCOMPARE(QString::fromStdString(trim(parsed.telegram->tacticalText)), tki);
    QCOMPARE(parsed.telegram->identifier, std::string("61234567"));
    QCOMPARE(parsed.telegram->channel, 1);
}

// A telegram whose check bits do not fit is dropped, whatever bit is wrong:
// it must never come out as a different telegram.
void TestDecodedLines::fmsWithAnyWrongBitIsNeverReported()
{
    signal::FmsFields fields;
    fields.address = "D8660031";
    fields.symbol = "3";
    const auto id = signal::makeFmsIdentifier(fields);
    QVERIFY(id.identifier);
    const std::string bits = signal::fmsTelegramBits(*id.identifier).substr(20, 48);
    // The unaltered telegram must decode first. Each rejection in the loop is then caused by its
    // one flipped bit alone.
    QVERIFY(fmsFromHex(multimonHex(bits), 0));
    for (std::size_t i = 0; i < 47; ++i) {
        std::string wrong = bits;
        // Inverts only bit i; the other bits stay as built.
        wrong[i] = wrong[i] == '1' ? '0' : '1';
        QVERIFY2(!fmsFromHex(multimonHex(wrong), 0), qPrintable(QString::number(i)));
    }
}

void TestDecodedLines::multimonLines_data()
{
    QTest::addColumn<std::string>("line");
    // The expected line is compared with empty when the parser reports nothing.
    QTest::addColumn<std::string>("protocol"); // empty: nothing reported
    QTest::addRow("fms") << std::string("FMS: 34931300668d CRC correct")
                         << std::string("310:1765530000:2:D8660031:3:1:0:1");
    QTest::addRow("fms repaired by multimon-ng")
        << std::string("FMS: 34931300668d CRC correct AFTER SWAPPING") << std::string();
    QTest::addRow("fms crc incorrect")
        << std::string("FMS: 34931300668d CRC INCORRECT") << std::string();
    // The first nibble differs from the "fms" row. The parser checks the bits itself instead of
    // trusting multimon-ng's verdict.
    QTest::addRow("fms check bits wrong although multimon-ng says correct")
        << std::string("FMS: 44931300668d CRC correct") << std::string();
    QTest::addRow("fms short") << std::string("FMS: 3493 CRC correct") << std::string();
    QTest::addRow("pocsag alpha") << std::string("POCSAG1200: Address: 1234567  Function: 3  "
                                                 "Alpha:   Hallo Welt<NUL><NUL>")
                                  << std::string("320:1765530000:2:1234567:3:48616C6C6F2057656C74");
    // The <EOT> marker is kept in the payload, expected as its own hex part. The address 42 is
    // padded to seven digits.
    QTest::addRow("pocsag control characters kept")
        << std::string("POCSAG512: Address:      42  Function: 0  Alpha:   Feuer<EOT>")
        << std::string("320:1765530000:2:0000042:0:4665756572") + "3C454F543E";
    QTest::addRow("pocsag numeric")
        << std::string("POCSAG2400: Address:  100000  Function: 0  Numeric: 6 27-U 270")
        << std::string("320:1765530000:2:0100000:0:362032372D5520323730");
    // A tone-only page still gives a line, with an empty text field.
    QTest::addRow("pocsag tone only") << std::string("POCSAG1200: Address:     123  Function: 1 ")
                                      << std::string("320:1765530000:2:0000123:1:");
    // An address beyond the allowed range and function 4 are dropped, as are statistics lines and
    // empty input.
    QTest::addRow("pocsag address too large")
        << std::string("POCSAG1200: Address: 9999999  Function: 1 ") << std::string();
    QTest::addRow("pocsag function 4")
        << std::string("POCSAG1200: Address: 123  Function: 4 ") << std::string();
    QTest::addRow("statistics") << std::string("Enabled demodulators: POCSAG512") << std::string();
    QTest::addRow("empty") << std::string() << std::string();
}

void TestDecodedLines::multimonLines()
{
    QFETCH(std::string, line);
    QFETCH(std::string, protocol);
    // Channel 2 appears as the third field of each expected line.
    const std::optional<DecodedMessage> decoded = parseMultimonLine(line, 2);
    QCOMPARE(decoded ? messageLine(1765530000, *decoded) : std::string(), protocol);
}

void TestDecodedLines::messageLines_data()
{
    QTest::addColumn<int>("kind"); // 0 five-tone, 1 FMS, 2 POCSAG
    QTest::addColumn<std::string>("line");
    QTest::addColumn<std::string>("display"); // what the station's evaluator makes of it
    QTest::addRow("five-tone with wake tone")
        << 0 << std::string("300:1765530000:0:12345:1:") << std::string("SK0: 12-345");
    QTest::addRow("short text") << 1 << std::string("310:1765530000:1:D8660031:A:1:1:2:48616C6C6F")
                                << std::string("SK1: D866 00-31    Kurztext");
    QTest::addRow("pocsag") << 2 << std::string("320:1765530000:3:1234567:2:4142")
                            << std::string("SK3: Adr. 1234567/C");
}

void TestDecodedLines::messageLines()
{
    QFETCH(int, kind);
    QFETCH(std::string, line);
    QFETCH(std::string, display);
    // Builds one report per kind. Each must give both the given line and readable text.
    DecodedMessage message;
    if (kind == 0)
        message = FiveToneReport{0, "12345", FiveToneKind::WakeTone, "ZVEI1"};
    else if (kind == 1)
        message = FmsReport{1, "D8660031", 10, 1, 1, 2, std::string("Hallo")};
    else
        message = PocsagReport{3, 1234567, 2, "AB", 1200};
    QCOMPARE(messageLine(1765530000, message), line);
    QVERIFY(!readableText(message).empty());

    evaluation::FormatContext context;
    // The evaluator must recognise the line, not treat it as raw. The test only requires that one
    // of its display lines starts with the expected text.
    const evaluation::FormattedMessage formatted =
        evaluation::FormatServiceLine(line + "\r\n", context);
    QVERIFY2(formatted.kind != evaluation::MessageKind::Raw, formatted.reason.c_str());
    bool found = false;
    for (const evaluation::DisplayLine& shown : formatted.lines)
        found = found || shown.text.starts_with(display);
    QVERIFY2(found, line.c_str());
}

void TestDecodedLines::configuration_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<QString>("errors");
    // Decoder sets per channel as bits. Empty text means every kind, 31, and "CCIR FMS" gives 3. A
    // line with an error leaves that channel at 31 instead of a partial set.
    QTest::addColumn<unsigned>("kinds0");
    QTest::addColumn<unsigned>("kinds1");
    QTest::addRow("empty") << std::string() << QString() << 31U << 31U;
    // "#" comment lines and "\r\n" endings are accepted.
    QTest::addRow("channels") << std::string("# comment\nchannel0 = CCIR FMS\r\nchannel1 = off\n")
                              << QString() << 3U << 0U;
    QTest::addRow("two tone sets")
        << std::string("channel0 = ZVEI1 EEA\n")
        << QString("line 1: only one five-tone set per channel") << 31U << 31U;
    QTest::addRow("unknown decoder") << std::string("channel1 = ZVEI9\n")
                                     << QString("line 1: unknown decoder \"ZVEI9\"") << 31U << 31U;
    // The value of an unknown key is never repeated: it may be a password.
    QTest::addRow("unknown key") << std::string("pasword = geheim\n")
                                 << QString("line 1: unknown key \"pasword\"") << 31U << 31U;
    QTest::addRow("no equals") << std::string("channel0\n") << QString("line 1: no \"=\"") << 31U
                               << 31U;
}

void TestDecodedLines::configuration()
{
    QFETCH(std::string, text);
    QFETCH(QString, errors);
    QFETCH(unsigned, kinds0);
    QFETCH(unsigned, kinds1);
    const DecoderConfig config = parseDecoderConfig(text);
    QStringList got;
    for (const std::string& e : config.errors)
        got << QString::fromStdString(e);
    // All errors are joined with newlines, so more than one error would show up as extra lines.
    QCOMPARE(got.join('\n'), errors);
    QCOMPARE(config.channel(0).kinds(), kinds0);
    QCOMPARE(config.channel(1).kinds(), kinds1);
}

void TestDecodedLines::telnetIniCredentials()
{
    // The value is everything after the first "=", keeping spaces and further "=" signs.
    // channel0.name sets the channel's name.
    const DecoderConfig config =
        parseDecoderConfig("user = Leitstelle\npassword = a=b c\nchannel0.name = Funk links\n");
    QCOMPARE(*config.user, std::string("Leitstelle"));
    QCOMPARE(*config.password, std::string("a=b c"));
    QCOMPARE(config.channel(0).name, std::string("Funk links"));

    // A missing file: the station's own defaults, as the station uses them.
    const Credentials defaults = credentialsFromTelnetIni(std::nullopt);
    QCOMPARE(defaults.user, std::string("User"));
    QCOMPARE(defaults.password, std::string("Ljvocluk"));
    // A header line, then one value per line, padded and followed by a "//" note. User and
    // password are read from their own lines without the padding or the note.
    const std::string ini = "C:\\x\\INIsound\\TELNET.INI 01.12.2026/10:00:00\r\n"
                            "127.0.0.1           //IP-Adr. Server\r\n"
                            "9333                //Port Monitord\r\n"
                            "Leitstelle          //User\r\n"
                            "geheim              //Passwort\r\n";
    const Credentials read = credentialsFromTelnetIni(ini);
    QCOMPARE(read.user, std::string("Leitstelle"));
    QCOMPARE(read.password, std::string("geheim"));
}

void TestDecodedLines::wavHeaders_data()
{
    QTest::addColumn<std::string>("head");
    QTest::addColumn<QString>("error");
    // Little-endian encoders for the header fields, as RIFF stores them.
    const auto u32 = [](std::uint32_t v) {
        return std::string{char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF),
                           char(v >> 24)};
    };
    const auto u16 = [](std::uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    // A 16-byte fmt chunk. For fmt(1, 2, 44100, 16), the byte rate is 176400 and the block align
    // is 4.
    const auto fmt = [&](std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                         std::uint16_t bits) {
        return "fmt " + u32(16) + u16(tag) + u16(channels) + u32(rate) +
               u32(rate * channels * bits / 8) +
               u16(static_cast<std::uint16_t>(channels * bits / 8)) + u16(bits);
    };
    // The declared RIFF size is larger than these short heads, yet valid rows parse, so the header
    // check does not need the whole file.
    const std::string riff = "RIFF" + u32(1000) + "WAVE";
    QTest::addRow("station tone file")
        << riff + fmt(1, 1, 11025, 8) + "data" + u32(100) << QString();
    // A LIST chunk of odd size 3 is followed by one pad byte. The parser must skip 4 bytes to
    // reach fmt.
    QTest::addRow("list chunk first") << riff + "LIST" + u32(3) + "abc" + std::string(1, '\0') +
                                             fmt(1, 2, 44100, 16) + "data" + u32(100)
                                      << QString();
    QTest::addRow("not riff") << std::string("RIFX1234WAVE") << QString("not a RIFF/WAVE file");
    QTest::addRow("truncated") << std::string("RIF") << QString("not a RIFF/WAVE file");
    QTest::addRow("compressed") << riff + fmt(2, 1, 8000, 4) + "data" + u32(10)
                                << QString("unsupported sample format (PCM 8/16/24/32 bit or float "
                                           "only)");
    QTest::addRow("no channels") << riff + fmt(1, 0, 8000, 16) + "data" + u32(10)
                                 << QString("unsupported number of channels: 0");
    QTest::addRow("absurd rate") << riff + fmt(1, 1, 5, 16) + "data" + u32(10)
                                 << QString("unsupported sample rate: 5");
    QTest::addRow("no data") << riff + fmt(1, 1, 8000, 16) << QString("no data chunk");
    // A chunk size that reaches past the end of the head ends the search with "no format chunk"
    // instead of a read beyond the data.
    QTest::addRow("chunk size beyond the file")
        << riff + "LIST" + u32(0xFFFFFFF0) + "abc" << QString("no format chunk");
}

void TestDecodedLines::wavHeaders()
{
    QFETCH(std::string, head);
    QFETCH(QString, error);
    const WavHeaderResult result = parseWavHeader(head);
    QCOMPARE(QString::fromStdString(result.error), error);
    // ok must be set exactly when there is no error text.
    QCOMPARE(result.ok, error.isEmpty());
}

QTEST_GUILESS_MAIN(TestDecodedLines)
#include "tst_decodedlines.moc"
