/*
 * Checks OutputGate, which takes one formatted line with its channel and the pair of flags saying
 * whether the decoder service and the serial box are evaluated, and returns a GateDecision. The
 * decision says whether the line is shown and, if it is, gives its rewritten text, its channel,
 * its list name and the paths of its channel log and the all-alarms log. gate_data lists one row
 * per case, and gate runs OutputGate once per row, comparing the destination fields only when the
 * row expects output. longExtraText covers the optional extra-text argument, which can replace the
 * text of a continuation line.
 */
#include "evaluation/OutputGate.h"

#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

const QByteArray kStamp = "12.12.2026 - 08:15:30";

QByteArray q(const std::string& s)
{
    return QByteArray::fromStdString(s);
}

} // namespace

class TestOutputGate : public QObject
{
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
    void longExtraText();
};

void TestOutputGate::gate_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("output");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("channelLog");

    // Both heading kinds put the stamp after 28 characters: "SK0: 12-345" is 11 characters plus 17
    // blanks, and the FK1 text up to the end of its trailing blanks is also 28.
    const QByteArray sk0 = "SK0: 12-345" + QByteArray(17, ' ') + kStamp;
    const QByteArray fk1 = "FK1: D 8 66 00-31 3 F III   " + kStamp;
    const QByteArray sk4 = "SK4: 12-345" + QByteArray(17, ' ') + kStamp;

    // The rows where only one side is evaluated show that channels 0 to 3 belong to the service
    // and channels 6 and 7 to the box. List and log names follow the channel: 0 gives lbAnz3 and
    // SK0, 6 gives lbAnz1 and FK1, and 7 gives lbAnz2 and FK2.
    QTest::addRow("service line, both evaluated")
        << sk0 << 0 << true << true << true << sk0 << QByteArray("lbAnz3")
        << QByteArray("\\aw\\FK\\AW261212.SK0");
    QTest::addRow("service line, only the box evaluated")
        << sk0 << 0 << false << true << false << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("box line, only the service evaluated")
        << fk1 << 6 << true << false << false << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("box line, only the box evaluated")
        << fk1 << 6 << false << true << true << fk1 << QByteArray("lbAnz1")
        << QByteArray("\\aw\\FK\\AW261212.FK1");
    QTest::addRow("receiver 2") << fk1 << 7 << true << true << true << fk1 << QByteArray("lbAnz2")
                                << QByteArray("\\aw\\FK\\AW261212.FK2");
    // The text still says SK0, yet the destinations are those of channel 3, so only the channel
    // argument chooses them.
    QTest::addRow("channel 3") << sk0 << 3 << true << false << true << sk0 << QByteArray("lbAnz6")
                               << QByteArray("\\aw\\FK\\AW261212.SK3");
    // Channel 4 is shown and reaches the all-alarms log, but its list and channel-log names are
    // empty.
    QTest::addRow("channel 4 has no list or own log")
        << sk4 << 4 << true << false << true << sk4 << QByteArray() << QByteArray();
    // A continuation that starts with four blanks comes out with five and keeps the list and log
    // of its own channel.
    QTest::addRow("continuation moved right, own channel")
        << QByteArray("    Kurztext Zeile") << 2 << true << false << true
        << QByteArray("     Kurztext Zeile") << QByteArray("lbAnz5")
        << QByteArray("\\aw\\FK\\AW261212.SK2");
    QTest::addRow("continuation of a box heading")
        << QByteArray("    Text") << 6 << false << true << true << QByteArray("     Text")
        << QByteArray("lbAnz1") << QByteArray("\\aw\\FK\\AW261212.FK1");
    // Channel 1 is a service channel, so with the service off the continuation is dropped as its
    // heading would be.
    QTest::addRow("continuation dropped with its source")
        << QByteArray("    Text") << 1 << false << true << false << QByteArray() << QByteArray()
        << QByteArray();
    // A line that starts with a single blank is not shifted; only the four-blank continuation gets
    // the extra blank.
    QTest::addRow("siren line keeps its alarm's channel")
        << QByteArray(" Sirenenalarm Feuer") << 3 << true << true << true
        << QByteArray(" Sirenenalarm Feuer") << QByteArray("lbAnz6")
        << QByteArray("\\aw\\FK\\AW261212.SK3");
    // kNoChannel marks the station's own messages: they are output with empty list and channel-log
    // names, so only the all-alarms log receives them.
    QTest::addRow("station message, all-alarms log only")
        << QByteArray("Datei \\aw\\AW261111.TXT gel\xF6scht. 00:00:00") << kNoChannel << true
        << false << true << QByteArray("Datei \\aw\\AW261111.TXT gel\xF6scht. 00:00:00")
        << QByteArray() << QByteArray();
    // With the evaluator off (box-only operation) or nothing evaluated, the
    // station's own notes are still shown and logged.
    QTest::addRow("station message, only the box evaluated")
        << QByteArray("Kurztext nicht best\xE4tigt") << kNoChannel << false << true << true
        << QByteArray("Kurztext nicht best\xE4tigt") << QByteArray() << QByteArray();
    QTest::addRow("station message, nothing evaluated")
        << QByteArray("Datei \\aw\\AW261111.TXT gel\xF6scht. 00:00:00") << kNoChannel << false
        << false << true << QByteArray("Datei \\aw\\AW261111.TXT gel\xF6scht. 00:00:00")
        << QByteArray() << QByteArray();
    // A line that is empty or holds only blanks gives no output, even with both sides evaluated.
    QTest::addRow("blank line ignored") << QByteArray("      ") << 0 << true << true << false
                                        << QByteArray() << QByteArray() << QByteArray();
    QTest::addRow("empty line ignored") << QByteArray() << 0 << true << true << false
                                        << QByteArray() << QByteArray() << QByteArray();
}

