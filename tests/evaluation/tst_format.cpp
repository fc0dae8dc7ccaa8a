/*
 * Checks how the evaluation layer turns receiver output into display lines: service lines for
 * five-tone calls, FMS telegrams and POCSAG pages, box FMS telegrams, and malformed input that
 * must come back as raw results. Helpers in the anonymous namespace build service lines in their
 * colon-separated field layout with hex-encoded text, and convert between the std::string API
 * under test and QByteArray for QTest comparisons. Each data-driven slot pairs a _data function
 * that fills rows with a test function that fetches them, builds a FormatContext with a fixed
 * clock and feeds one line through FormatServiceLine, FormatBoxFms or a smaller helper. Header
 * lines end in the same stamp text, so exact column widths can be compared. The last slot cuts and
 * randomly overwrites sample lines to check that no input yields a partial or off-channel line.
 */
#include "evaluation/FiveToneMessage.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/PocsagMessage.h"

#include <QRandomGenerator>
#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// Fixed clock for every context, so each expected header line can end in the constant kStamp text
// that the formatter derives from it.
const LocalDateTime kNow{2026, 12, 12, 8, 15, 30};
const QByteArray kStamp = "12.12.2026 - 08:15:30";
// The service's time stamp field: ten characters, not used.
const QByteArray kTs = "1765527330";

// Text fields travel as hex in service lines; rows give plain text and encode it here in upper
// case, so "hi" becomes "6869".
QByteArray hex(const QByteArray& text)
{
    return text.toHex().toUpper();
}

// Builds the padding in expected lines; header lines put the stamp at column 28, so "SK0: 12-345"
// with its 11 characters needs 17 blanks.
QByteArray blanks(int n)
{
    return QByteArray(n, ' ');
}

// The code under test works on std::string while QTest compares QByteArray; q and s convert
// between the two byte for byte.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

std::string s(const QByteArray& b)
{
    return b.toStdString();
}

// Keeps only the text of each display line so whole lists can be compared with QCOMPARE; channels
// are checked separately in each slot.
QByteArrayList texts(const std::vector<DisplayLine>& lines)
{
    QByteArrayList out;
    for (const DisplayLine& line : lines)
        out.append(q(line.text));
    return out;
}

// Only the clock is set; switches, filter, acknowledgement and text lists keep their defaults
// unless a slot overrides them.
FormatContext context()
{
    FormatContext c;
    c.now = kNow;
    return c;
}

// Builds "300:<kTs>:<channel>:<code>:<kind>:<hex text>"; the text field and its colon are always
// present, so empty text leaves the line ending in a colon.
QByteArray fiveToneLine(char channel, const QByteArray& code, char kind,
                        const QByteArray& text = {})
{
    return "300:" + kTs + ":" + channel + ":" + code + ":" + kind + ":" + hex(text);
}

// Builds "310:<kTs>:<channel>:<id>:<status>:1:<direction>:<tki>"; unlike five-tone, the text field
// and its colon are appended only for non-empty text, which is why the empty-field row adds the
// colon itself.
QByteArray fmsLine(char channel, const QByteArray& id, char status, char direction, char tki,
                   const QByteArray& text = {})
{
    QByteArray line =
        "310:" + kTs + ":" + channel + ":" + id + ":" + status + ":1:" + direction + ":" + tki;
    if (!text.isEmpty())
        line += ":" + hex(text);
    return line;
}

// Builds "320:<kTs>:<channel>:<address>:<function>:<hex text>" with the text field always present.
QByteArray pocsagLine(char channel, const QByteArray& address, char function,
                      const QByteArray& text)
{
    return "320:" + kTs + ":" + channel + ":" + address + ":" + function + ":" + hex(text);
}

} // namespace

// Qt Test class; each private slot runs as one test, and a slot named x_data supplies the rows
// that x then runs once each.
class TestFormat : public QObject
{
    Q_OBJECT
private slots:
    void hexDecode_data();
    void hexDecode();
    void fiveTone_data();
    void fiveTone();
    void fms_data();
    void fms();
    void fmsFreeText_data();
    void fmsFreeText();
    void fmsDisplayRule_data();
    void fmsDisplayRule();
    void fmsAcknowledgement_data();
    void fmsAcknowledgement();
    void statusText_data();
    void statusText();
    void remoteWindowControl_data();
    void remoteWindowControl();
    void boxPayload_data();
    void boxPayload();
    void boxLine_data();
    void boxLine();
    void pocsag_data();
    void pocsag();
    void finalLine_data();
    void finalLine();
    void rawLines_data();
    void rawLines();
    void truncatedAndGarbledLines();
};

// Rows pin the decoding rules: a non-hex character counts as digit 0, so "Z141" reads as 0x01 then
// 0x41; with an odd count the last digit becomes a high nibble, so "414" gives 0x41 then 0x40;
// bytes above 0x7F pass through as single bytes.
void TestFormat::hexDecode_data()
{
    QTest::addColumn<QByteArray>("hexText");
    QTest::addColumn<QByteArray>("decoded");
    QTest::addRow("upper") << QByteArray("48414C4C4F") << QByteArray("HALLO");
    QTest::addRow("lower folded") << QByteArray("6869") << QByteArray("hi");
    QTest::addRow("1252 umlaut") << QByteArray("C4FC") << QByteArray("\xC4\xFC");
    QTest::addRow("non-hex counts 0") << QByteArray("Z141")
                                      << QByteArray("\x01"
                                                    "A");
    QTest::addRow("odd last digit high") << QByteArray("414") << QByteArray("A@");
    QTest::addRow("empty") << QByteArray() << QByteArray();
}

