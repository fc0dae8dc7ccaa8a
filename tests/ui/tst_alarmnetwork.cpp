// The station in the alarm network, with the broker client's test double:
// messages of network receivers take the same road as decoder-service lines,
// what several receivers heard is one alarm with every receiver noted in the
// day log, a redelivery is never a second alarm, bad payloads leave a note,
// and every alarm shown is published in a form the payload readers take.
#include "app/AlarmNetwork.h"
#include "app/Evaluator.h"
#include "evaluation/BoxProtocol.h"
#include "network/Payloads.h"
#include "network/Requests.h"
#include "network/Topics.h"
#include "ui/StationRig.h"
#include "wire/MessageLine.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace rufana;

namespace {

// Every line that fmsLine below builds carries this stamp, so two calls with the same status and
// channel give the same line; publishedAlarmAndVehicleState relies on that when it asks
// receiversOf about fmsLine(3) a second time.
const std::int64_t kUnixTime = 1797238800; // the service's time stamp, unused

// The station rig with the broker client's test double in its seam, plus snapshots taken by
// begin() so that newRows() and newDayLog() hold only what a test caused after the start.
struct Rig : test::StationRig
{
    // The client the station last asked for; the unique_ptr itself goes to the station, so this is
    // only a view. It stays null when no client is made, which is why noBrokerNoClient and
    // badNameSwitchesTheNetworkOff check clientsMade instead of touching it.
    MemoryMqttClient* client = nullptr;
    // Counts calls of the factory, so a test can tell no client (0) from one client (1) after
    // start().
    int clientsMade = 0;
    // Both snapshots are set by begin() after start() and the clock change; until then they are
    // empty and zero, and the new* helpers return everything.
    QByteArray dayLogAtStart;
    int rowsAtStart = 0;

    // StationRig's constructor has already built the station, but its seam lambda reads
    // makeMqttClient only when the station calls it, so setting it here still decides which client
    // the station gets.
    Rig()
    {
        makeMqttClient = [this] {
            auto c = std::make_unique<MemoryMqttClient>();
            client = c.get();
            ++clientsMade;
            return c;
        };
    }
    // The ini must exist before start() reads it; the owner-only permissions keep the password
    // check quiet, which passwordFileOthersCanRead shows prompting once the group can read too.
    void begin(const QByteArray& platformIni)
    {
        QDir(dir.path()).mkpath("INIsound");
        test::writeAll(file("INIsound/platform.ini"), platformIni);
        QFile::setPermissions(file("INIsound/platform.ini"), QFile::ReadOwner | QFile::WriteOwner);
        station->start();
        // 09:00:00 on the rig's day is also the time written into every message publish() sends,
        // and the time publishedAlarmAndVehicleState finds in the alarm's stamp.
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
        // newDayLog() cuts this many bytes off the front, so it assumes the station only appends
        // to the day log after this point.
        dayLogAtStart = bytes("AW/AW261212.TXT");
        rowsAtStart = station->lbRX()->rowCount();
    }
    // The station name Leitstelle gives the rufana/v1/Leitstelle/... topics checked below, and
    // Nord,Sued are the two receivers whose topics onlyTheNamedReceivers expects; more is appended
    // as further ini lines, such as the duplicate window or mqtt_requests. The password pw in the
    // broker address is what indicatorTellsTheConnection expects never to see.
    void beginNetwork(const QByteArray& more = {})
    {
        begin("mqtt_broker=mqtt://user:pw@127.0.0.1:1883\r\nmqtt_station=Leitstelle\r\n"
              "mqtt_receivers=Nord,Sued\r\n" +
              more);
    }
    QStringList newRows() { return station->lbRX()->stringList().mid(rowsAtStart); }
    QByteArray newDayLog() { return bytes("AW/AW261212.TXT").mid(dayLogAtStart.size()); }
    // Splitting at LF leaves the CR of each CR LF end; trimmed() removes it so lines compare with
    // plain byte strings, and empty pieces such as the one after the final LF are dropped first.
    QList<QByteArray> newDayLogLines()
    {
        QList<QByteArray> lines = newDayLog().split('\n');
        lines.removeAll(QByteArray());
        for (QByteArray& l : lines)
            l = l.trimmed();
        return lines;
    }
    // A receiver's message as it publishes it.
    bool publish(const char* receiver, const std::string& id, const std::string& line)
    {
        // The fields stay the same whatever line is given; the station goes by the line, as
        // badPayloadsLeaveANoteAndTheNextGoesOn shows by getting "keine Meldezeile" for a
        // non-message line under these same FMS fields.
        network::ReceivedMessage m{id,
                                   receiver,
                                   "0",
                                   "2026-12-12T09:00:00+01:00",
                                   network::FmsFields{"61234567", "3", "L", "I", "", ""},
                                   line};
        // The message arrives on the receiver's own topic, rufana/v1/Nord/message for Nord; the
        // returned bool is deliver's, which requestsRunOnlyWhenSwitchedOn shows false where the
        // station does not listen.
        return client->deliver(QString::fromStdString(*network::messageTopic(receiver)),
                               QByteArray::fromStdString(network::toJson(m)));
    }
    // Everything the station published through the double, in publish order, filtered by exact
    // topic, so a wildcard is never matched here.
    QList<MemoryMqttClient::Published> publishedTo(const QString& topic) const
    {
        QList<MemoryMqttClient::Published> out;
        for (const auto& p : client->published())
            if (p.topic == topic)
                out.append(p);
        return out;
    }
};

// Only status and channel vary; the identifier 61234567 is the one that the vehicle-state topic
// rufana/v1/Leitstelle/fms/61234567 and the alarm payload's fields carry.
std::string fmsLine(int status, int channel = 0)
{
    wire::FmsFields f;
    f.identifier = "61234567";
    f.status = status;
    return wire::fmsLine(kUnixTime, channel, f);
}

// Built from mqtt_station=Leitstelle in beginNetwork(); a rig begun with another station name
// publishes elsewhere.
const QString kAlarmTopic = QStringLiteral("rufana/v1/Leitstelle/alarm");

} // namespace

