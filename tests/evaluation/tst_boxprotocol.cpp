// The box's lines from bytes to what the evaluator shows: assembled from any
// pieces, read in both line forms, classified, and formatted.

#include "evaluation/BoxProtocol.h"

#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// Fixed clock for every formatter call, so each expected line ends in the same predictable stamp.
const LocalDateTime kNow{2026, 12, 12, 8, 15, 30};

// Converts to QByteArray so QCOMPARE failures print the bytes readably.
QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

// Keeps only each display line's text; tests that care about channels check them separately.
QByteArrayList texts(const std::vector<DisplayLine>& lines)
{
    QByteArrayList out;
    for (const DisplayLine& line : lines)
        out.append(q(line.text));
    return out;
}

// Feeds the pieces in order to one assembler. A line split across pieces is only emitted if the
// assembler carries the partial line between calls. The returned list joins the completed lines
// from every call.
QByteArrayList feedAll(BoxLineAssembler& a, const QByteArrayList& pieces)
{
    QByteArrayList lines;
    for (const QByteArray& piece : pieces) {
        for (const std::string& line : a.feed(piece.toStdString()))
            lines.append(q(line));
    }
    return lines;
}

// Only the clock is set; every other FormatContext field keeps its default.
FormatContext context()
{
    FormatContext c;
    c.now = kNow;
    return c;
}

} // namespace

class TestBoxProtocol : public QObject
{
    Q_OBJECT
private slots:
    void assemblesLinesSplitAtEveryPosition();
    void dropsNoiseAndLineFeeds();
    void dropsALineThatNeverEnds();
    void readsBothLineForms_data();
    void readsBothLineForms();
    void refusesMalformedLines_data();
    void refusesMalformedLines();
    void toneCallsAndFiveToneCalls();
    void shortTextAndItsConfirmation();
    void remoteShortText();
    void rspIndicators_data();
    void rspIndicators();
};

void TestBoxProtocol::assemblesLinesSplitAtEveryPosition()
{
    // The stream has leading noise, one CR LF end, one address-prefixed line and two bare CR ends.
    // The address prefix stays in the assembled line, so the assembler does not interpret it.
    const QByteArray stream =
        "xx$1RX5D8660031711\r\n$R1A $2RS1\r$2RX3" + QByteArray("12345") + "\r";
    const QByteArrayList expected = {"$1RX5D8660031711", "$R1A $2RS1", "$2RX312345"};
    // The cut runs from 0 to the full size inclusive. That covers an empty first piece, an empty
    // last piece and every split inside a terminator or inside the "$" marker.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        BoxLineAssembler a;
        QCOMPARE(feedAll(a, {stream.left(cut), stream.mid(cut)}), expected);
    }
    // One byte at a time, as a slow port delivers them.
    BoxLineAssembler a;
    QByteArrayList bytes;
    for (char c : stream)
        bytes.append(QByteArray(1, c));
    QCOMPARE(feedAll(a, bytes), expected);
}

void TestBoxProtocol::dropsNoiseAndLineFeeds()
{
    BoxLineAssembler a;
    // Bytes before a "$" are dropped, a line feed inside a line is removed ("$1RS\n0" gives
    // "$1RS0"), and "noise" with no "$" and no end yields nothing.
    QCOMPARE(feedAll(a, {"\x00\xff garbage\r\n", "$1RS\n0\r", "noise"}), QByteArrayList{"$1RS0"});
    // After a reopen the half line from before is not continued.
    a.feed("$1RX5D86");
    // reset() discards the partial "$1RX5D86", so the following "60031711\r" has no "$" before it
    // and is dropped as noise.
    a.reset();
    QCOMPARE(feedAll(a, {"60031711\r$1RS1\r"}), QByteArrayList{"$1RS1"});
}

void TestBoxProtocol::dropsALineThatNeverEnds()
{
    BoxLineAssembler a;
    // One "$" plus kMaxLineLength + 10 sevens, with no terminator, exceeds the limit; feed returns
    // nothing for it.
    const std::string endless = "$" + std::string(BoxLineAssembler::kMaxLineLength + 10, '7');
    QVERIFY(a.feed(endless).empty());
    // The "77" and CR that finally end the overlong line do not bring it back; only the next
    // complete line comes out.
    QCOMPARE(feedAll(a, {"77\r$2RS0\r"}), QByteArrayList{"$2RS0"});
}

