// The station in the alarm network with a real broker (mosquitto with TLS,
// login and ACL): two receivers that hear the same FMS telegram make one
// alarm with both named, a message sent twice under one id is one alarm, a
// board that connects later sees every vehicle's last status, and a broker
// that goes away leaves the station running on its other sources and loses
// nothing it published meanwhile.
#include "app/AlarmNetwork.h"
#include "app/Evaluator.h"
#include "network/Payloads.h"
#include "network/Topics.h"
#include "platform/PahoMqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/MqttInbox.h"
#include "ui/StationRig.h"
#include "wire/MessageLine.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using rufana::test::MosquittoBroker;

namespace {

// One timeout for every real-time wait here: each QTRY below and the whole probing in listening().
constexpr int kWait = test::kRealTimeWaitMs;
// The same stamp in every line, so fmsLine(3) sent by Nord and by Sued is the same telegram.
const std::int64_t kUnixTime = 1797238800;

std::string fmsLine(int status)
{
    wire::FmsFields f;
    f.identifier = "61234567";
    f.status = status;
    return wire::fmsLine(kUnixTime, 0, f);
}

// The id is made from receiver and sequence, so a new sequence gives a new message, while sending
// one payload twice, as sameIdTwiceIsOneAlarm does, repeats the id.
QByteArray messagePayload(const char* receiver, std::uint64_t sequence, const std::string& line)
{
    return QByteArray::fromStdString(network::toJson(network::ReceivedMessage{
        network::messageId(receiver, sequence), receiver, "0", "2026-12-12T09:00:00+01:00",
        network::FmsFields{"61234567", "3", "L", "I", "", ""}, line}));
}

QString messageTopic(const char* receiver)
{
    return QString::fromStdString(*network::messageTopic(receiver));
}

using Inbox = test::MqttInbox;

} // namespace

class TestAlarmNetworkBroker : public QObject
{
    Q_OBJECT

    std::unique_ptr<MosquittoBroker> m_broker;
    // One store directory per client id, under a directory that lasts as long as the test object.
    QTemporaryDir m_stores;
    int m_clients = 0;

    // Viewer settings swap the login for the broker's viewer account; the boards below use it and
    // only subscribe.
    MqttClient::Settings settings(const QString& clientId, bool viewer = false)
    {
        MqttClient::Settings s =
            test::brokerClient(*m_broker, clientId, m_stores.filePath(clientId));
        if (viewer) {
            s.user = MosquittoBroker::kViewerUser;
            s.password = MosquittoBroker::kViewerPassword;
        }
        return s;
    }
    // Returns right after connectTo; tests that need the connection wait for Connected or, like
    // listening(), retry until a message gets through.
    std::unique_ptr<PahoMqttClient> client(const QString& clientId, bool viewer = false)
    {
        auto c = std::make_unique<PahoMqttClient>();
        c->connectTo(settings(clientId, viewer));
        return c;
    }

