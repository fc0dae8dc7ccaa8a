// The sound and serial doubles that the handler tests read: every call in
// order, stamped with the virtual time it happened at.

#include "platform/Clock.h"
#include "platform/MqttClient.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"

#include <QSignalSpy>
#include <QTest>

using namespace rufana;

namespace {

// One step of a script: an action at a virtual time, and what the double's
// history shows for it ("" when nothing is recorded).
struct Step
{
    // Delay passed to the clock's wait before the action. It is relative to the previous step, not
    // to the start: steps of 852 and then 945 land at 852 and 1797.
    int atMs;
    // Verb and argument separated by the first space, for example "play ra.wav" or "volume 0.57".
    QString action;
    // Expected history line as kind, argument and "@" with the offset in milliseconds. The serial
    // tests may join several lines with "|".
    QString recorded;
};

// Maps a call kind to the verb used in the scripts, so history lines can be compared with
// Step::recorded. Returns "?" for a value outside the enum.
QString soundKind(RecordingSoundOutput::Call::Kind kind)
{
    switch (kind) {
    case RecordingSoundOutput::Call::Kind::Play:
        return "play";
    case RecordingSoundOutput::Call::Kind::Stop:
        return "stop";
    case RecordingSoundOutput::Call::Kind::Volume:
        return "volume";
    case RecordingSoundOutput::Call::Kind::Device:
        return "device";
    }
    return "?";
}

// Same mapping for serial events, so their history reads like the script verbs.
QString serialKind(MemorySerialLine::Event::Kind kind)
{
    switch (kind) {
    case MemorySerialLine::Event::Kind::Open:
        return "open";
    case MemorySerialLine::Event::Kind::Close:
        return "close";
    case MemorySerialLine::Event::Kind::Rts:
        return "rts";
    case MemorySerialLine::Event::Kind::Dtr:
        return "dtr";
    case MemorySerialLine::Event::Kind::Write:
        return "write";
    case MemorySerialLine::Event::Kind::Baud:
        return "baud";
    }
    return "?";
}

} // namespace

// Lets QList<Step> be used as a QTest data column.
Q_DECLARE_METATYPE(QList<Step>)

class TestTestDoubles : public QObject
{
    Q_OBJECT
private slots:
    void soundHistory_data();
    void soundHistory();
    void serialHistory_data();
    void serialHistory();
    void serialScript();
    void mqttDeliversToSubscriptions();
};

void TestTestDoubles::soundHistory_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("played");
    // Times add up: 0, 0, 852, 852+945=1797 and 1797+5000=6797. stop has no argument, hence the
    // two spaces before "@".
    QTest::addRow("five-tone call and siren")
        << true
        << QList<Step>{{0, "volume 0.57", "volume 0.57 @0"},
                       {0, "play ra.wav", "play ra.wav @0"},
                       {852, "play ra.wav", "play ra.wav @852"},
                       {945, "play P.wav", "play P.wav @1797"},
                       {5000, "stop", "stop  @6797"}}
        << QStringList{"ra.wav", "ra.wav", "P.wav"};
    // Without a device, play returns false, yet the call and its file are still recorded. The
    // device call lands at 110+132=242.
    QTest::addRow("no device: calls still recorded")
        << false
        << QList<Step>{{110, "play ra.wav", "play ra.wav @110"},
                       {132, "device radio", "device radio @242"}}
        << QStringList{"ra.wav"};
    // Volume is recorded clamped to 0..1 and printed as "1" and "0". A play with an empty name
    // returns false and adds nothing to playedFiles, though the call itself is recorded.
    QTest::addRow("volume clamped, empty name") << true
                                                << QList<Step>{{0, "volume 1.5", "volume 1 @0"},
                                                               {10, "volume -1", "volume 0 @10"},
                                                               {0, "play ", "play  @10"}}
                                                << QStringList{};
}