void TestFormat::hexDecode()
{
    QFETCH(QByteArray, hexText);
    QFETCH(QByteArray, decoded);
    // Input and output pass through s and q, so raw byte values are compared rather than text in
    // any encoding.
    QCOMPARE(q(HexDecode(s(hexText))), decoded);
}

// The code "12345" is shown as "12-345" and "6012A" as "60-12A"; kinds 1 to 4 add one second line,
// kinds 0, 5 and 6 give only the header, and the service text is not shown in any row. The session
// line is expected even when five-tone output is off or the filter drops the call.
void TestFormat::fiveTone_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("output");
    QTest::addColumn<QByteArray>("filterRows");
    QTest::addColumn<int>("filterMode");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("session");

    const QByteArray sk0 = "SK0: 12-345" + blanks(17) + kStamp;
    const QByteArray sk3 = "SK3: 60-123" + blanks(17) + kStamp;
    const int off = static_cast<int>(FilterMode::Off);
    const int on = static_cast<int>(FilterMode::On);

    QTest::addRow("unclear call, kind 0")
        << fiveToneLine('0', "12345", '0', "unklare Ausloesung") << true << QByteArray() << off
        << QByteArrayList{sk0} << sk0;
    QTest::addRow("with its CR LF") << fiveToneLine('0', "12345", '0', "x") + "\r\n"
                                    << true << QByteArray() << off << QByteArrayList{sk0} << sk0;
    QTest::addRow("empty service text") << fiveToneLine('0', "12345", '0') << true << QByteArray()
                                        << off << QByteArrayList{sk0} << sk0;
    QTest::addRow("wake-up tone") << fiveToneLine('3', "60123", '1', "Melderausloesung") << true
                                  << QByteArray() << off << QByteArrayList{sk3, " mit Weckton"}
                                  << sk3;
    QTest::addRow("siren fire") << fiveToneLine('3', "60123", '2') << true << QByteArray() << off
                                << QByteArrayList{sk3, " Sirenenalarm Feuer"} << sk3;
    QTest::addRow("siren test") << fiveToneLine('3', "60123", '3') << true << QByteArray() << off
                                << QByteArrayList{sk3, " Sirenenalarm Probe"} << sk3;
    QTest::addRow("siren civil defence")
        << fiveToneLine('3', "60123", '4') << true << QByteArray() << off
        << QByteArrayList{sk3, " Sirenenalarm ZiVilSchutz"} << sk3;
    QTest::addRow("warning, kind 5") << fiveToneLine('3', "60123", '5') << true << QByteArray()
                                     << off << QByteArrayList{sk3} << sk3;
    QTest::addRow("all clear, kind 6") << fiveToneLine('3', "60123", '6') << true << QByteArray()
                                       << off << QByteArrayList{sk3} << sk3;
    QTest::addRow("group call tone") << fiveToneLine('0', "6012A", '0') << true << QByteArray()
                                     << off << QByteArrayList{"SK0: 60-12A" + blanks(17) + kStamp}
                                     << "SK0: 60-12A" + blanks(17) + kStamp;
    QTest::addRow("five-tone output off") << fiveToneLine('0', "12345", '2') << false
                                          << QByteArray() << off << QByteArrayList{} << sk0;
    // With the filter mode On, the row "F8xxxxxxxxx  60xxx  FL XX" lets 60123 through but drops
    // 12345, and a dropped call loses its siren line as well.
    QTest::addRow("filter passes")
        << fiveToneLine('3', "60123", '2') << true << QByteArray("F8xxxxxxxxx  60xxx  FL XX\r\n")
        << on << QByteArrayList{sk3, " Sirenenalarm Feuer"} << sk3;
    QTest::addRow("filtered out with its siren line")
        << fiveToneLine('0', "12345", '2') << true << QByteArray("F8xxxxxxxxx  60xxx  FL XX\r\n")
        << on << QByteArrayList{} << sk0;
}

void TestFormat::fiveTone()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, output);
    QFETCH(QByteArray, filterRows);
    QFETCH(int, filterMode);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, session);

    // The context only holds a pointer to rows, so rows must stay alive until FormatServiceLine
    // returns.
    const FilterList rows = LoadFilter(s(filterRows));
    FormatContext c = context();
    c.switches.fiveToneOutput = output;
    c.filterList = &rows;
    c.filter.mode = static_cast<FilterMode>(filterMode);

    const FormattedMessage m = FormatServiceLine(s(line), c);
    QCOMPARE(m.kind, MessageKind::FiveTone);
    QCOMPARE(texts(m.lines), lines);
    QCOMPARE(q(m.sessionLine), session);
    // Every display line must carry the message's channel, not a default.
    for (const DisplayLine& l : m.lines)
        QCOMPARE(l.channel, m.channel);
    // edRX holds the received line minus a trailing CR LF, so the "with its CR LF" row expects the
    // line without its last two bytes.
    QCOMPARE(q(m.edRX), line.endsWith("\r\n") ? line.chopped(2) : line);
}