void TestBoxProtocol::readsBothLineForms_data()
{
    // The baud rate selects the line form. At 19200 the kind digit is followed by a 12-digit
    // stamp, which the parser drops. At 4800 an optional "$R<n>A " address may come first.
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("text");

    // Receiver 1 maps to channel 6 and receiver 2 to channel 7. Under an address, the address
    // digit sets the channel: "$R2A $1RX…" gives 7. Normalized RX lines end in CR; squelch lines
    // do not.
    const int fms = int(BoxLineKind::Fms);
    QTest::newRow("MI-2000 FMS, stamp dropped")
        << QByteArray("$1RX5121226081530D8660031711") << 19200 << fms << 6
        << QByteArray("$1RX5D8660031711\r");
    QTest::newRow("MI-2000 receiver 2") << QByteArray("$2RX5121226081530D8660031711") << 19200
                                        << fms << 7 << QByteArray("$2RX5D8660031711\r");
    QTest::newRow("UGA FMS, channel from the address")
        << QByteArray("$R2A $1RX5D8660031711") << 4800 << fms << 7
        << QByteArray("$1RX5D8660031711\r");
    QTest::newRow("UGA without address")
        << QByteArray("$1RX5D8660031711") << 4800 << fms << 6 << QByteArray("$1RX5D8660031711\r");
    QTest::newRow("short text") << QByteArray("$1RX6D866003HALLO") << 4800
                                << int(BoxLineKind::ShortText) << 6
                                << QByteArray("$1RX6D866003HALLO\r");
    QTest::newRow("short-text confirmation")
        << QByteArray("$1RX5D8660031ECx") << 4800 << int(BoxLineKind::ShortTextConfirmation) << 6
        << QByteArray("$1RX5D8660031ECx\r");
    QTest::newRow("CR and form feed inside become line feeds")
        << QByteArray("$1RX6D866003A\fB") << 4800 << int(BoxLineKind::ShortText) << 6
        << QByteArray("$1RX6D866003A\nB\r");
    QTest::newRow("tone call") << QByteArray("$2RX21") << 4800 << int(BoxLineKind::ToneCall) << 7
                               << QByteArray("$2RX21\r");
    QTest::newRow("five-tone") << QByteArray("$1RX3121226081530") + "12345" << 19200
                               << int(BoxLineKind::FiveTone) << 6 << QByteArray("$1RX312345\r");
    QTest::newRow("squelch MI-2000")
        << QByteArray("$2RS1") << 19200 << int(BoxLineKind::Squelch) << 7 << QByteArray("$2RS1");
    QTest::newRow("squelch UGA") << QByteArray("$R1A $1RS0") << 4800 << int(BoxLineKind::Squelch)
                                 << 6 << QByteArray("$1RS0");
    // The header "$1RX6D866003" is 12 characters, so 200 X are cut to 108, giving a 120-character
    // text before the CR.
    QTest::newRow("cut to 120") << QByteArray("$1RX6D866003") + QByteArray(200, 'X') << 4800
                                << int(BoxLineKind::ShortText) << 6
                                << QByteArray("$1RX6D866003") + QByteArray(108, 'X') + "\r";
}

void TestBoxProtocol::readsBothLineForms()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, baud);
    const BoxLineParse p = ParseBoxLine(raw.toStdString(), baud);
    // On a refusal, the parser's reason becomes the failure message.
    QVERIFY2(p.line, p.reason.c_str());
    QTEST(int(p.line->kind), "kind");
    QTEST(p.line->channel, "channel");
    QTEST(q(p.line->text), "text");
    if (p.line->kind == BoxLineKind::Squelch) {
        // For squelch lines the receiver is always channel − 5, and the state is open exactly when
        // the raw line's last character is '1'.
        QCOMPARE(p.line->receiver, p.line->channel - 5);
        QCOMPARE(p.line->squelchOpen, raw.endsWith('1'));
    }
}

