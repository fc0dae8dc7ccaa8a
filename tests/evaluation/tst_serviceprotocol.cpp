/*
 * Tests the parts of the service protocol that need no connection. LineAssembler turns received
 * byte chunks into whole lines and drops lines that grow too long. Free functions classify a line
 * by its code, build the hex credentials and the login line, read the 111 information lines and
 * parse a port number. Each part has a data function that lists cases and a test function that
 * runs one case at a time. The assembler's cases feed several receives in order into one
 * assembler, as a connection would deliver them.
 */
#include "evaluation/ServiceProtocol.h"

#include <QTest>

using namespace rufana::evaluation;

namespace {

// Both helpers copy with explicit sizes, so embedded zero bytes, as in the junk row, survive the
// conversion in either direction.
std::string bytes(const QByteArray& b)
{
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QByteArray qbytes(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// One assembler takes all receives in order, so a line cut between receives must come out once,
// after its end arrives; the lines from every feed are joined in order.
QList<QByteArray> feedAll(LineAssembler& assembler, const QList<QByteArray>& receives)
{
    QList<QByteArray> lines;
    for (const QByteArray& r : receives) {
        for (const std::string& line : assembler.feed(bytes(r)))
            lines.append(qbytes(line));
    }
    return lines;
}

// With its CR LF the first line takes 26 bytes and the second 35, 61 bytes in all.
const QByteArray kTwoLines = "100;monitord 0.9.4 READY\r\n310:1765530000:0:12345678:2:1:0:0\r\n";

} // namespace

class TestServiceProtocol : public QObject
{
    Q_OBJECT
private slots:
    void twoLinesSplitAnywhere_data();
    void twoLinesSplitAnywhere();
    void assembly_data();
    void assembly();
    void silentPeerKeepsMemoryBounded();
    void classification_data();
    void classification();
    void credentials_data();
    void credentials();
    void infoLines_data();
    void infoLines();
    void ports_data();
    void ports();
};

void TestServiceProtocol::twoLinesSplitAnywhere_data()
{
    QTest::addColumn<int>("splitAt");
    // splitAt runs from 0 to 61 inclusive, so cases with an empty first or second half are covered
    // too.
    for (int i = 0; i <= kTwoLines.size(); ++i)
        QTest::addRow("split at %d", i) << i;
}

// Each complete line comes out once whatever the receive boundaries are, and
// the partial rest waits for the next receive.
void TestServiceProtocol::twoLinesSplitAnywhere()
{
    QFETCH(int, splitAt);
    LineAssembler assembler;
    const QList<QByteArray> first = feedAll(assembler, {kTwoLines.left(splitAt)});
    const QList<QByteArray> second = feedAll(assembler, {kTwoLines.mid(splitAt)});
    const QList<QByteArray> expected{"100;monitord 0.9.4 READY",
                                     "310:1765530000:0:12345678:2:1:0:0"};
    QCOMPARE(first + second, expected);
    // Up to 24 bytes, the first receive holds no line end. At 25 it ends with the CR, and a lone
    // CR already ends a line, so the first line comes out and the LF that opens the second receive
    // is dropped as an empty line. In the same way, at 60 the second line's CR is in the first
    // receive, which then gives both lines.
    QCOMPARE(first.size(), splitAt < 25 ? 0 : (splitAt < kTwoLines.size() - 1 ? 1 : 2));
    // Nothing stays pending after the last line end.
    QCOMPARE(assembler.pendingBytes(), std::size_t(0));
}

void TestServiceProtocol::assembly_data()
{
    using L = QList<QByteArray>;
    QTest::addColumn<L>("receives");
    QTest::addColumn<L>("lines");
    QTest::addColumn<int>("dropped");
    // The bound is inclusive: kMaxLineBytes bytes still form a line, and one byte more gets the
    // line dropped.
    const QByteArray overlong(int(LineAssembler::kMaxLineBytes) + 1, 'x');
    const QByteArray longest(int(LineAssembler::kMaxLineBytes), 'y');

    QTest::addRow("several lines in one receive")
        << L{"111:3:0020\r\n111:4:0004\r\n111:5:\r\n111:0\r\n"}
        << L{"111:3:0020", "111:4:0004", "111:5:", "111:0"} << 0;
    // The CR and the LF arrive in separate receives yet end only one line, and a bare LF ends
    // "202".
    QTest::addRow("byte by byte") << L{"1", "0", "0", "\r", "\n", "2", "0", "2", "\n"}
                                  << L{"100", "202"} << 0;
    // LF, CR and CR LF each end a line, and CR LF counts as one end.
    QTest::addRow("bare LF and lone CR")
        << L{"100\n101:003\r111:0\r\n"} << L{"100", "101:003", "111:0"} << 0;
    // Empty lines and lines of blanks only are skipped and are not counted as dropped.
    QTest::addRow("blank and empty lines dropped")
        << L{"\r\n\r\n   \r\n100\r\n\n"} << L{"100"} << 0;
    QTest::addRow("partial line waits") << L{"310:1765530000:0:1234", "5678:2:1:0:0"} << L{} << 0;
    // Bytes other than line ends stay in their line; the explicit lengths keep the leading zero
    // byte.
    QTest::addRow("junk bytes stay in their line")
        << L{QByteArray("\x00\xff\x1b[2J\r\n100\r\n", 13)}
        << L{QByteArray("\x00\xff\x1b[2J", 6), "100"} << 0;
    // The overlong line spans three receives. Everything up to its line end, "tail" included, is
    // discarded and counted once, and the following line comes through.
    QTest::addRow("overlong line dropped up to its end")
        << L{overlong.left(5000), overlong.mid(5000) + "tail", "\r\n100\r\n"} << L{"100"} << 1;
    QTest::addRow("longest line kept") << L{longest + "\r\n"} << L{longest} << 0;
    // Two overlong lines in one receive, one ended by LF and one by CR LF, count as two drops.
    QTest::addRow("two overlong lines")
        << L{overlong + "\n" + overlong + "\r\n202\r\n"} << L{"202"} << 2;
}

void TestServiceProtocol::assembly()
{
    QFETCH(QList<QByteArray>, receives);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, dropped);
    LineAssembler assembler;
    QCOMPARE(feedAll(assembler, receives), lines);
    // droppedLines counts overlong lines only.
    QCOMPARE(assembler.droppedLines(), std::size_t(dropped));
}

// A peer that never ends its line: the buffer stays at the bound, and the
// stream recovers at the next line end.
void TestServiceProtocol::silentPeerKeepsMemoryBounded()
{
    LineAssembler assembler;
    // Thirty-two chunks of 64 KiB make 2 MiB with no line end, far beyond the bound.
    const std::string chunk(64 * 1024, 'z');
    for (int i = 0; i < 32; ++i) {
        QVERIFY(assembler.feed(chunk).empty());
        // However long the line runs, the assembler keeps at most the bound pending.
        QVERIFY(assembler.pendingBytes() <= LineAssembler::kMaxLineBytes);
    }
    // "zzz" still belongs to the overlong line. Its CR LF ends that line, the drop is counted
    // once, and "100" follows.
    const std::vector<std::string> lines = assembler.feed("zzz\r\n100\r\n");
    QCOMPARE(lines, std::vector<std::string>{"100"});
    QCOMPARE(assembler.droppedLines(), std::size_t(1));
}

void TestServiceProtocol::classification_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    // A line is classified by its first three digits when they end the line or are followed by a
    // separator, as the greeting's ';' and the colons show. "3201" and lines shorter than three
    // characters are Other.
    QTest::addRow("greeting") << QByteArray("100;monitord 0.9.4 READY") << int(LineKind::Ok);
    QTest::addRow("ok") << QByteArray("100") << int(LineKind::Ok);
    QTest::addRow("refused") << QByteArray("101:003") << int(LineKind::Refused);
    QTest::addRow("info") << QByteArray("111:0") << int(LineKind::Info);
    QTest::addRow("five-tone") << QByteArray("300:1765530000:0:12345:1:")
                               << int(LineKind::FiveTone);
    QTest::addRow("fms") << QByteArray("310:1765530000:0:12345678:2:1:0:0") << int(LineKind::Fms);
    QTest::addRow("pocsag") << QByteArray("320:1765530000:0:1234567:0:") << int(LineKind::Pocsag);
    QTest::addRow("320 without colon") << QByteArray("3201") << int(LineKind::Other);
    QTest::addRow("short") << QByteArray("10") << int(LineKind::Other);
    QTest::addRow("text") << QByteArray("hello") << int(LineKind::Other);
}