class TestAlarmNetwork : public QObject
{
    Q_OBJECT
private slots:
    void networkReceiverTakesTheServiceRoad();
    void oneAlarmForSeveralHearings_data();
    void oneAlarmForSeveralHearings();
    void badPayloadsLeaveANoteAndTheNextGoesOn();
    void onlyTheNamedReceivers();
    void publishedAlarmAndVehicleState();
    void boxAlarmsPublishedWithTheirReceiver();
    void indicatorTellsTheConnection();
    void noBrokerNoClient();
    void badNameSwitchesTheNetworkOff();
    void passwordFileOthersCanRead();
    void requestsRunOnlyWhenSwitchedOn_data();
    void requestsRunOnlyWhenSwitchedOn();
};

void TestAlarmNetwork::networkReceiverTakesTheServiceRoad()
{
    // Begun with an empty platform.ini, this rig has no network; its rows and day log are the
    // reference for how a decoder-service line is shown.
    Rig tcp;
    tcp.begin({});
    tcp.station->evaluator().handleServiceLine(fmsLine(3));
    Rig rig;
    rig.beginNetwork();
    QVERIFY(rig.client);
    QVERIFY(rig.publish("Nord", "Nord-1", fmsLine(3)));

    // The list shows the line as the decoder service's line is shown; the
    // day log has it too, and then which receiver heard it.
    QCOMPARE(rig.newRows(), tcp.newRows());
    // Equal lists would also pass with both empty, so the count pins that exactly one row came.
    QCOMPARE(rig.newRows().size(), 1);
    const QList<QByteArray> log = rig.newDayLogLines();
    QCOMPARE(log.size(), 2);
    // value(0) yields an empty array when the reference log has no line, so the comparison fails
    // instead of indexing out of range.
    QCOMPARE(log[0], tcp.newDayLogLines().value(0));
    QCOMPARE(log[1], log[0] + " \x96 empfangen von Nord");
    // A decoder-service line stays as it was: no note.
    QCOMPARE(tcp.newDayLogLines().size(), 1);
}