// Identifier D8660031 is shown as "D 8 66 00-31", and tactical digits 0, 1, 2, 3 as I, III, II, IV
// right-aligned in three columns after the direction letter (0 is L, 1 is F). Display and session
// lines both pad to column 28: "SK0: " plus the 20-character code plus 3 blanks, while the session
// code drops the dash and so needs 4.
void TestFormat::fms_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("displayCode");
    QTest::addColumn<QByteArray>("filterCode");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("session");

    // The filter code is identifier, status and direction letter plus one character, blank in
    // these rows except with tactical digit 1, where it is I.
    QTest::addRow("status 3 towards control centre, TKI digit 0")
        << fmsLine('0', "D8660031", '3', '0', '0') << QByteArray("D 8 66 00-31 3 L   I")
        << QByteArray("D86600313L ") << QByteArrayList{"SK0: D 8 66 00-31 3 L   I   " + kStamp}
        << "SK0: D 8 66 0031 3 L   I    " + kStamp;
    QTest::addRow("TKI digit 1 is III")
        << fmsLine('1', "68761234", '2', '0', '1') << QByteArray("6 8 76 12-34 2 L III")
        << QByteArray("687612342LI") << QByteArrayList{"SK1: 6 8 76 12-34 2 L III   " + kStamp}
        << "SK1: 6 8 76 1234 2 L III    " + kStamp;
    QTest::addRow("TKI digit 2 is II, towards vehicle")
        << fmsLine('2', "D8660031", '8', '1', '2') << QByteArray("D 8 66 00-31 8 F  II")
        << QByteArray("D86600318F ") << QByteArrayList{"SK2: D 8 66 00-31 8 F  II   " + kStamp}
        << "SK2: D 8 66 0031 8 F  II    " + kStamp;
    QTest::addRow("TKI digit 3 is IV")
        << fmsLine('5', "F8123115", '9', '0', '3') << QByteArray("F 8 12 31-15 9 L  IV")
        << QByteArray("F81231159L ") << QByteArrayList{"SK5: F 8 12 31-15 9 L  IV   " + kStamp}
        << "SK5: F 8 12 3115 9 L  IV    " + kStamp;
    // Lower-case hex digits in identifier and status are upper-cased for display code, filter code
    // and session line.
    QTest::addRow("lower-case hex from another service")
        << QByteArray("310:" + kTs + ":0:d866003a:c:1:0:0") << QByteArray("D 8 66 00-3A C L   I")
        << QByteArray("D866003ACL ") << QByteArrayList{"SK0: D 8 66 00-3A C L   I   " + kStamp}
        << "SK0: D 8 66 003A C L   I    " + kStamp;
    // Status A turns the code into "D866 00-31    Kurztext" and adds the text as indented
    // 44-character pieces, while the session line keeps the ordinary layout with status A.
    QTest::addRow("short text follows status A")
        << fmsLine('0', "D8660031", 'A', '0', '0',
                   "Brand in der Hauptstrasse 12, Zufahrt ueber den Hof, Kraefte sammeln am Tor 2")
        << QByteArray("D866 00-31    Kurztext") << QByteArray("D8660031AL ")
        << QByteArrayList{"SK0: D866 00-31    Kurztext " + kStamp,
                          "    Brand in der Hauptstrasse 12, Zufahrt ueber ",
                          "    den Hof, Kraefte sammeln am Tor 2"}
        << "SK0: D 8 66 0031 A L   I    " + kStamp;
    // An empty text field after a colon gives the same result as no text field.
    QTest::addRow("empty text field")
        << fmsLine('0', "D8660031", '3', '0', '0') + ":" << QByteArray("D 8 66 00-31 3 L   I")
        << QByteArray("D86600313L ") << QByteArrayList{"SK0: D 8 66 00-31 3 L   I   " + kStamp}
        << "SK0: D 8 66 0031 3 L   I    " + kStamp;
    QTest::addRow("with CR LF") << fmsLine('0', "D8660031", '3', '0', '0') + "\r\n"
                                << QByteArray("D 8 66 00-31 3 L   I") << QByteArray("D86600313L ")
                                << QByteArrayList{"SK0: D 8 66 00-31 3 L   I   " + kStamp}
                                << "SK0: D 8 66 0031 3 L   I    " + kStamp;
}

void TestFormat::fms()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, displayCode);
    QFETCH(QByteArray, filterCode);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, session);

    const FormattedMessage m = FormatServiceLine(s(line), context());
    QCOMPARE(m.kind, MessageKind::Fms);
    QCOMPARE(q(m.displayCode), displayCode);
    QCOMPARE(q(m.filterCode), filterCode);
    QCOMPARE(texts(m.lines), lines);
    QCOMPARE(q(m.sessionLine), session);
    // displayStepReached is expected for every accepted FMS line, whether or not lines are shown.
    QVERIFY(m.displayStepReached);
    for (const DisplayLine& l : m.lines)
        QCOMPARE(l.channel, m.channel);
}