    // A station with its platform.ini pointing at the test's broker.
    struct Station : test::StationRig
    {
        // Stay zero and empty until listening() or the test sets them, so before that newRows()
        // and newDayLog() give everything since the station started.
        int rowsAtStart = 0;
        QByteArray dayLogAtStart;
        QStringList newRows() { return station->lbRX()->stringList().mid(rowsAtStart); }
        QByteArray newDayLog() { return bytes("AW/AW261212.TXT").mid(dayLogAtStart.size()); }
    };
    // The station's factory makes a real Paho client; the ini adds the station's login and the
    // broker's CA file for TLS, kept owner-only so the readable-password prompt stays away. The
    // clock moves to 09:00:00 only after start(), and snapshots are left to listening() or the
    // test.
    void begin(Station& s)
    {
        s.makeMqttClient = [] { return std::make_unique<PahoMqttClient>(); };
        QDir(s.dir.path()).mkpath("INIsound");
        const QByteArray ini = "mqtt_broker=" + m_broker->uri().toUtf8() +
                               "\r\nmqtt_user=" + MosquittoBroker::kStationUser +
                               "\r\nmqtt_password=" + MosquittoBroker::kStationPassword +
                               "\r\nmqtt_ca=" + m_broker->caFile().toUtf8() +
                               "\r\nmqtt_station=Leitstelle\r\nmqtt_receivers=Nord,Sued\r\n";
        test::writeAll(s.file("INIsound/platform.ini"), ini);
        QFile::setPermissions(s.file("INIsound/platform.ini"),
                              QFile::ReadOwner | QFile::WriteOwner);
        s.station->start();
        s.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
    }
    // Waits until the station's subscription takes what a receiver sends:
    // probes (five-tone calls with their own codes) until one is listed.
    // Messages of one client arrive in order, so every earlier probe that
    // got through is listed by then too.
    bool listening(Station& s, PahoMqttClient& receiver, std::uint64_t& sequence)
    {
        // The overall deadline bounds all probes; each probe then has 500 ms of its own, polled
        // every 20 ms with qWait so the event loop delivers messages meanwhile.
        const QDeadlineTimer deadline(kWait);
        // Codes start at 10000 so each has five digits; the row shows them split after two, 10000
        // as "10-000", which is the text searched for.
        for (int probe = 10000; !deadline.hasExpired(); ++probe) {
            const std::string line = wire::fiveToneLine(kUnixTime, 0, std::to_string(probe),
                                                        wire::FiveToneKind::Unclear);
            // Each probe takes the next sequence number, so it has its own id and is never dropped
            // as a redelivery; the caller's counter moves on with it, keeping later ids new.
            receiver.publish(messageTopic("Nord"), messagePayload("Nord", ++sequence, line), 1,
                             false);
            const QString code = QString::number(probe);
            const QString shown = code.left(2) + "-" + code.mid(2);
            const QDeadlineTimer probeDeadline(500);
            while (!probeDeadline.hasExpired()) {
                QTest::qWait(20);
                // Snapshots are taken right here, so the probes' rows and day-log lines lie before
                // them and newRows() and newDayLog() start after them.
                if (!s.station->lbRX()->stringList().filter(shown).isEmpty()) {
                    s.rowsAtStart = s.station->lbRX()->rowCount();
                    s.dayLogAtStart = s.bytes("AW/AW261212.TXT");
                    return true;
                }
            }
        }
        // The deadline ran out without any probe showing up.
        return false;
    }

private slots:
    // One broker, set up and started once, serves every test; a failure in either step stops the
    // run with the broker's error text.
    void initTestCase()
    {
        m_broker = std::make_unique<MosquittoBroker>();
        QString error;
        QVERIFY2(m_broker->setUp(&error), qPrintable(error));
        QVERIFY2(m_broker->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_broker.reset(); }

    void twoReceiversOneAlarmBothNamed()
    {
        Station s;
        begin(s);
        auto board = client("board-1", true);
        Inbox alarms(*board);
        // The board subscribes before the receivers publish, so it gets the alarm as it goes out.
        board->subscribe("rufana/v1/Leitstelle/alarm", 1);
        auto nord = client("receiver-Nord");
        auto sued = client("receiver-Sued");
        QTRY_COMPARE_WITH_TIMEOUT(board->state(), MqttClient::State::Connected, kWait);
        std::uint64_t nordSequence = 0;
        // Only Nord is probed; Sued is afterwards just waited for until connected.
        QVERIFY(listening(s, *nord, nordSequence));

        QTRY_COMPARE_WITH_TIMEOUT(sued->state(), MqttClient::State::Connected, kWait);
        QVERIFY(nord->publish(messageTopic("Nord"),
                              messagePayload("Nord", ++nordSequence, fmsLine(3)), 1, false));
        // Sued's id comes from its own receiver name, so sequence 1 cannot clash with Nord's ids;
        // the two arrive in no fixed order, which the check below allows for.
        QVERIFY(
            sued->publish(messageTopic("Sued"), messagePayload("Sued", 1, fmsLine(3)), 1, false));
        // The virtual clock stands still, so real delays between the two arrivals never push the
        // second hearing out of the duplicate window.
        QTRY_VERIFY_WITH_TIMEOUT(s.newDayLog().contains("auch empfangen von"), kWait);
        QCOMPARE(s.newRows().size(), 1);
        const QByteArray log = s.newDayLog();
        QCOMPARE(log.count("empfangen von"), 2);
        QVERIFY(
            (log.contains("\x96 empfangen von Nord") && log.contains("auch empfangen von Sued")) ||
            (log.contains("\x96 empfangen von Sued") && log.contains("auch empfangen von Nord")));

        // The board sees one alarm of the telegram, published at once with
        // the first receiver.
        const auto fmsAlarms = [&] {
            // The probes are five-tone calls and are published as alarms too; only FMS alarms are
            // counted.
            QList<network::AlarmPayload> out;
            for (const QByteArray& p : alarms.payloads("rufana/v1/Leitstelle/alarm")) {
                const auto read = network::readAlarm(p.toStdString());
                if (read.value && std::holds_alternative<network::FmsFields>(read.value->fields))
                    out.append(*read.value);
            }
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(fmsAlarms().size(), 1, kWait);
        // Waits 300 ms more after the first alarm to catch a late second publication of the same
        // telegram.
        QTest::qWait(300);
        QCOMPARE(fmsAlarms().size(), 1);
        const std::optional<network::AlarmPayload> alarm = fmsAlarms().first();
        // One receiver: the alarm went out with whichever hearing came first.
        QCOMPARE(alarm->receivers.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(alarm->display), s.newRows().first());
    }

    void sameIdTwiceIsOneAlarm()
    {
        Station s;
        begin(s);
        auto nord = client("receiver-Nord-2");
        // Starts at 100 and is advanced by the probes; the payload below is built once and sent
        // twice, so both copies carry the same id.
        std::uint64_t sequence = 100;
        QVERIFY(listening(s, *nord, sequence));
        const QByteArray payload = messagePayload("Nord", ++sequence, fmsLine(4));
        QVERIFY(nord->publish(messageTopic("Nord"), payload, 1, false));
        // Much later, the same message once more (as a redelivery brings it).
        s.clock.advance(60000);
        QVERIFY(nord->publish(messageTopic("Nord"), payload, 1, false));
        // A marker behind both, from the same client, tells that both arrived.
        QVERIFY(nord->publish(messageTopic("Nord"), messagePayload("Nord", ++sequence, fmsLine(5)),
                              1, false));
        // Two rows: status 4 once and the marker's 5.
        QTRY_COMPARE_WITH_TIMEOUT(s.newRows().size(), 2, kWait);
        QTest::qWait(300);
        QCOMPARE(s.newRows().size(), 2);
        QVERIFY(s.newRows()[0].contains(" 4 "));
        QVERIFY(s.newRows()[1].contains(" 5 "));
    }

    void laterBoardSeesTheVehicleState()
    {
        Station s;
        begin(s);
        // Waits for the station's own connection so the vehicle state goes to the broker while it
        // is up.
        QTRY_COMPARE_WITH_TIMEOUT(s.station->network().client()->state(),
                                  MqttClient::State::Connected, kWait);
        s.station->evaluator().handleServiceLine(fmsLine(2));
        const QString topic = QStringLiteral("rufana/v1/Leitstelle/fms/61234567");
        // Seen by a board that was not there when it was published.
        QTest::qWait(500);
        auto board = std::make_unique<PahoMqttClient>();
        Inbox inbox(*board);
        board->subscribe(topic, 1);
        board->connectTo(settings("board-later", true));
        // Exactly one payload: the retained last status, which was set before the board existed.
        QTRY_COMPARE_WITH_TIMEOUT(inbox.payloads(topic).size(), 1, kWait);
        const auto state = network::readVehicleState(inbox.payloads(topic).first().toStdString());
        QVERIFY2(state.value, state.error.c_str());
        QCOMPARE(state.value->status, std::string("2"));
        QCOMPARE(state.value->identifier, std::string("61234567"));
    }

    void brokerAwayStationRunsOn()
    {
        Station s;
        begin(s);
        // A board with a kept session hears what was published while the
        // broker was away, once it is back.
        auto board = client("board-kept", true);
        Inbox alarms(*board);
        board->subscribe("rufana/v1/Leitstelle/alarm", 1);
        QTRY_COMPARE_WITH_TIMEOUT(board->state(), MqttClient::State::Connected, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(s.station->network().client()->state(),
                                  MqttClient::State::Connected, kWait);
        QLabel* indicator = s.control<QLabel>("frm6", "lblMQTT");
        QVERIFY(indicator->toolTip().contains("verbunden mit"));
        // No probing here, so the row snapshot is taken by hand just before the broker goes.
        s.rowsAtStart = s.station->lbRX()->rowCount();

        m_broker->stop();
        QTRY_VERIFY_WITH_TIMEOUT(
            s.station->network().client()->state() != MqttClient::State::Connected, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->toolTip().contains("verbunden mit"), kWait);
        // The decoder service goes on: the alarm is shown and logged at once.
        s.station->evaluator().handleServiceLine(fmsLine(6));
        QCOMPARE(s.newRows().size(), 1);

        QString error;
        // The broker restarts with the same setup; the station reconnects by itself and the status
        // 6 alarm it published meanwhile must reach the board.
        QVERIFY2(m_broker->start(&error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(s.station->network().client()->state(),
                                  MqttClient::State::Connected, kWait);
        // Exactly one alarm since the board subscribed, and it is the status 6 one from the time
        // the broker was away.
        QTRY_COMPARE_WITH_TIMEOUT(alarms.payloads("rufana/v1/Leitstelle/alarm").size(), 1, kWait);
        const auto alarm =
            network::readAlarm(alarms.payloads("rufana/v1/Leitstelle/alarm").first().toStdString());
        QVERIFY2(alarm.value, alarm.error.c_str());
        QCOMPARE(std::get<network::FmsFields>(alarm.value->fields).status, std::string("6"));
    }

    void endingStationSaysOffline()
    {
        const QString topic = QStringLiteral("rufana/v1/Leitstelle/state");
        // The board subscribes to the state topic before the station exists, so it sees both the
        // station's "online" and what follows its end.
        auto board = client("board-state", true);
        Inbox inbox(*board);
        board->subscribe(topic, 1);
        {
            // The station lives only in this block; leaving the block destroys it.
            Station s;
            begin(s);
            QTRY_VERIFY_WITH_TIMEOUT(!inbox.payloads(topic).isEmpty() &&
                                         inbox.payloads(topic).last() == "online",
                                     kWait);
        }
        // last() must be "offline", whether the station sent it itself or the broker delivered its
        // will.
        QTRY_COMPARE_WITH_TIMEOUT(inbox.payloads(topic).last(), QByteArray("offline"), kWait);
    }
};

QTEST_MAIN(TestAlarmNetworkBroker)
#include "tst_alarmnetworkbroker.moc"