// The one-word step "window5" is outside that format: the test adds mqtt_duplicate_window_s=5 to
// the ini for it and skips it in the loop. By the rows expected, the default window merges a
// second hearing 2000 ms after the first but not 3500 ms after, while a 5 s window merges one at
// 4500 ms.
void TestAlarmNetwork::oneAlarmForSeveralHearings_data()
{
    // Each step: "tcp <status> <ms after the start>" or
    // "<receiver> <id> <status> <ms>". Then the rows shown, the alarms
    // published and the notes "auch empfangen von" in the day log.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("published");
    QTest::addColumn<QStringList>("alsoHeardBy");

    QTest::addRow("two receivers, same telegram")
        << QStringList{"Nord Nord-1 3 0", "Sued Sued-1 3 800"} << 1 << 1 << QStringList{"Sued"};
    QTest::addRow("decoder service and a receiver")
        << QStringList{"tcp 3 0", "Nord Nord-5 3 200"} << 1 << 1 << QStringList{"Nord"};
    QTest::addRow("receiver first, decoder service later")
        << QStringList{"Nord Nord-5 3 0", "tcp 3 2000"} << 1 << 1 << QStringList{"Dekoderdienst"};
    // A repeated id counts once even 600000 ms (ten minutes) later, far past any window, so
    // redeliveries are matched by id and not by time.
    QTest::addRow("redelivery, even much later")
        << QStringList{"Nord Nord-1 3 0", "Nord Nord-1 3 600000"} << 1 << 1 << QStringList{};
    QTest::addRow("another receiver after the window")
        << QStringList{"Nord Nord-1 3 0", "Sued Sued-1 3 3500"} << 2 << 2 << QStringList{};
    // The same receiver with a new id inside the window makes a second alarm; merging joins
    // hearings of different sources, not repeats of one sender.
    QTest::addRow("the sender repeats")
        << QStringList{"Nord Nord-1 3 0", "Nord Nord-2 3 1000"} << 2 << 2 << QStringList{};
    // A different status within 100 ms is a different telegram, so nothing merges.
    QTest::addRow("another status")
        << QStringList{"Nord Nord-1 3 0", "Sued Sued-1 4 100"} << 2 << 2 << QStringList{};
    QTest::addRow("window set to 5 s")
        << QStringList{"window5", "Nord Nord-1 3 0", "Sued Sued-1 3 4500"} << 1 << 1
        << QStringList{"Sued"};
}

void TestAlarmNetwork::oneAlarmForSeveralHearings()
{
    QFETCH(QStringList, steps);
    QFETCH(int, rows);
    QFETCH(int, published);
    QFETCH(QStringList, alsoHeardBy);

    Rig rig;
    // steps.first() needs at least one step, which every row above has.
    rig.beginNetwork(steps.first() == "window5" ? "mqtt_duplicate_window_s=5\r\n" : "");
    const QDateTime start = rig.clock.now();
    for (const QString& step : steps) {
        const QStringList p = step.split(' ');
        // Skips the "window5" marker, the one step with fewer than three parts.
        if (p.size() < 3)
            continue;
        // Set from the fixed start instead of advanced, so each step's number is its time after
        // the start, not after the step before.
        rig.clock.set(start.addMSecs(p.last().toLongLong()));
        if (p[0] == "tcp")
            rig.station->evaluator().handleServiceLine(fmsLine(p[1].toInt()));
        else
            QVERIFY(rig.publish(qPrintable(p[0]), p[1].toStdString(), fmsLine(p[2].toInt())));
    }
    QCOMPARE(rig.newRows().size(), rows);
    QCOMPARE(rig.publishedTo(kAlarmTopic).size(), published);
    QStringList noted;
    for (const QByteArray& line : rig.newDayLogLines()) {
        // A note line is the alarm line followed by the separator and "auch empfangen von Sued";
        // the text after the last space gives the name, Sued here, and Dekoderdienst for the
        // decoder service.
        const int at = line.indexOf(" \x96 auch empfangen von ");
        if (at >= 0) {
            // The note names the alarm as it was shown.
            QCOMPARE(line.left(at), rig.newDayLogLines().first());
            noted.append(QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1)));
        }
    }
    // Names are collected in day-log order; an empty list expects no note at all, as for a
    // redelivery or a second alarm.
    QCOMPARE(noted, alsoHeardBy);
}