// Text is cut into 44-character pieces, each indented by four blanks, at most 20 lines. A piece
// keeps its own blanks, but a blank remainder is dropped, so 44 "a" plus 30 blanks gives one line.
// Line feeds start new records, which are trimmed and skipped when empty; "#" and an inner CR
// become blanks, and a trailing "#" still gives a trailing blank.
void TestFormat::fmsFreeText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");

    const QByteArray a44(44, 'a');
    QTest::addRow("short") << QByteArray("Hallo") << QByteArrayList{"    Hallo"};
    QTest::addRow("exactly 44") << a44 << QByteArrayList{"    " + a44};
    QTest::addRow("45 gives a second piece") << a44 + "b" << QByteArrayList{"    " + a44, "    b"};
    QTest::addRow("blank rest ends it") << a44 + blanks(30) << QByteArrayList{"    " + a44};
    // Two blanks plus 42 "c" is exactly 44, so the first piece keeps its two leading blanks and "
    // d" becomes the second piece with its three.
    QTest::addRow("pieces not trimmed")
        << blanks(2) + QByteArray(42, 'c') + blanks(3) + "d"
        << QByteArrayList{"      " + QByteArray(42, 'c'), "       d"};
    // Input for 25 full pieces is cut to 20 lines.
    QTest::addRow("at most 20 lines")
        << QByteArray(44 * 25, 'z') << QByteArrayList(20, "    " + QByteArray(44, 'z'));
    QTest::addRow("line feeds") << QByteArray("Zeile 1\n  Zeile 2  \n\nEnde")
                                << QByteArrayList{"    Zeile 1", "    Zeile 2", "    Ende"};
    QTest::addRow("hash is a blank")
        << QByteArray("Tor#2 offen#") << QByteArrayList{"    Tor 2 offen "};
    QTest::addRow("two hashes in one line")
        << QByteArray("a#b#c\nd") << QByteArrayList{"    a b c", "    d"};
    QTest::addRow("trailing line feed") << QByteArray("Ende\n") << QByteArrayList{"    Ende"};
    QTest::addRow("blank remainder") << QByteArray("Ende\n   ") << QByteArrayList{"    Ende"};
    QTest::addRow("CR inside stays one record") << QByteArray("a\rb") << QByteArrayList{"    a b"};
    QTest::addRow("empty") << QByteArray() << QByteArrayList{};
}

void TestFormat::fmsFreeText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    // FmsFreeTextLines takes the hex text field and returns plain strings, wrapped here as
    // channel-0 display lines only to reuse texts().
    QCOMPARE(texts([&] {
                 std::vector<DisplayLine> out;
                 for (std::string& l : FmsFreeTextLines(s(hex(text))))
                     out.push_back({std::move(l), 0});
                 return out;
             }()),
             lines);
}

// Each switch character is one evaluator position: 3 off hides all FMS display, 4 hides direction
// F, 5 hides direction L, 6 hides status F sent in direction F and 7 hides status F in direction
// L; other statuses ignore 6 and 7, and 6 on cannot show what 4 hides.
void TestFormat::fmsDisplayRule_data()
{
    QTest::addColumn<QByteArray>("switches"); // line 35 positions 3 to 7
    QTest::addColumn<char>("status");
    QTest::addColumn<char>("direction"); // service digit: 0 "L", 1 "F"
    QTest::addColumn<bool>("shown");

    QTest::addRow("all on, L") << QByteArray("11111") << '3' << '0' << true;
    QTest::addRow("all on, F") << QByteArray("11111") << '3' << '1' << true;
    QTest::addRow("FMS display off") << QByteArray("01111") << '3' << '0' << false;
    QTest::addRow("F off hides F") << QByteArray("10111") << '3' << '1' << false;
    QTest::addRow("F off keeps L") << QByteArray("10111") << '3' << '0' << true;
    QTest::addRow("L off hides L") << QByteArray("11011") << '3' << '0' << false;
    QTest::addRow("L off keeps F") << QByteArray("11011") << '3' << '1' << true;
    QTest::addRow("status F with F, 6 off") << QByteArray("11101") << 'F' << '1' << false;
    QTest::addRow("status F with L, 6 off") << QByteArray("11101") << 'F' << '0' << true;
    QTest::addRow("status F with L, 7 off") << QByteArray("11110") << 'F' << '0' << false;
    QTest::addRow("status F with F, 7 off") << QByteArray("11110") << 'F' << '1' << true;
    QTest::addRow("other status, 6 and 7 off") << QByteArray("11100") << 'E' << '1' << true;
    QTest::addRow("6 cannot show what 4 hides") << QByteArray("10111") << 'F' << '1' << false;
}

void TestFormat::fmsDisplayRule()
{
    QFETCH(QByteArray, switches);
    QFETCH(char, status);
    QFETCH(char, direction);
    QFETCH(bool, shown);

    // Positions not set stay 0; only 3 to 7 are filled from the row, so "10111" sets position 4 to
    // 0 and the rest of 3 to 7 to 1.
    std::array<int, 14> positions{};
    for (int i = 0; i < 5; ++i)
        positions[static_cast<std::size_t>(3 + i)] = switches[i] == '1' ? 1 : 0;
    FormatContext c = context();
    c.switches = EvaluatorSwitches::fromPositions(positions);

    const FormattedMessage m =
        FormatServiceLine(s(fmsLine('0', "D8660031", status, direction, '0')), c);
    QCOMPARE(m.kind, MessageKind::Fms);
    QVERIFY(m.displayStepReached);
    // A hidden telegram still reaches the display step but yields no lines; a shown one yields
    // exactly one, since statuses 3 and F carry no text.
    QCOMPARE(m.lines.size(), shown ? std::size_t(1) : std::size_t(0));
}