void TestTestDoubles::soundHistory()
{
    QFETCH(bool, available);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, played);
    VirtualClock clock;
    // History stamps are absolute epoch milliseconds. Subtracting the start turns them into
    // offsets from the virtual clock's start.
    const qint64 startMs = clock.now().toMSecsSinceEpoch();
    RecordingSoundOutput sound(clock);
    sound.setAvailable(available);
    QStringList expected;
    for (const Step& step : steps) {
        clock.wait(step.atMs);
        const QString verb = step.action.section(' ', 0, 0);
        // section(' ', 1) keeps everything after the first space. For "stop" it is empty.
        const QString argument = step.action.section(' ', 1);
        // play must succeed only with a device and a non-empty name.
        if (verb == "play")
            QCOMPARE(sound.play(argument), available && !argument.isEmpty());
        else if (verb == "stop")
            sound.stop();
        else if (verb == "volume")
            sound.setVolume(argument.toDouble());
        else if (verb == "device")
            sound.setDevice(argument);
        // Every step is expected in the history, failed plays included.
        expected << step.recorded;
    }
    QStringList history;
    for (const RecordingSoundOutput::Call& call : sound.calls())
        history << soundKind(call.kind) + " " + call.argument + " @" +
                       QString::number(call.atMs - startMs);
    QCOMPARE(history, expected);
    QCOMPARE(sound.playedFiles(), played);
}

void TestTestDoubles::serialHistory_data()
{
    QTest::addColumn<QList<Step>>("steps");
    // DTR is raised before the write and dropped after it, at 110 and 110+420=530. The close
    // record names the port, though the script gives none, and the open record leaves out the baud
    // rate.
    QTest::addRow("keying with DTR around a box command")
        << QList<Step>{{0, "open /dev/ttyS0 4800", "open /dev/ttyS0 @0"},
                       {0, "dtr 1", "dtr 1 @0"},
                       {110, "write $R1t060000\r", "write $R1t060000\r @110"},
                       {420, "dtr 0", "dtr 0 @530"},
                       {0, "close", "close /dev/ttyS0 @530"}};
    // Before any open, rts and write fail and leave no event. setBaudRate still succeeds and is
    // recorded, at 0+5+5=10.
    QTest::addRow("closed port: lines and writes refused, nothing recorded")
        << QList<Step>{{0, "rts 1", ""}, {5, "write x", ""}, {5, "baud 19200", "baud 19200 @10"}};
    // failOpen makes the open of that path fail with no event. rts then fails because the port
    // stays closed.
    QTest::addRow("failing device")
        << QList<Step>{{0, "open /dev/broken 4800", ""}, {0, "rts 1", ""}};
    // Opening while a port is open first records a close of the old port at the same time, so this
    // one step yields two history lines.
    QTest::addRow("open replaces an open port")
        << QList<Step>{{0, "open /dev/ttyS0 4800", "open /dev/ttyS0 @0"},
                       {0, "rts 1", "rts 1 @0"},
                       {7, "open /dev/ttyUSB0 19200", "close /dev/ttyS0 @7|open /dev/ttyUSB0 @7"}};
}

void TestTestDoubles::serialHistory()
{
    QFETCH(QList<Step>, steps);
    VirtualClock clock;
    const qint64 startMs = clock.now().toMSecsSinceEpoch();
    MemorySerialLine line(clock);
    // Only /dev/broken is made to fail; other paths open normally.
    line.failOpen("/dev/broken");
    QStringList expected;
    for (const Step& step : steps) {
        clock.wait(step.atMs);
        const QStringList words = step.action.split(' ');
        const QString verb = words.first();
        // Starts true so that close, which returns nothing, counts as done.
        bool done = true;
        if (verb == "open")
            done = line.open(words[1], words[2].toInt());
        else if (verb == "close")
            line.close();
        else if (verb == "rts")
            done = line.setRts(words[1] == "1");
        else if (verb == "dtr")
            done = line.setDtr(words[1] == "1");
        else if (verb == "write")
            done = line.write(step.action.section(' ', 1).toLatin1());
        else if (verb == "baud")
            done = line.setBaudRate(words[1].toInt());
        // A step must succeed exactly when it leaves a history entry, so an empty recorded string
        // also means the step must fail.
        QCOMPARE(done, !step.recorded.isEmpty());
        if (!step.recorded.isEmpty())
            expected << step.recorded.split('|');
    }
    QStringList history;
    for (const MemorySerialLine::Event& event : line.events())
        history << serialKind(event.kind) + " " + QString::fromLatin1(event.data) + " @" +
                       QString::number(event.atMs - startMs);
    QCOMPARE(history, expected);
}