void TestAlarmNetwork::badPayloadsLeaveANoteAndTheNextGoesOn()
{
    Rig rig;
    rig.beginNetwork();
    const QString topic = QStringLiteral("rufana/v1/Nord/message");
    // JSON cut off before its end, dropped with a "verworfen" note.
    QVERIFY(rig.client->deliver(topic, "{\"id\": 17"));
    // Valid JSON, but an array, also dropped with a "verworfen" note.
    QVERIFY(rig.client->deliver(topic, "[]"));
    // A well-formed message whose line is no message line gets its own note quoting the line
    // whole.
    QVERIFY(rig.publish("Nord", "Nord-2", "111:1:kein Alarm"));
    // Another line the station does not take as a message line; its note is checked only up to the
    // line's first field.
    QVERIFY(rig.publish("Nord", "Nord-3", "310:1797238800:0:6123"));
    // Five-tone fields around an FMS line, delivered with the double's third argument set to true;
    // the note in log[4] names "retained".
    QVERIFY(rig.client->deliver(topic,
                                QByteArray::fromStdString(network::toJson(network::ReceivedMessage{
                                    "Nord-4", "Nord", "0", "2026-12-12T09:00:00Z",
                                    network::FiveToneFields{"12345", ""}, fmsLine(3)})),
                                true));
    // After five rejected messages a good one still becomes an alarm, so rejects do not stop the
    // receiver's handling.
    QVERIFY(rig.publish("Nord", "Nord-9", fmsLine(3)));

    QCOMPARE(rig.newRows().size(), 1);
    const QList<QByteArray> log = rig.newDayLogLines();
    // Seven lines: five notes, then the alarm line and its "empfangen von Nord" note.
    QCOMPARE(log.size(), 7);
    QVERIFY2(log[0].startsWith("MQTT-Meldung von Nord verworfen: "), log[0]);
    QVERIFY2(log[1].startsWith("MQTT-Meldung von Nord verworfen: "), log[1]);
    QCOMPARE(log[2], QByteArray("MQTT-Meldung von Nord ist keine Meldezeile: 111:1:kein Alarm"));
    QVERIFY2(log[3].startsWith("MQTT-Meldung von Nord ist keine Meldezeile: 310:"), log[3]);
    QVERIFY2(log[4].contains("retained"), log[4]);
    QVERIFY(log[6].endsWith(" \x96 empfangen von Nord"));
}

void TestAlarmNetwork::onlyTheNamedReceivers()
{
    Rig rig;
    rig.beginNetwork();
    // The station subscribes each named receiver's message topic, in the order of mqtt_receivers.
    QCOMPARE(rig.client->subscriptions(),
             (QStringList{"rufana/v1/Nord/message", "rufana/v1/Sued/message"}));
    // A wildcard subscription elsewhere on the broker can bring others.
    rig.client->subscribe("rufana/v1/+/message", 1);
    // With the test's wildcard subscription the double hands West's message to the station and
    // deliver returns true, yet no row appears: the station checks the receiver against its list,
    // not only the topic.
    QVERIFY(rig.publish("West", "West-1", fmsLine(3)));
    QCOMPARE(rig.newRows().size(), 0);

    Rig all;
    // With "*" the station subscribes the wildcard topic and takes West too; this address has no
    // user, password or port.
    all.begin("mqtt_broker=mqtt://127.0.0.1\r\nmqtt_station=L\r\nmqtt_receivers=*\r\n");
    QCOMPARE(all.client->subscriptions(), (QStringList{"rufana/v1/+/message"}));
    QVERIFY(all.publish("West", "West-1", fmsLine(3)));
    QCOMPARE(all.newRows().size(), 1);
}

