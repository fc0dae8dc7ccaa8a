#include "network/Payloads.h"
#include "network/Topics.h"
#include "platform/PahoMqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/MqttInbox.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rufana;
using rufana::test::MosquittoBroker;

namespace {

constexpr int kWait = test::kRealTimeWaitMs;

using Inbox = test::MqttInbox;

// The part of the test executable that runs as a receiver of its own, so that
// the test can kill it: it connects with the will "offline", says "online"
// and waits to be killed. The password comes through the environment.
int runWillClient(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PahoMqttClient client;
    MqttClient::Settings s;
    s.uri = argv[2];
    s.caFile = argv[3];
    s.storeDir = argv[4];
    s.user = MosquittoBroker::kStationUser;
    s.password = qEnvironmentVariable("RUFANA_TEST_MQTT_PASSWORD");
    s.clientId = "Wache-Sued";
    s.willTopic = QString::fromStdString(*network::nodeStateTopic("Wache-Sued"));
    s.willPayload = QByteArray(network::kOffline.data(), network::kOffline.size());
    QObject::connect(&client, &MqttClient::stateChanged, [&](MqttClient::State state) {
        if (state == MqttClient::State::Connected)
            client.publish(s.willTopic, QByteArray(network::kOnline.data()), 1, true);
    });
    client.connectTo(s);
    return app.exec();
}

} // namespace

class TestMqttClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<MosquittoBroker> m_broker;
    QTemporaryDir m_stores;
    int m_clients = 0;

    MqttClient::Settings settings(const QString& clientId)
    {
        return test::brokerClient(*m_broker, clientId, m_stores.filePath(clientId));
    }

    // A client connected with a fresh id, or one given.
    std::unique_ptr<PahoMqttClient> connected(QString clientId = {})
    {
        if (clientId.isEmpty())
            clientId = QStringLiteral("test-%1").arg(++m_clients);
        auto client = std::make_unique<PahoMqttClient>();
        client->connectTo(settings(clientId));
        return client;
    }

    static bool subscribed(PahoMqttClient& client, Inbox& inbox, const QString& filter,
                           const QString& probeTopic)
    {
        return test::subscribeAndProbe(client, inbox, filter, probeTopic);
    }