void TestServiceProtocol::classification()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QCOMPARE(int(classifyLine(bytes(line))), kind);
}

void TestServiceProtocol::credentials_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("hex");
    // credentialHex trims blanks and writes each remaining byte as two upper-case hex digits; an
    // empty or blank-only text gives an empty result.
    QTest::addRow("User") << QByteArray("User") << QByteArray("55736572");
    QTest::addRow("default password") << QByteArray("Ljvocluk") << QByteArray("4C2BD41730DFC3E1");
    QTest::addRow("trimmed") << QByteArray("  User ") << QByteArray("55736572");
    QTest::addRow("empty") << QByteArray("") << QByteArray("");
    QTest::addRow("blank") << QByteArray("   ") << QByteArray("");
    // A single byte above 127 gives a single pair, so the text is encoded byte by byte, as given.
    QTest::addRow("1252 umlaut") << QByteArray("\xe4") << QByteArray("E4");
    // Trimming removes only the outer blanks; the tab inside keeps its pair, 09.
    QTest::addRow("control character keeps its pair") << QByteArray("a\tb") << QByteArray("610962");
}

void TestServiceProtocol::credentials()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, hex);
    QCOMPARE(qbytes(credentialHex(bytes(text))), hex);
    // loginLine joins "220", the user hex, the password hex and the token with colons, and ends
    // the line with CR LF.
    QCOMPARE(qbytes(loginLine(bytes(text), "Ljvocluk", "0004")),
             "220:" + hex + ":4C2BD41730DFC3E1:0004\r\n");
}