void TestAlarmNetwork::publishedAlarmAndVehicleState()
{
    Rig rig;
    rig.beginNetwork();
    rig.station->evaluator().handleServiceLine(fmsLine(3));
    // 500 ms lies inside the duplicate window, so Nord's hearing joins the decoder service's
    // alarm.
    rig.clock.advance(500);
    QVERIFY(rig.publish("Nord", "Nord-1", fmsLine(3)));

    const auto alarms = rig.publishedTo(kAlarmTopic);
    QCOMPARE(alarms.size(), 1);
    // Alarms go out with QoS 1 and without retain; the vehicle state further down is retained.
    QCOMPARE(alarms[0].qos, 1);
    QVERIFY(!alarms[0].retain);
    const network::Read<network::AlarmPayload> alarm =
        network::readAlarm(alarms[0].payload.toStdString());
    QVERIFY2(alarm.value, alarm.error.c_str());
    QCOMPARE(alarm.value->station, std::string("Leitstelle"));
    QCOMPARE(QString::fromStdString(alarm.value->display), rig.newRows().value(0));
    // Only the decoder service, because the alarm is published at its first hearing and Nord's
    // later hearing does not publish it again.
    QCOMPARE(alarm.value->receivers, std::vector<std::string>{"Dekoderdienst"});
    QVERIFY(network::isIsoTimeWithOffset(alarm.value->time));
    // The first 19 characters are date and time from the clock begin() set; what follows is
    // checked only for its form by isIsoTimeWithOffset.
    QCOMPARE(alarm.value->time.substr(0, 19), std::string("2026-12-12T09:00:00"));
    const auto* fms = std::get_if<network::FmsFields>(&alarm.value->fields);
    QVERIFY(fms);
    QCOMPARE(fms->identifier, std::string("61234567"));
    QCOMPARE(fms->status, std::string("3"));
    // The receivers' words (what rufana-decoder publishes for the same line).
    QCOMPARE(fms->direction, std::string("Fzg->Lst"));
    QCOMPARE(fms->tki, std::string("I"));
    QCOMPARE(fms->stage, std::string("1"));
    // Both hearings are on the alarm's record.
    QCOMPARE(rig.station->network().receiversOf(fmsLine(3)),
             (std::vector<std::string>{"Dekoderdienst", "Nord"}));

    // The vehicle state goes to a topic of its own per identifier and is retained, so a later
    // subscriber gets the last status; its time equals the alarm's.
    const auto states = rig.publishedTo("rufana/v1/Leitstelle/fms/61234567");
    QCOMPARE(states.size(), 1);
    QVERIFY(states[0].retain);
    const network::Read<network::VehicleState> state =
        network::readVehicleState(states[0].payload.toStdString());
    QVERIFY2(state.value, state.error.c_str());
    QCOMPARE(state.value->status, std::string("3"));
    QCOMPARE(state.value->time, alarm.value->time);

    // The station's own notes are no alarms.
    rig.station->evaluator().outputStationLine("Notiz der Station");
    QCOMPARE(rig.publishedTo(kAlarmTopic).size(), 1);
}