void TestBoxProtocol::refusesMalformedLines_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<int>("baud");
    // Refused lines include: receivers other than 1 and 2, address digit 0, a squelch state not 0
    // or 1 or with an extra character, kind 9, "TX" in place of "RX", and a stamped line too short
    // to hold its 12-digit stamp.
    QTest::newRow("empty") << QByteArray() << 4800;
    QTest::newRow("no dollar") << QByteArray("1RX5D8660031711") << 4800;
    QTest::newRow("receiver 3") << QByteArray("$3RX5121226081530D8660031711") << 19200;
    QTest::newRow("address digit 0") << QByteArray("$R0A $1RX5D8660031711") << 4800;
    QTest::newRow("short, no kind") << QByteArray("$1RX") << 4800;
    QTest::newRow("squelch too long") << QByteArray("$1RS01") << 4800;
    QTest::newRow("squelch state 2") << QByteArray("$1RS2") << 4800;
    QTest::newRow("unknown kind") << QByteArray("$1RX9D8660031711") << 4800;
    QTest::newRow("no RX") << QByteArray("$1TX5D8660031711") << 4800;
    QTest::newRow("MI-2000 stamp only") << QByteArray("$1RX5121226") << 19200;
    QTest::newRow("only a dollar after the address") << QByteArray("$R1A $") << 4800;
}

void TestBoxProtocol::refusesMalformedLines()
{
    QFETCH(QByteArray, raw);
    QFETCH(int, baud);
    const BoxLineParse p = ParseBoxLine(raw.toStdString(), baud);
    QVERIFY(!p.line);
    // Every refusal must carry a non-empty reason, even though no line comes out.
    QVERIFY(!p.reason.empty());
}

void TestBoxProtocol::toneCallsAndFiveToneCalls()
{
    const FormatContext c = context();
    // Parses at 4800, so no stamp is expected. The lambda dereferences the result without a check,
    // so each raw line here must parse.
    const auto parse = [](const char* raw) { return *ParseBoxLine(raw, 4800).line; };

    FormattedMessage m = FormatBoxToneCall(parse("$1RX21"), c);
    QCOMPARE(int(m.kind), int(MessageKind::ToneCall));
    // "FK1: Tonruf I" is 13 characters plus 15 spaces. The stamp therefore starts at column 28, as
    // with the five-tone line below: 11 + 17 = 28.
    QCOMPARE(texts(m.lines),
             QByteArrayList{"FK1: Tonruf I" + QByteArray(15, ' ') + "12.12.2026 - 08:15:30"});
    QCOMPARE(m.lines[0].channel, 6);
    m = FormatBoxToneCall(parse("$2RX22"), c);
    QVERIFY(q(m.lines.at(0).text).startsWith("FK2: Tonruf II "));
    QCOMPARE(int(FormatBoxToneCall(parse("$2RX23"), c).kind), int(MessageKind::Raw));

    m = FormatBoxFiveTone(parse("$2RX312345"), c);
    QCOMPARE(int(m.kind), int(MessageKind::FiveTone));
    QCOMPARE(texts(m.lines),
             QByteArrayList{"FK2: 12-345" + QByteArray(17, ' ') + "12.12.2026 - 08:15:30"});
    // The display splits the code as 2-3 ("12-345"), while filterCode keeps the bare five digits
    // for the filter.
    QCOMPARE(q(m.filterCode), QByteArray("12345"));
    QVERIFY(m.sessionLine.empty());
    // Four digits, or a non-digit in five places, give a Raw message rather than a five-tone one.
    QCOMPARE(int(FormatBoxFiveTone(parse("$2RX31234"), c).kind), int(MessageKind::Raw));
    QCOMPARE(int(FormatBoxFiveTone(parse("$2RX31234G"), c).kind), int(MessageKind::Raw));
}