void TestOutputGate::gate()
{
    QFETCH(QByteArray, line);
    QFETCH(int, channel);
    QFETCH(bool, service);
    QFETCH(bool, box);
    QFETCH(bool, output);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, channelLog);

    // The third argument is true for every row and comes back as playPing, and the key argument
    // reappears in every log name.
    const GateDecision d =
        OutputGate({line.toStdString(), channel}, {service, box}, true, "261212");
    QCOMPARE(d.output, output);
    // A row without output leaves its other expected columns empty, so they are not compared.
    if (!output)
        return;
    QCOMPARE(q(d.line), written);
    QCOMPARE(d.channel, channel);
    QCOMPARE(q(d.channelList), list);
    QCOMPARE(q(d.channelLog), channelLog);
    // Every line that passes goes to the same all-alarms log, named from the key, whatever its
    // channel.
    QCOMPARE(q(d.allLog), QByteArray("\\aw\\AW261212.TXT"));
    QVERIFY(d.playPing);
}

void TestOutputGate::longExtraText()
{
    // extra is 47 characters long and comes with a four-blank continuation on channel 0.
    const std::string extra = "0123456789012345678901234567890123456789012345X";
    GateDecision d = OutputGate({"    Zeile", 0}, {true, true}, false, "261212", extra);
    // At 47 characters the extra text replaces the line's text: its first five characters give way
    // to the five-blank indent, so the result stays 47 characters long.
    QCOMPARE(q(d.line), "     " + q(extra.substr(5)));
    // The third argument is false here, and playPing follows it.
    QVERIFY(!d.playPing);

    // Cut to 45 characters, the extra text is not used, and the continuation keeps its own text,
    // shifted by one blank.
    d = OutputGate({"    Zeile", 0}, {true, true}, false, "261212", extra.substr(0, 45));
    QCOMPARE(q(d.line), QByteArray("     Zeile"));
}

QTEST_GUILESS_MAIN(TestOutputGate)
#include "tst_format_gate.moc"