void TestAlarmNetwork::boxAlarmsPublishedWithTheirReceiver()
{
    Rig rig;
    rig.beginNetwork();
    // Set directly on the started station's settings before the box line is handled, without going
    // through an ini.
    rig.station->settings().operatingMode = 2;
    // The box line is parsed with 4800 as ParseBoxLine's second argument; QVERIFY ends the test if
    // no line came out.
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine("$R1A $1RX5F8121115F0", 4800);
    QVERIFY(parsed.line);
    rig.station->evaluator().handleBoxLine(*parsed.line);
    QCOMPARE(rig.newRows().size(), 1);
    const auto alarms = rig.publishedTo(kAlarmTopic);
    QCOMPARE(alarms.size(), 1);
    const auto alarm = network::readAlarm(alarms[0].payload.toStdString());
    QVERIFY2(alarm.value, alarm.error.c_str());
    // For a box line the receiver named is FK1, not Dekoderdienst or a network receiver.
    QCOMPARE(alarm.value->receivers, std::vector<std::string>{"FK1"});
    const auto* fms = std::get_if<network::FmsFields>(&alarm.value->fields);
    QVERIFY(fms);
    QCOMPARE(fms->identifier, std::string("F8121115"));
    QCOMPARE(fms->status, std::string("F"));
    QCOMPARE(rig.publishedTo("rufana/v1/Leitstelle/fms/F8121115").size(), 1);
    // No note about a network receiver for the box's line.
    QCOMPARE(rig.newDayLogLines().size(), 1);
}

void TestAlarmNetwork::indicatorTellsTheConnection()
{
    Rig rig;
    rig.beginNetwork();
    // The indicator is the label lblMQTT on form frm6, found through the station's real windows.
    QLabel* indicator = rig.control<QLabel>("frm6", "lblMQTT");
    QVERIFY(indicator);
    // value(0) gives default settings when no connect was recorded, so the comparisons below fail
    // rather than crash.
    const MqttClient::Settings s = rig.client->connects().value(0);
    // Client id and will topic are built from the station name; the will has the broker publish
    // "offline" there if the connection is lost, the counterpart of the retained "online" below.
    QCOMPARE(s.clientId, QStringLiteral("rufana-station-Leitstelle"));
    QCOMPARE(s.willTopic, QStringLiteral("rufana/v1/Leitstelle/state"));
    QCOMPARE(s.willPayload, QByteArray("offline"));
    QVERIFY(QFileInfo(s.storeDir).isDir());
    QVERIFY2(indicator->toolTip().contains("wird aufgebaut"), qPrintable(indicator->toolTip()));
    // The password never shows.
    QVERIFY(!indicator->toolTip().contains("pw"));

    // Once connected, the tooltip names the broker address without user and password, and the
    // station publishes a retained "online" on its state topic.
    rig.client->setState(MqttClient::State::Connected);
    QCOMPARE(indicator->toolTip(),
             QStringLiteral("Alarmnetz (MQTT): verbunden mit mqtt://127.0.0.1:1883"));
    const auto online = rig.publishedTo("rufana/v1/Leitstelle/state");
    QCOMPARE(online.size(), 1);
    QCOMPARE(online[0].payload, QByteArray("online"));
    QVERIFY(online[0].retain);

    // The same reason three times, as repeated failed attempts give it; the tooltip must show both
    // the reason and "neuer Versuch".
    for (int attempt = 0; attempt < 3; ++attempt)
        rig.client->setState(MqttClient::State::Connecting,
                             QStringLiteral("MQTT-Broker nicht erreichbar"));
    QVERIFY2(indicator->toolTip().contains("neuer Versuch") &&
                 indicator->toolTip().contains("MQTT-Broker nicht erreichbar"),
             qPrintable(indicator->toolTip()));
    // The reason is logged once, not at every attempt.
    QCOMPARE(rig.newDayLog().count("MQTT-Broker nicht erreichbar"), 1);
    // Messages go on arriving through the decoder service meanwhile.
    rig.station->evaluator().handleServiceLine(fmsLine(3));
    QCOMPARE(rig.newRows().size(), 1);
}