void TestTestDoubles::serialScript()
{
    VirtualClock clock;
    MemorySerialLine line(clock);
    line.failOpen("/dev/ttyS3");
    // A refused open sets errorString with the path in it.
    QVERIFY(!line.open("/dev/ttyS3", 4800));
    QCOMPARE(line.errorString(), QString("Öffnen von /dev/ttyS3: Gerät nicht vorhanden"));

    QVERIFY(line.open("/dev/ttyUSB0", 19200));
    QCOMPARE(line.baudRate(), 19200);
    QVERIFY(!line.rts() && !line.dtr());
    QVERIFY(line.readAvailable().isEmpty());
    // feed appends to a buffer. readAvailable returns everything buffered at once and empties it,
    // as the next check shows.
    line.feed("$1RX5D8660031");
    line.feed("31\r");
    QCOMPARE(line.readAvailable(), QByteArray("$1RX5D866003131\r"));
    QVERIFY(line.readAvailable().isEmpty());
    // The checks after it show cts and dcd set and dsr clear for this value.
    line.setModemLines({true, false, true, false});
    QVERIFY(line.modemLines().cts && line.modemLines().dcd && !line.modemLines().dsr);
    QVERIFY(line.write("$R1A\r"));
    QVERIFY(line.write("$R1A\r"));
    // Writes accumulate in written() in order, duplicates included.
    QCOMPARE(line.written(), QByteArray("$R1A\r$R1A\r"));
    QVERIFY(line.setDtr(true));
    // close drops DTR, and bytes fed after close are discarded.
    line.close();
    QVERIFY(!line.dtr());
    line.feed("late");
    QVERIFY(line.readAvailable().isEmpty());
}

// The broker double hands a message only to a matching subscription, as a
// broker does, so a test of a subscriber sees what it asked for and no more.
void TestTestDoubles::mqttDeliversToSubscriptions()
{
    MemoryMqttClient client;
    QSignalSpy received(&client, &MqttClient::messageReceived);
    client.subscribe("rufana/v1/+/message", 1);
    // A duplicate subscription is stored once.
    client.subscribe("rufana/v1/+/message", 1);
    QCOMPARE(client.subscriptions(), QStringList{"rufana/v1/+/message"});
    // deliver returns whether any subscription matched. "+" covers one topic level, so a message
    // topic ending in "alarm" does not match "message".
    QVERIFY(client.deliver("rufana/v1/Wache-Nord/message", "a", true));
    QVERIFY(!client.deliver("rufana/v1/Wache-Nord/alarm", "b"));
    QCOMPARE(received.size(), 1);
    // Argument 1 of the signal carries the payload, and argument 2 the flag passed as deliver's
    // third argument.
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("a"));
    QCOMPARE(received.at(0).at(2).toBool(), true);

    QVERIFY(client.publish("rufana/v1/L/fms/1", "s", 1, true));
    client.refusePublishing(true);
    // Once publishing is refused, publish fails, sets an error text and stores nothing, so
    // published() keeps only the first message.
    QVERIFY(!client.publish("rufana/v1/L/fms/1", "t", 1, true));
    QVERIFY(!client.errorString().isEmpty());
    QCOMPARE(client.published().size(), 1);
    QCOMPARE(client.published().at(0).retain, true);
}

QTEST_GUILESS_MAIN(TestTestDoubles)
#include "tst_testdoubles.moc"