// An answer is due only when enabled, state is 1 and the telegram's direction letter differs from
// ed12: ed12 "F" answers direction L with the identifier plus "x", ed12 "L" answers F with "u".
// State 2 and status A give none.
void TestFormat::fmsAcknowledgement_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("ed12");
    QTest::addColumn<char>("status");
    QTest::addColumn<char>("direction");
    QTest::addColumn<QByteArray>("answer"); // empty: none due

    QTest::addRow("station as control centre answers L")
        << true << 1 << QByteArray("F") << '3' << '0' << QByteArray("D8660031x");
    QTest::addRow("control centre ignores F")
        << true << 1 << QByteArray("F") << '3' << '1' << QByteArray();
    QTest::addRow("station as vehicle answers F")
        << true << 1 << QByteArray("L") << '8' << '1' << QByteArray("D8660031u");
    QTest::addRow("vehicle ignores L")
        << true << 1 << QByteArray("L") << '8' << '0' << QByteArray();
    QTest::addRow("switched off") << false << 1 << QByteArray("F") << '3' << '0' << QByteArray();
    QTest::addRow("answer already on the air")
        << true << 2 << QByteArray("F") << '3' << '0' << QByteArray();
    QTest::addRow("short text status A")
        << true << 1 << QByteArray("F") << 'A' << '0' << QByteArray();
}

void TestFormat::fmsAcknowledgement()
{
    QFETCH(bool, enabled);
    QFETCH(int, state);
    QFETCH(QByteArray, ed12);
    QFETCH(char, status);
    QFETCH(char, direction);
    QFETCH(QByteArray, answer);

    FormatContext c = context();
    // Fields are given in order enabled, state, ed12 and the box answer text, which stays "$R1A"
    // in every row.
    c.acknowledgement = {enabled, state, s(ed12), "$R1A"};
    const FormattedMessage m =
        FormatServiceLine(s(fmsLine('0', "D8660031", status, direction, '0')), c);
    // The service path reports an answer only as an identifier, never as a box command.
    QCOMPARE(m.answerIdentifier.has_value(), !answer.isEmpty());
    if (m.answerIdentifier)
        QCOMPARE(q(*m.answerIdentifier), answer);
    QVERIFY(!m.boxAnswerCommand);

    // The same telegram from the box is answered with a box command.
    const QByteArray control = direction == '0' ? "1" : "3";
    // Channel 6 is box receiver 1; the expected answer is "$R1m" plus the identifier plus "F2" for
    // a direction L telegram or "E1" for direction F.
    const FormattedMessage box =
        FormatBoxFms(s("$1RX5D8660031" + QByteArray(1, status) + control + "\r"), 6, c);
    QCOMPARE(box.boxAnswerCommand.has_value(), !answer.isEmpty());
    if (box.boxAnswerCommand)
        QCOMPARE(q(*box.boxAnswerCommand),
                 "$R1mD8660031" + QByteArray(direction == '0' ? "F2" : "E1"));
    QVERIFY(!box.answerIdentifier);
}

// Direction 0 looks the status up in the status texts and direction 1 in the instruction texts,
// shown as " (<char>) - <text>"; for instructions the digit is an index shown as a letter, 1 as A
// and F as x.
void TestFormat::statusText_data()
{
    QTest::addColumn<char>("status");
    QTest::addColumn<char>("direction");
    QTest::addColumn<QByteArray>("text");
    QTest::addRow("status 0") << '0' << '0' << QByteArray(" (0) - Notruf");
    QTest::addRow("status 3") << '3' << '0' << QByteArray(" (3) - Einsatz");
    QTest::addRow("status F") << 'F' << '0' << QByteArray(" (F) -");
    QTest::addRow("command A is index 1")
        << '1' << '1' << QByteArray(" (A) - Betrieblicher Sammelruf");
    QTest::addRow("command x is index 15") << 'F' << '1' << QByteArray(" (x) - 15");
}

void TestFormat::statusText()
{
    QFETCH(char, status);
    QFETCH(char, direction);
    QFETCH(QByteArray, text);
    // The context only holds pointers to both lists, so they must live until FormatServiceLine
    // returns.
    const StatusList statusTexts = parseStatusList(defaultFmsStatusTexts());
    const StatusList instructionTexts = parseStatusList(defaultFmsInstructionTexts());
    FormatContext c = context();
    c.fmsStatusTexts = &statusTexts;
    c.fmsInstructionTexts = &instructionTexts;
    const FormattedMessage m =
        FormatServiceLine(s(fmsLine('0', "D8660031", status, direction, '0')), c);
    QCOMPARE(q(m.statusText), text);
}

// Only identifier C0071065 controls the window: status 0 hides it, 1 shows it, and any other
// status or identifier gives WindowCommand::None.
void TestFormat::remoteWindowControl_data()
{
    QTest::addColumn<QByteArray>("identifier");
    QTest::addColumn<char>("status");
    QTest::addColumn<int>("command");
    QTest::addRow("status 0 hides")
        << QByteArray("C0071065") << '0' << static_cast<int>(WindowCommand::Hide);
    QTest::addRow("status 1 shows")
        << QByteArray("C0071065") << '1' << static_cast<int>(WindowCommand::Show);
    QTest::addRow("other status") << QByteArray("C0071065") << '3'
                                  << static_cast<int>(WindowCommand::None);
    QTest::addRow("other identifier")
        << QByteArray("C0071066") << '0' << static_cast<int>(WindowCommand::None);
}