private slots:
    void initTestCase()
    {
        m_broker = std::make_unique<MosquittoBroker>();
        QString error;
        QVERIFY2(m_broker->setUp(&error), qPrintable(error));
        QVERIFY2(m_broker->start(&error), qPrintable(error));
    }
    void cleanupTestCase() { m_broker.reset(); }

    void roundTripOverTlsWithLogin()
    {
        auto publisher = connected();
        auto subscriber = connected();
        Inbox inbox(*subscriber);
        QVERIFY(subscribed(*subscriber, inbox, "rufana/v1/+/message", "rufana/v1/probe/message"));
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), MqttClient::State::Connected, kWait);
        QCOMPARE(publisher->errorString(), QString());

        const QString topic = QString::fromStdString(*network::messageTopic("Wache-Nord"));
        const QByteArray payload =
            QByteArray::fromStdString(network::toJson(network::ReceivedMessage{
                "Wache-Nord-1", "Wache-Nord", "0", "2026-12-14T08:15:30+01:00",
                network::FmsFields{"41234567", "3", "Fzg->Lst", "0", "", "Straße"}, "FMS"}));
        QVERIFY(publisher->publish(topic, payload, 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(inbox.payloads(topic), QList<QByteArray>{payload}, kWait);
        QCOMPARE(inbox.messages.last().retained, false);
    }

    void retainedStateSeenByLaterSubscriber()
    {
        const QString topic =
            QString::fromStdString(*network::vehicleStateTopic("Leitstelle", "41234567"));
        const QByteArray state = QByteArray::fromStdString(network::toJson(network::VehicleState{
            "Leitstelle", "41234567", "2", "2026-12-14T08:15:30+01:00", "Einsatzbereit Wache"}));
        {
            auto publisher = connected();
            Inbox own(*publisher);
            publisher->subscribe(topic, 1);
            QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), MqttClient::State::Connected, kWait);
            QVERIFY(publisher->publish(topic, state, 1, true));
            // Seen coming back: the broker holds it.
            QTRY_VERIFY_WITH_TIMEOUT(own.payloads(topic).contains(state), kWait);
        }
        // A board that connects later, read-only.
        auto board = std::make_unique<PahoMqttClient>();
        MqttClient::Settings s = settings("board");
        s.user = MosquittoBroker::kViewerUser;
        s.password = MosquittoBroker::kViewerPassword;
        Inbox inbox(*board);
        board->subscribe("rufana/v1/Leitstelle/fms/+", 1);
        board->connectTo(s);
        QTRY_COMPARE_WITH_TIMEOUT(inbox.payloads(topic), QList<QByteArray>{state}, kWait);
        QCOMPARE(inbox.messages.last().retained, true);
    }

    void willWhenReceiverDies()
    {
        const QString topic = QString::fromStdString(*network::nodeStateTopic("Wache-Sued"));
        auto board = connected();
        Inbox inbox(*board);
        board->subscribe(topic, 1);

        QProcess receiver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("RUFANA_TEST_MQTT_PASSWORD", MosquittoBroker::kStationPassword);
        receiver.setProcessEnvironment(env);
        receiver.setProcessChannelMode(QProcess::ForwardedChannels);
        receiver.start(QCoreApplication::applicationFilePath(),
                       {"--will-client", m_broker->uri(), m_broker->caFile(),
                        m_stores.filePath("Wache-Sued")});
        QTRY_VERIFY_WITH_TIMEOUT(inbox.payloads(topic).contains("online"), kWait);
        receiver.kill();
        receiver.waitForFinished(kWait);
        QTRY_COMPARE_WITH_TIMEOUT(inbox.payloads(topic).last(), QByteArray("offline"), kWait);
    }

    void refusedConnection_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("otherCa");
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("detail");
        QTest::addRow("wrong password") << "falsch" << false << false << "MQTT-Anmeldung abgelehnt"
                                        << "Benutzername oder Passwort stimmen nicht";
        QTest::addRow("certificate of another CA")
            << MosquittoBroker::kStationPassword << true << false << "MQTT-Zertifikat passt nicht"
            << "nicht von der eingestellten CA unterschrieben";
        QTest::addRow("certificate for another host")
            << MosquittoBroker::kStationPassword << false << true << "MQTT-Zertifikat passt nicht"
            << "gilt nicht für diese Adresse";
    }
    void refusedConnection()
    {
        QFETCH(QString, password);
        QFETCH(bool, otherCa);
        QFETCH(bool, otherHost);
        QFETCH(QString, reason);
        QFETCH(QString, detail);
        MqttClient::Settings s = settings(QStringLiteral("refused-%1").arg(++m_clients));
        s.password = password;
        if (otherCa)
            s.caFile = m_broker->otherCaFile();
        if (otherHost)
            s.uri = m_broker->otherHostUri();
        PahoMqttClient client;
        QSignalSpy states(&client, &MqttClient::stateChanged);
        client.connectTo(s);
        QTRY_VERIFY_WITH_TIMEOUT(client.errorString().startsWith(reason), kWait);
        QVERIFY2(client.errorString().contains(PahoMqttClient::displayAddress(s.uri)),
                 qPrintable(client.errorString()));
        QVERIFY2(client.errorString().contains(detail), qPrintable(client.errorString()));
        QVERIFY(!client.errorString().contains(password));
        QCOMPARE(client.state(), MqttClient::State::Connecting);
        for (const auto& change : states)
            QVERIFY(change.at(0).value<MqttClient::State>() != MqttClient::State::Connected);
        // Taken for later, not lost, while it keeps trying.
        QVERIFY(client.publish("rufana/v1/x/message", "{}", 1, false));
    }

    // What the access list refuses is told with the topic, and the connection
    // goes on carrying what is allowed.
    void refusedTopic_data()
    {
        QTest::addColumn<bool>("viewer");

        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("reason");
        QTest::addRow("publish outside the station's topics")
            << false << "anderswo/meldung"
            << "Der Broker verweigert das Veröffentlichen auf anderswo/meldung: nicht berechtigt";
        QTest::addRow("publish by a read-only login")
            << true << "rufana/v1/Tafel/message"
            << "Der Broker verweigert das Veröffentlichen auf rufana/v1/Tafel/message: nicht "
               "berechtigt";
    }
    void refusedTopic()
    {
        QFETCH(bool, viewer);
        QFETCH(QString, topic);
        QFETCH(QString, reason);
        MqttClient::Settings s = settings(QStringLiteral("acl-%1").arg(++m_clients));
        if (viewer) {
            s.user = MosquittoBroker::kViewerUser;
            s.password = MosquittoBroker::kViewerPassword;
        }
        PahoMqttClient client;
        QSignalSpy refusals(&client, &MqttClient::refused);
        Inbox inbox(client);
        const QString allowed = QStringLiteral("rufana/v1/%1/state").arg(s.clientId);
        client.subscribe(allowed, 1);
        client.connectTo(s);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), MqttClient::State::Connected, kWait);
        QVERIFY(client.publish(topic, "x", 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, kWait);
        QCOMPARE(refusals[0].at(0).toString(), topic);
        QCOMPARE(refusals[0].at(1).toString(), reason);
        QCOMPARE(client.state(), MqttClient::State::Connected);

        // Still connected and carrying what is allowed: a station login
        // hears itself; a viewer's subscription hears the station.
        auto station = connected();
        QTRY_COMPARE_WITH_TIMEOUT(station->state(), MqttClient::State::Connected, kWait);
        QTRY_VERIFY_WITH_TIMEOUT((station->publish(allowed, "online", 1, false), QTest::qWait(100),
                                  inbox.payloads(allowed).contains("online")),
                                 kWait);
        if (!viewer) {
            const QString own = QStringLiteral("rufana/v1/%1/message").arg(s.clientId);
            client.subscribe(own, 1);
            QTRY_VERIFY_WITH_TIMEOUT((client.publish(own, "eigen", 1, false), QTest::qWait(100),
                                      inbox.payloads(own).contains("eigen")),
                                     kWait);
        }
        QCOMPARE(refusals.size(), 1);
    }

    void displayAddressHidesLogin_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("shown");
        QTest::addRow("plain") << "mqtts://host:8883"
                               << "mqtts://host:8883";
        QTest::addRow("login in address") << "mqtt://user:geheim@host:1883"
                                          << "mqtt://host:1883";
        QTest::addRow("at in password") << "mqtt://user:ge@heim@host:1883"
                                        << "mqtt://host:1883";
    }
    void displayAddressHidesLogin()
    {
        QFETCH(QString, uri);
        QFETCH(QString, shown);
        QCOMPARE(PahoMqttClient::displayAddress(uri), shown);
    }

    // A station that is off for a while (said goodbye, or was killed) finds
    // what was published for it meanwhile: the broker kept its session and
    // the QoS 1 messages of its subscriptions.
    void sessionKeptWhileSubscriberAway()
    {
        const QString topic = QString::fromStdString(*network::alarmTopic("Wache-Ost"));
        auto subscriber = connected("Leitstelle-Ost");
        {
            Inbox inbox(*subscriber);
            QVERIFY(subscribed(*subscriber, inbox, topic, topic));
        }
        subscriber->disconnectFrom();
        // Another subscriber sees every message arrive at the broker while
        // the first one is away.
        auto witness = connected();
        Inbox seen(*witness);
        QVERIFY(subscribed(*witness, seen, topic, topic));
        auto publisher = connected();
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), MqttClient::State::Connected, kWait);
        QList<QByteArray> sent;
        for (int i = 1; i <= 10; ++i) {
            sent.append("Alarm " + QByteArray::number(i));
            QVERIFY(publisher->publish(topic, sent.last(), 1, false));
        }
        QTRY_VERIFY_WITH_TIMEOUT(seen.payloads(topic).endsWith(sent.last()), kWait);
        subscriber = std::make_unique<PahoMqttClient>();
        Inbox inbox(*subscriber);
        subscriber->connectTo(settings("Leitstelle-Ost"));
        auto received = [&] {
            QList<QByteArray> out = inbox.payloads(topic);
            out.removeAll("probe");
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(received(), sent, kWait);
    }

    // Messages published while the broker is away are delivered, in order,
    // once it is back; with restart, the publishing program is ended and
    // started again (same client id and store) before the broker returns.
    void publishedWhileBrokerAway_data()
    {
        QTest::addColumn<bool>("restartPublisher");
        QTest::addRow("publisher keeps running") << false;
        QTest::addRow("publisher restarted") << true;
    }
    void publishedWhileBrokerAway()
    {
        QFETCH(bool, restartPublisher);
        const QString tag = restartPublisher ? "r" : "k";
        const QString topic =
            QString::fromStdString(*network::messageTopic("Wache-" + tag.toStdString()));
        auto subscriber = connected("board-" + tag);
        Inbox inbox(*subscriber);
        QVERIFY(subscribed(*subscriber, inbox, topic, topic));
        auto publisher = connected("Wache-" + tag);
        QTRY_COMPARE_WITH_TIMEOUT(publisher->state(), MqttClient::State::Connected, kWait);

        m_broker->stop();
        QTRY_VERIFY_WITH_TIMEOUT(publisher->state() != MqttClient::State::Connected, kWait);
        QList<QByteArray> sent;
        for (int i = 1; i <= 50; ++i) {
            sent.append(QByteArray::number(i));
            QVERIFY2(publisher->publish(topic, sent.last(), 1, false),
                     qPrintable(publisher->errorString()));
        }
        if (restartPublisher) {
            publisher.reset();
            publisher = connected("Wache-" + tag);
        }
        QString error;
        QVERIFY2(m_broker->start(&error), qPrintable(error));
        auto received = [&] {
            QList<QByteArray> out = inbox.payloads(topic);
            out.removeAll("probe");
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(received(), sent, 4 * kWait);
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--will-client") == 0)
        return runWillClient(argc, argv);
    QCoreApplication app(argc, argv);
    TestMqttClient test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mqttclient.moc"
