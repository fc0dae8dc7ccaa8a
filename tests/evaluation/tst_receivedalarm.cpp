// A received line becomes one value, parsed and formatted once; the answer
// it asks for travels in it as data; the route hands the finished value to
// every sink once, in the order they were registered.
#include "evaluation/AlarmSink.h"
#include "evaluation/ReceivedAlarm.h"

#include <QTest>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

// A fixed clock for every context, so each formatted first line ends in the same stamp and each
// alarm's time formats to the same value.
const LocalDateTime kNow{2026, 12, 12, 8, 15, 30};

// Only the enabled flag varies between rows; the other acknowledgement fields stay fixed, so an
// answer, when one is formed, is the same on every run.
FormatContext context(bool acknowledging)
{
    FormatContext c;
    c.now = kNow;
    c.acknowledgement.enabled = acknowledging;
    c.acknowledgement.state = 1;
    c.acknowledgement.ed12 = "L";
    c.acknowledgement.boxAddress = "$R2A";
    return c;
}

// A fixture line that fails to parse ends the whole test run with the parser's reason, instead of
// letting a row compare against an empty line.
BoxLine boxLine(const char* raw)
{
    const BoxLineParse parsed = ParseBoxLine(raw, 4800);
    if (!parsed.line)
        qFatal("test line does not parse: %s", parsed.reason.c_str());
    return *parsed.line;
}

// Each recorder appends "name:raw" to one shared list, so the order of calls across sinks can be
// compared; the list is held by reference and must outlive the recorders.
struct Recorder final : AlarmSink
{
    QStringList& calls;
    QString name;
    Recorder(QStringList& c, QString n) : calls(c), name(std::move(n)) {}
    void take(const ReceivedAlarm& alarm) override
    {
        calls.append(name + ":" + QString::fromStdString(alarm.raw));
    }
};

} // namespace

// The enums must be registered as metatypes before they can serve as test-data columns and be
// fetched.
Q_DECLARE_METATYPE(rufana::evaluation::MessageKind)
Q_DECLARE_METATYPE(rufana::evaluation::AlarmSource)

class TestReceivedAlarm : public QObject
{
    Q_OBJECT
private slots:
    void receivedOnce_data();
    void receivedOnce();
    void gateKeepsTheLinesThatPass();
    void routeInRegistrationOrder();
};

void TestReceivedAlarm::receivedOnce_data()
{
    QTest::addColumn<QByteArray>("line"); // "$..." from the box, else from the service
    QTest::addColumn<bool>("acknowledging");
    QTest::addColumn<AlarmSource>("source");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::addColumn<QByteArray>("answer"); // "sound:<line>", "box:<command>" or empty

    // The same FMS text is used with and without a line end; the expected raw text has none, so
    // the line end is not kept.
    const QByteArray fms = "310:1234567890:2:F8660031:3:1:1:1";
    // The rows show the channel each source gives: a service line goes to the channel in its third
    // field (here 2), box receiver 1 goes to channel 6 and receiver 2 to channel 7, matching the
    // SK and FK prefixes of the first lines.
    QTest::addRow("FMS from the service, answered by the sound card")
        << fms + "\r\n"
        << true << AlarmSource::DecoderService << MessageKind::Fms << 2 << fms
        << QByteArray("SK2: F 8 66 00-31 3 F III   12.12.2026 - 08:15:30") << "sound:" + fms;
    QTest::addRow("FMS, acknowledgement off")
        << fms << false << AlarmSource::DecoderService << MessageKind::Fms << 2 << fms
        << QByteArray("SK2: F 8 66 00-31 3 F III   12.12.2026 - 08:15:30") << QByteArray();
    QTest::addRow("five-tone, nothing to answer")
        << QByteArray("300:1234567890:0:12345:0:\r\n") << true << AlarmSource::DecoderService
        << MessageKind::FiveTone << 0 << QByteArray("300:1234567890:0:12345:0:")
        << QByteArray("SK0: 12-345                 12.12.2026 - 08:15:30") << QByteArray();
    // raw keeps only the part of the box line after its first blank, and the answer goes back to
    // the box instead of to the sound card.
    QTest::addRow("FMS from the box, answered by the box")
        << QByteArray("$R1A $1RX5F8660031732") << true << AlarmSource::SerialBox << MessageKind::Fms
        << 6 << QByteArray("$1RX5F8660031732")
        << QByteArray("FK1: F 8 66 00-31 7 F I     12.12.2026 - 08:15:30")
        << QByteArray("box:$R2mF8660031E1");
    // A short text from the box forms no answer, although acknowledgement is on.
    QTest::addRow("short text from the box")
        << QByteArray("$R2A $2RX6D8660031Abc") << true << AlarmSource::SerialBox
        << MessageKind::ShortText << 7 << QByteArray("$2RX6D8660031Abc")
        << QByteArray("FK2: D866 00-31    Kurztext 12.12.2026 - 08:15:30") << QByteArray();
    // A service line too short to parse stays Raw, on kNoChannel, with no formatted lines and no
    // answer.
    QTest::addRow("service line too short")
        << QByteArray("310:1234567890:0:F86") << true << AlarmSource::DecoderService
        << MessageKind::Raw << int(kNoChannel) << QByteArray("310:1234567890:0:F86") << QByteArray()
        << QByteArray();
}