void TestFormat::remoteWindowControl()
{
    QFETCH(QByteArray, identifier);
    QFETCH(char, status);
    QFETCH(int, command);
    const FormattedMessage m =
        FormatServiceLine(s(fmsLine('0', identifier, status, '0', '0')), context());
    QCOMPARE(static_cast<int>(m.windowCommand), command);
}

void TestFormat::boxPayload_data()
{
    QTest::addColumn<char>("digit");
    QTest::addColumn<char>("letter");
    QTest::addColumn<QByteArray>("tactical");
    QTest::addColumn<int>("number");
    const struct
    {
        char digits[2];
        char letter;
        const char* text;
        int number;
    } table[] = {{{'0', '1'}, 'L', "I", 1},   {{'4', '5'}, 'L', "II", 2},
                 {{'8', '9'}, 'L', "III", 3}, {{'C', 'D'}, 'L', "IV", 4},
                 {{'2', '3'}, 'F', "I", 1},   {{'6', '7'}, 'F', "II", 2},
                 {{'A', 'B'}, 'F', "III", 3}, {{'E', 'F'}, 'F', "IV", 4}};
    // Each table row adds two data rows, one per digit, named by that digit.
    for (const auto& row : table) {
        for (const char d : row.digits)
            QTest::addRow("digit %c", d) << d << row.letter << QByteArray(row.text) << row.number;
    }
}

void TestFormat::boxPayload()
{
    QFETCH(char, digit);
    QFETCH(char, letter);
    QFETCH(QByteArray, tactical);
    QFETCH(int, number);
    // Payload "$1RX5" then identifier F8123115, status 9 and the tested digit; 6 is the channel of
    // box receiver 1.
    const FmsParse p = ParseBoxFms(s("$1RX5F81231159" + QByteArray(1, digit) + "\r"), 6);
    QVERIFY2(p.telegram, p.reason.c_str());
    QCOMPARE(p.telegram->directionLetter, letter);
    QCOMPARE(q(p.telegram->tacticalText), tactical);
    QCOMPARE(p.telegram->tacticalNumber, number);
    // Box filter codes end in the direction letter and tactical number, so digit 'A' gives
    // "F81231159F3".
    QCOMPARE(q(FmsFilterCode(*p.telegram)),
             "F81231159" + QByteArray(1, letter) + QByteArray::number(number));
}

// Channels 6 and 7 are labelled FK1 and FK2; the "$1RX5" prefix may be missing, and a trailing
// "$1RS0" report is cut off. "D86600313A" reads as status 3 with digit A, so F and III.
void TestFormat::boxLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QByteArray>("label");

    QTest::addRow("receiver 1") << QByteArray("$1RX5D86600313A\r") << 6
                                << QByteArrayList{"FK1: D 8 66 00-31 3 F III   " + kStamp}
                                << QByteArray("D 8 66 00-31 3 F III");
    QTest::addRow("receiver 2, payload only")
        << QByteArray("D86600315D\r") << 7
        << QByteArrayList{"FK2: D 8 66 00-31 5 L IV    " + kStamp}
        << QByteArray("D 8 66 00-31 5 L IV");
    QTest::addRow("squelch report cut off")
        << QByteArray("$1RX5D86600313A$1RS0\r") << 6
        << QByteArrayList{"FK1: D 8 66 00-31 3 F III   " + kStamp}
        << QByteArray("D 8 66 00-31 3 F III");
}

void TestFormat::boxLine()
{
    QFETCH(QByteArray, line);
    QFETCH(int, channel);
    QFETCH(QByteArrayList, lines);
    QFETCH(QByteArray, label);
    const FormattedMessage m = FormatBoxFms(s(line), channel, context());
    QCOMPARE(m.kind, MessageKind::Fms);
    QCOMPARE(texts(m.lines), lines);
    QCOMPARE(q(m.receiverLabel), label);
    // Box telegrams produce no session line, and the receiver label equals the display code.
    QVERIFY(m.sessionLine.empty());
    QCOMPARE(m.lines.front().channel, channel);
}