void TestAlarmNetwork::noBrokerNoClient()
{
    Rig rig;
    // An ini with a line but no mqtt_broker: the factory is never called, so rig.client stays null
    // and is not touched here.
    rig.begin("sound_device=\r\n");
    QCOMPARE(rig.clientsMade, 0);
    QLabel* indicator = rig.control<QLabel>("frm6", "lblMQTT");
    QVERIFY(indicator->toolTip().contains("nicht eingerichtet"));
    QVERIFY(rig.prompter.shown().isEmpty());
    rig.station->evaluator().handleServiceLine(fmsLine(3));
    QCOMPARE(rig.newRows().size(), 1);
    // One line only: a decoder-service alarm gets no "empfangen von" note.
    QCOMPARE(rig.newDayLogLines().size(), 1);
}

void TestAlarmNetwork::badNameSwitchesTheNetworkOff()
{
    Rig rig;
    // The station name holds a space, which the station rejects with one prompt naming
    // mqtt_station; no client is made and the tooltip reads "aus".
    rig.begin("mqtt_broker=mqtt://127.0.0.1\r\nmqtt_station=Leit stelle\r\n");
    QCOMPARE(rig.clientsMade, 0);
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.contains("mqtt_station"));
    QVERIFY(rig.control<QLabel>("frm6", "lblMQTT")->toolTip().contains("aus"));
}

void TestAlarmNetwork::passwordFileOthersCanRead()
{
    Rig rig;
    // Written here instead of through begin(), which would set owner-only permissions; group read
    // is added so the file is readable beyond its owner.
    QDir(rig.dir.path()).mkpath("INIsound");
    const QByteArray ini = "mqtt_broker=mqtt://127.0.0.1\r\nmqtt_password=geheim\r\n";
    test::writeAll(rig.file("INIsound/platform.ini"), ini);
    QFile::setPermissions(rig.file("INIsound/platform.ini"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    rig.station->start();
    // The network still starts: the client is made and gets the password, while the single prompt
    // advises chmod 600 and never shows the password itself.
    QCOMPARE(rig.clientsMade, 1);
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.contains("chmod 600"));
    QVERIFY(!rig.prompter.shown()[0].text.contains("geheim"));
    QCOMPARE(rig.client->connects().value(0).password, QStringLiteral("geheim"));
}

void TestAlarmNetwork::requestsRunOnlyWhenSwitchedOn_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<bool>("runs");
    // Only the value on switches requests on; off and a missing line both leave them off.
    QTest::addRow("on") << QByteArray("mqtt_requests=on\r\n") << true;
    QTest::addRow("off") << QByteArray("mqtt_requests=off\r\n") << false;
    QTest::addRow("not set") << QByteArray() << false;
}

// The station's assembly hands the network's requests the actions of
// ra-tx.dat and runs them on tmr2's tick; switched off, nothing listens.
void TestAlarmNetwork::requestsRunOnlyWhenSwitchedOn()
{
    QFETCH(QByteArray, setting);
    QFETCH(bool, runs);
    Rig rig;
    rig.beginNetwork(setting);
    // Requests come on the station's own topic, not on a receiver's.
    const QString topic = QStringLiteral("rufana/v1/Leitstelle/request");
    // Tone call I: a request the checks accept.
    QCOMPARE(rig.client->deliver(topic, "$R1E1"), runs);
    // The tick is called in every case; with requests off there is nothing for it to run, so
    // neither a log entry nor a result follows.
    rig.station->tmr2_Timer();

    // The literal is split in two because a hex escape takes every hex digit after it; written
    // together, the b and e of "ber" would join the escape.
    QCOMPARE(rig.newDayLog().contains("Fernauftrag \xFC"
                                      "ber MQTT"),
             runs);
    // A request that ran answers once on the request topic plus /result, and the answer must say
    // accepted; its reason is the failure text otherwise.
    const auto results = rig.publishedTo(topic + "/result");
    QCOMPARE(results.size(), runs ? 1 : 0);
    if (runs) {
        const network::Read<network::RequestResult> result =
            network::readRequestResult(results[0].payload.toStdString());
        QVERIFY2(result.value, result.error.c_str());
        QVERIFY2(result.value->accepted, result.value->reason.c_str());
    }
}

QTEST_MAIN(TestAlarmNetwork)
#include "tst_alarmnetwork.moc"