void TestReceivedAlarm::receivedOnce()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, acknowledging);
    QFETCH(AlarmSource, source);
    QFETCH(MessageKind, kind);
    QFETCH(int, channel);
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, firstLine);
    QFETCH(QByteArray, answer);

    // A line starting with '$' is a box line and goes through the box parser first; any other line
    // is handed to the service parser as text.
    const ReceivedAlarm alarm =
        line.startsWith('$') ? ReceiveBoxLine(boxLine(line.constData()), context(acknowledging))
                             : ReceiveServiceLine(line.toStdString(), context(acknowledging));
    QCOMPARE(alarm.source, source);
    QCOMPARE(alarm.kind, kind);
    QCOMPARE(alarm.channel, channel);
    QCOMPARE(QByteArray::fromStdString(alarm.raw), raw);
    QCOMPARE(alarm.time.formatTime(), std::string("08:15:30"));
    // A Raw alarm has no lines, so the first line is read only when one exists.
    QCOMPARE(QByteArray::fromStdString(
                 alarm.message.lines.empty() ? std::string() : alarm.message.lines.front().text),
             firstLine);
    QByteArray gotAnswer;
    // The answer is optional; its route picks the prefix that the data rows use.
    if (alarm.answer)
        gotAnswer = (alarm.answer->route == AutomaticAnswer::Route::SoundCard ? "sound:" : "box:") +
                    QByteArray::fromStdString(alarm.answer->line);
    QCOMPARE(gotAnswer, answer);
    // Formatting sends nothing and changes no state: the acknowledgement
    // state stays idle until the answer really goes out.
    QVERIFY(alarm.shown.empty());
}

void TestReceivedAlarm::gateKeepsTheLinesThatPass()
{
    // A siren alarm: the call and its siren line, both on channel 1.
    ReceivedAlarm alarm = ReceiveServiceLine("300:1234567890:1:12345:2:", context(false));
    QCOMPARE(alarm.message.lines.size(), std::size_t(2));
    // With the service evaluated, the box not, and a ping wanted, both lines pass, and each
    // decision names channel 1's log.
    PassGate(alarm, {true, false}, true);
    QCOMPARE(alarm.shown.size(), std::size_t(2));
    for (const GateDecision& shown : alarm.shown) {
        QCOMPARE(shown.channel, 1);
        QCOMPARE(QByteArray::fromStdString(shown.channelLog), QByteArray("\\aw\\FK\\AW261212.SK1"));
        QVERIFY(shown.playPing);
    }
    // The service not evaluated: nothing passes, and a second run starts
    // afresh rather than adding to what passed before.
    PassGate(alarm, {false, true}, true);
    QVERIFY(alarm.shown.empty());

    // The station's own note passes whatever is evaluated.
    ReceivedAlarm note = StationAlarm({{"Kurztext nicht best\xE4tigt", kNoChannel}}, kNow);
    QCOMPARE(note.source, AlarmSource::Station);
    PassGate(note, {false, false}, false);
    QCOMPARE(note.shown.size(), std::size_t(1));
    // A station note on kNoChannel gets no channel list.
    QVERIFY(note.shown[0].channelList.empty());
}

void TestReceivedAlarm::routeInRegistrationOrder()
{
    QStringList calls;
    Recorder lists(calls, "lists"), logs(calls, "logs"), answer(calls, "answer");
    AlarmRoute route;
    route.add("lists", lists);
    route.add("logs", logs);
    route.add("answer", answer);
    // names() reports the sinks in the order they were added, under the names given to add.
    QCOMPARE(route.names(), (std::vector<std::string>{"lists", "logs", "answer"}));

    // Each deliver hands its alarm to every sink before it returns, so all three calls for the
    // second alarm follow those for the first.
    route.deliver(ReceiveServiceLine("300:1234567890:0:11111:0:", context(false)));
    route.deliver(ReceiveServiceLine("300:1234567890:0:22222:0:", context(false)));
    const QString a = "300:1234567890:0:11111:0:";
    const QString b = "300:1234567890:0:22222:0:";
    QCOMPARE(calls, (QStringList{"lists:" + a, "logs:" + a, "answer:" + a, "lists:" + b,
                                 "logs:" + b, "answer:" + b}));
}

QTEST_GUILESS_MAIN(TestReceivedAlarm)
#include "tst_receivedalarm.moc"