void TestServiceProtocol::infoLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("listEntry"); // "-" for none
    QTest::addColumn<QByteArray>("token");     // "-" for none
    QTest::addColumn<bool>("end");
    // For fields 1 and 2 the hex value is decoded into the list entry, whether its letters are
    // lower or upper case.
    QTest::addRow("name, lower-case hex")
        << QByteArray("111:1:6d6f6e69746f7264") << QByteArray("111:1:monitord") << QByteArray("-")
        << false;
    QTest::addRow("version, upper-case hex")
        << QByteArray("111:2:302E392E34") << QByteArray("111:2:0.9.4") << QByteArray("-") << false;
    // Field 4 carries the token and gives no list entry.
    QTest::addRow("token") << QByteArray("111:4:0004") << QByteArray("-") << QByteArray("0004")
                           << false;
    // The token is the four characters after "111:4:", columns 7 to 10, so "00041234" yields
    // "0004".
    QTest::addRow("token columns 7-10")
        << QByteArray("111:4:00041234") << QByteArray("-") << QByteArray("0004") << false;
    // An empty token field gives a present but empty token, not a missing one.
    QTest::addRow("empty token") << QByteArray("111:4:") << QByteArray("-") << QByteArray("")
                                 << false;
    // Other fields are listed as received, and "111:0" both is listed and ends the block.
    QTest::addRow("other shown unchanged")
        << QByteArray("111:3:0020") << QByteArray("111:3:0020") << QByteArray("-") << false;
    QTest::addRow("empty field") << QByteArray("111:5:") << QByteArray("111:5:") << QByteArray("-")
                                 << false;
    QTest::addRow("end of block") << QByteArray("111:0") << QByteArray("111:0") << QByteArray("-")
                                  << true;
}

void TestServiceProtocol::infoLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, listEntry);
    QFETCH(QByteArray, token);
    QFETCH(bool, end);
    const InfoLine info = parseInfoLine(bytes(line));
    QCOMPARE(info.listEntry ? qbytes(*info.listEntry) : QByteArray("-"), listEntry);
    QCOMPARE(info.token ? qbytes(*info.token) : QByteArray("-"), token);
    QCOMPARE(info.endOfBlock, end);
}

void TestServiceProtocol::ports_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("port"); // 0: refused
    // parsePort trims blanks and accepts a decimal fraction, rounding to the nearest whole number:
    // 9333.5 gives 9334 and 9333.4 gives 9333. Values outside 1 to 65535, overflow, a minus sign
    // and letters give no port, which this test shows as 0.
    QTest::addRow("default") << QByteArray("9333") << 9333;
    QTest::addRow("blanks") << QByteArray(" 9333 ") << 9333;
    QTest::addRow("rounded up") << QByteArray("9333.5") << 9334;
    QTest::addRow("rounded down") << QByteArray("9333.4") << 9333;
    QTest::addRow("highest") << QByteArray("65535") << 65535;
    QTest::addRow("too high") << QByteArray("65536") << 0;
    QTest::addRow("huge") << QByteArray("99999999999999999999") << 0;
    QTest::addRow("zero") << QByteArray("0") << 0;
    QTest::addRow("empty") << QByteArray("") << 0;
    QTest::addRow("letters") << QByteArray("abc") << 0;
    QTest::addRow("trailing letters") << QByteArray("93x") << 0;
    QTest::addRow("negative") << QByteArray("-9333") << 0;
}

void TestServiceProtocol::ports()
{
    QFETCH(QByteArray, text);
    QFETCH(int, port);
    const std::optional<int> parsed = parsePort(bytes(text));
    QCOMPARE(parsed.value_or(0), port);
}

QTEST_GUILESS_MAIN(TestServiceProtocol)
#include "tst_serviceprotocol.moc"