// Each page gives a kind header, an address header with function letter (0 as A, 3 as D) padded to
// column 28, text indented by five blanks in 44-character pieces, and a dashed closing line.
// Function 0 without text is Beep, with text Num, and function 3 is Alpha.
void TestFormat::pocsag_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("lines");

    const QByteArray dashes = "     ---------------------------------";
    QTest::addRow("tone only") << pocsagLine('0', "1234567", '0', {}) + "\r\n"
                               << QByteArrayList{"     Pocsag (Beep)",
                                                 "SK0: Adr. 1234567/A" + blanks(9) + kStamp,
                                                 dashes};
    QTest::addRow("numeric") << pocsagLine('1', "0123456", '0', "12345") + "\r\n"
                             << QByteArrayList{"     Pocsag (Num)",
                                               "SK1: Adr. 0123456/A" + blanks(9) + kStamp,
                                               "     12345", dashes};
    QTest::addRow("alphanumeric, function 3")
        << pocsagLine('2', "1600000", '3', "Einsatz B2 Kellerbrand") + "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK2: Adr. 1600000/D" + blanks(9) + kStamp,
                          "     Einsatz B2 Kellerbrand", dashes};
    // Text is cut before a literal "<EOT>" or "<FF>", but with "<EM>" present the cut is there and
    // an earlier "<EOT>" stays in the text.
    QTest::addRow("cut before <EOT>")
        << pocsagLine('0', "1234567", '3', "Probealarm<EOT>Rest<FF>") + "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                          "     Probealarm", dashes};
    QTest::addRow("<EM> before <EOT> wins")
        << pocsagLine('0', "1234567", '3', "Text<EOT>mehr<EM>") + "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                          "     Text<EOT>mehr", dashes};
    QTest::addRow("cut before <FF>")
        << pocsagLine('0', "1234567", '3', "Seite 1<FF>Seite 2") + "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                          "     Seite 1", dashes};
    // A 0x7F byte is dropped from the text and adds a line with the full stamp reporting code 127,
    // placed before the text line.
    QTest::addRow("code 127") << pocsagLine('0', "1234567", '3',
                                            "Alarm\x7F"
                                            "Probe") +
                                     "\r\n"
                              << QByteArrayList{"     Pocsag (Alpha)",
                                                "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                                                "12.12.2026 08:15:30 - 127 ist aufgetreten",
                                                "     AlarmProbe", dashes};
    // Bytes below 32, including CR and LF inside the text, are removed without leaving a blank.
    QTest::addRow("control codes dropped")
        << pocsagLine('0', "1234567", '3',
                      "a\r\nb\x01\x1F"
                      "c") +
               "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                          "     abc", dashes};
    QTest::addRow("44-character pieces")
        << pocsagLine('0', "1234567", '3', QByteArray(44, 'x') + "   y") + "\r\n"
        << QByteArrayList{"     Pocsag (Alpha)", "SK0: Adr. 1234567/D" + blanks(9) + kStamp,
                          "     " + QByteArray(44, 'x'), "        y", dashes};
    // The hex field "31323334353" has 11 digits, so the odd last digit decodes as 0x30 and the
    // text is "123450"; at this total length of 40 bytes the kind header stays empty.
    QTest::addRow("length 40 has no kind")
        << "320:" + kTs + ":0:1234567:0:31323334353\r\n"
        << QByteArrayList{"     Pocsag ()", "SK0: Adr. 1234567/A" + blanks(9) + kStamp,
                          "     123450", dashes};
    QTest::addRow("without CR LF the same")
        << pocsagLine('0', "1234567", '0', {})
        << QByteArrayList{"     Pocsag (Beep)", "SK0: Adr. 1234567/A" + blanks(9) + kStamp, dashes};
    // An address with six leading zeros still counts as POCSAG but yields no lines.
    QTest::addRow("six leading zeros: nothing") << pocsagLine('0', "0000001", '3', "Test") + "\r\n"
                                                << QByteArrayList{};
}

void TestFormat::pocsag()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, lines);
    const FormattedMessage m = FormatServiceLine(s(line), context());
    QCOMPARE(m.kind, MessageKind::Pocsag);
    QCOMPARE(texts(m.lines), lines);
    for (const DisplayLine& l : m.lines)
        QCOMPARE(l.channel, m.channel);
}

// FinalLine writes "SK<channel>" for service channels and "FK1" or "FK2" for 6 and 7, pads the
// code to column 28 and appends the stamp; a longer code is kept whole with no blank, so 25 "c"
// give 30 characters before the stamp.
void TestFormat::finalLine_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("line");
    QTest::addRow("service") << QByteArray("12-345") << 4 << "SK4: 12-345" + blanks(17) + kStamp;
    QTest::addRow("box 1") << QByteArray("Tonruf I") << 6 << "FK1: Tonruf I" + blanks(15) + kStamp;
    QTest::addRow("box 2") << QByteArray("Tonruf II") << 7
                           << "FK2: Tonruf II" + blanks(14) + kStamp;
    QTest::addRow("longer code kept whole")
        << QByteArray(25, 'c') << 0 << "SK0: " + QByteArray(25, 'c') + kStamp;
}

void TestFormat::finalLine()
{
    QFETCH(QByteArray, code);
    QFETCH(int, channel);
    QFETCH(QByteArray, line);
    QCOMPARE(q(FinalLine(s(code), channel, kNow)), line);
}