void TestBoxProtocol::shortTextAndItsConfirmation()
{
    // "Grüße#aus" in the 7-bit alphabet, then a second line.
    const BoxLine text = *ParseBoxLine("$2RX6D8660031Gr}~e#aus\fZeile 2", 4800).line;
    // The heading groups the eight-character identifier as "D866 00-31". The body lines are
    // indented four spaces and split at '#' and at the line feed that the parser made from the
    // form feed. The expected literal is split after "\xDF" because "e" is a hex digit and would
    // otherwise extend the escape.
    QCOMPARE(texts(BoxShortTextLines(text, kNow)),
             (QByteArrayList{"FK2: D866 00-31    Kurztext 12.12.2026 - 08:15:30",
                             "    Gr\xFC\xDF"
                             "e",
                             "    aus", "    Zeile 2"}));
    // The body lines keep the heading's channel, 7 for receiver 2.
    for (const DisplayLine& line : BoxShortTextLines(text, kNow))
        QCOMPARE(line.channel, 7);

    // A short text cut short, or broken inside its identifier, keeps its
    // heading on one line.
    const BoxLine cut = *ParseBoxLine("$1RX6121226081530D8", 19200).line;
    QCOMPARE(texts(BoxShortTextLines(cut, kNow)),
             QByteArrayList{"FK1: D8 -    Kurztext 12.12.2026 - 08:15:30"});
    // The identifier slot is still eight characters ("D8", LF, "60031"). The "60031" after the
    // break is used up with it, and only "Text" becomes the body.
    const BoxLine broken = *ParseBoxLine("$1RX6D8\f60031Text", 4800).line;
    QCOMPARE(texts(BoxShortTextLines(broken, kNow)),
             (QByteArrayList{"FK1: D8 -    Kurztext 12.12.2026 - 08:15:30", "    Text"}));

    const BoxLine confirmation = *ParseBoxLine("$1RX5D8660031EC", 4800).line;
    // A confirmation gives one line with the identifier unsplit and no stamp. The literal is split
    // after "\xDC" because "b" is a hex digit.
    QCOMPARE(texts(BoxShortTextLines(confirmation, kNow)),
             QByteArrayList{"FK1: D8660031  Kurztext-\xDC"
                            "bertragung OK     -"});
}

void TestBoxProtocol::remoteShortText()
{
    // Nothing was sent for the request: no success text.
    QCOMPARE(texts(RemoteShortTextLines("$R1K12345678Gr}~e#Ende")),
             (QByteArrayList{"    Kurztext-Fernauftrag++++++++++++++++++++",
                             "    Gr\xFC\xDF"
                             "e",
                             "    Ende"}));
}

void TestBoxProtocol::rspIndicators_data()
{
    QTest::addColumn<QString>("pins");
    QTest::addColumn<QString>("polarity");
    QTest::addColumn<QString>("lit");
    // Inputs below: DCD on, DSR off, CTS on, RI off.
    QTest::newRow("lines counted 1-4") << "1234"
                                       << "1111"
                                       << "1010";
    QTest::newRow("connector pins") << "1689"
                                    << "1111"
                                    << "1010";
    QTest::newRow("inverted") << "1234"
                              << "0000"
                              << "0101";
    // Trace: CTS on, polarity 1 → 1; DCD on, polarity 0 → 0; RI off, polarity 0 → 1; DCD on,
    // polarity 1 → 1, giving "1011".
    QTest::newRow("reordered, mixed") << "3141"
                                      << "1001"
                                      << "1011";
    // Numbers naming no input leave the indicator dark whatever the polarity.
    QTest::newRow("no such pin") << "0575"
                                 << "1111"
                                 << "0000";
}

void TestBoxProtocol::rspIndicators()
{
    QFETCH(QString, pins);
    QFETCH(QString, polarity);
    std::array<int, 4> p{}, pol{};
    for (int i = 0; i < 4; ++i) {
        // One digit per indicator, read by position from the row's strings.
        p[i] = pins[i].digitValue();
        pol[i] = polarity[i].digitValue();
    }
    // Inputs are in DCD, DSR, CTS, RI order, matching the comment in the data table.
    const std::array<bool, 4> lit = RspIndicatorsLit(p, pol, {true, false, true, false});
    QString shown;
    for (bool on : lit)
        shown += on ? '1' : '0';
    QTEST(shown, "lit");
}

QTEST_APPLESS_MAIN(TestBoxProtocol)
#include "tst_boxprotocol.moc"