// Each row breaks one rule: a field too short, a wrong character where digits are needed, a value
// out of range or a missing colon; channels 6, 7 and 9 are rejected.
void TestFormat::rawLines_data()
{
    QTest::addColumn<QByteArray>("line");
    const QByteArray f = fmsLine('0', "D8660031", '3', '0', '0');
    const QByteArray z = fiveToneLine('0', "12345", '1', "x");
    const QByteArray p = pocsagLine('0', "1234567", '3', "Text");

    QTest::addRow("empty") << QByteArray();
    QTest::addRow("answer line") << QByteArray("100\r\n");
    QTest::addRow("unknown code") << QByteArray("330:" + kTs + ":0:abc");
    // left(23) ends right after the colon following the code, so the kind field is missing.
    QTest::addRow("five-tone too short") << z.left(23);
    QTest::addRow("five-tone on channel 6") << fiveToneLine('6', "12345", '1');
    QTest::addRow("five-tone code letter") << fiveToneLine('0', "12G45", '1');
    QTest::addRow("five-tone kind letter") << fiveToneLine('0', "12345", 'X');
    QTest::addRow("five-tone short time stamp") << QByteArray("300:176552733:0:12345:1:");
    // Position 24 is the colon after the kind, replaced so the text field is not separated.
    QTest::addRow("five-tone no colon before text") << QByteArray(z).replace(24, 1, "-");
    // left(32) stops after the colon before the tactical digit.
    QTest::addRow("FMS cut in the TKI") << f.left(32);
    QTest::addRow("FMS channel 7") << fmsLine('7', "D8660031", '3', '0', '0');
    QTest::addRow("FMS identifier with blank") << fmsLine('0', "D866 031", '3', '0', '0');
    QTest::addRow("FMS status blank") << fmsLine('0', "D8660031", ' ', '0', '0');
    QTest::addRow("FMS direction 2") << fmsLine('0', "D8660031", '3', '2', '0');
    QTest::addRow("FMS TKI 4") << fmsLine('0', "D8660031", '3', '0', '4');
    QTest::addRow("FMS text without colon") << f + "41";
    // Position 3 is the colon after "310".
    QTest::addRow("FMS without 310 colon") << QByteArray(f).replace(3, 1, "-");
    // left(25) stops after the address colon, before the function digit.
    QTest::addRow("POCSAG too short") << p.left(25);
    QTest::addRow("POCSAG address letter") << pocsagLine('0', "12345A7", '0', "x");
    QTest::addRow("POCSAG function 4") << pocsagLine('0', "1234567", '4', "x");
    QTest::addRow("POCSAG channel 9") << pocsagLine('9', "1234567", '0', "x");
}

void TestFormat::rawLines()
{
    QFETCH(QByteArray, line);
    // Raw results must carry a reason and no lines, yet still keep the received line in edRX
    // without its CR LF.
    const FormattedMessage m = FormatServiceLine(s(line), context());
    QCOMPARE(m.kind, MessageKind::Raw);
    QVERIFY(!m.reason.empty());
    QVERIFY(m.lines.empty());
    QCOMPARE(q(m.edRX), line.endsWith("\r\n") ? line.chopped(2) : line);
}

// Every cut of every sample line, and sample lines with bytes overwritten at
// random, give either a raw result or a message whose lines are whole: each
// is one record, on a service channel.
void TestFormat::truncatedAndGarbledLines()
{
    // The samples cover siren text, a group call code, status A free text with line feed and "#",
    // and a 0x7F byte with "<EOT>", so those branches run on damaged input.
    const QByteArrayList samples{
        fiveToneLine('0', "12345", '2', "Sirenenausloesung: Feueralarm") + "\r\n",
        fiveToneLine('5', "6012A", '1') + "\r\n",
        fmsLine('0', "D8660031", '3', '0', '0') + "\r\n",
        fmsLine('3', "D8660031", 'A', '1', '2', "Zeile 1\nZeile 2#3 und ein langer Rest dahinter") +
            "\r\n",
        pocsagLine('0', "1234567", '0', {}) + "\r\n",
        pocsagLine('1', "1600000", '3', "Alarm\x7F<EOT>x") + "\r\n",
    };
    FormatContext c = context();
    // The filter row, filter mode On and an active acknowledgement make those steps run on every
    // cut and garbled line too.
    const FilterList rows = LoadFilter("xxxxxxxxxxx  xxxxx\r\n");
    c.filterList = &rows;
    c.filter.mode = FilterMode::On;
    c.acknowledgement = {true, 1, "F", "$R1A"};

    // Any outcome passes except a non-raw message with a line off the message channel, a channel
    // outside 0 to 5 or a byte below 32; a raw result must still give a reason.
    auto check = [&](const QByteArray& line) {
        const FormattedMessage m = FormatServiceLine(s(line), c);
        if (m.kind == MessageKind::Raw) {
            QVERIFY(m.lines.empty());
            QVERIFY(!m.reason.empty());
            return;
        }
        QVERIFY(m.channel >= 0 && m.channel <= 5);
        for (const DisplayLine& l : m.lines) {
            QCOMPARE(l.channel, m.channel);
            for (const char ch : l.text)
                QVERIFY2(static_cast<unsigned char>(ch) >= 32, line.constData());
        }
    };

    // A fixed seed makes each run damage the samples the same way, so a failure repeats.
    QRandomGenerator random(20261212);
    for (const QByteArray& sample : samples) {
        // n runs up to the full size, so the empty line and the whole sample are checked as well.
        for (int n = 0; n <= sample.size(); ++n)
            check(sample.left(n));
        for (int round = 0; round < 300; ++round) {
            QByteArray garbled = sample;
            // One to three random positions each get a random byte; the same position may be hit
            // twice.
            const int hits = 1 + random.bounded(3);
            for (int h = 0; h < hits; ++h)
                garbled[random.bounded(garbled.size())] = static_cast<char>(random.bounded(256));
            // Both a random prefix of the damaged line and the whole damaged line are checked.
            check(garbled.left(random.bounded(garbled.size() + 1)));
            check(garbled);
        }
    }
}

// Runs the slots without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
