// Remote requests through a real mosquitto: a control centre's request goes
// out once and is answered; a malformed one is answered with the reason; a
// login the access list does not allow to send requests reaches nothing; a
// retained request runs when it is sent but not again when the station
// connects anew.
#include "app/NetworkRequests.h"
#include "network/Requests.h"
#include "platform/Clock.h"
#include "platform/PahoMqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rufana;
using rufana::test::MosquittoBroker;

namespace {

constexpr int kWait = test::kRealTimeWaitMs;
const QString kTopic = "rufana/v1/Wache-Nord/request";
const QString kResultTopic = "rufana/v1/Wache-Nord/request/result";

} // namespace

class TestNetworkRequestsBroker : public QObject
{
    Q_OBJECT

    MosquittoBroker m_broker;
    QTemporaryDir m_stores;
    SystemClock m_clock;
    QStringList m_done;
    QList<network::RequestResult> m_results;
    PahoMqttClient m_station;
    PahoMqttClient m_control;
    std::unique_ptr<NetworkRequests> m_requests;

    MqttClient::Settings settings(const QString& clientId, const char* user, const char* password)
    {
        MqttClient::Settings s;
        s.uri = m_broker.uri();
        s.user = user;
        s.password = password;
        s.caFile = m_broker.caFile();
        s.clientId = clientId;
        s.storeDir = m_stores.filePath(clientId);
        s.retryMs = 200;
        return s;
    }

    // Ticks of tmr2 until the station answered `count` requests in all.
    bool answered(qsizetype count)
    {
        const QDeadlineTimer deadline(kWait);
        while (!deadline.hasExpired() && m_results.size() < count) {
            m_requests->checkRemoteRequest();
            QTest::qWait(50);
        }
        return m_results.size() == count;
    }

private slots:
    void init()
    {
        m_done.clear();
        m_results.clear();
    }

    void initTestCase()
    {
        QString error;
        QVERIFY2(m_broker.setUp(&error), qPrintable(error));
        QVERIFY2(m_broker.start(&error), qPrintable(error));
        m_requests = std::make_unique<NetworkRequests>(
            m_station, NetworkRequests::Settings{"Wache-Nord", true, 3000},
            RemoteRequestActions{{},
                                 [this] { m_done << "Ende"; },
                                 [this](int n) { m_done << QString("Tonruf %1").arg(n); },
                                 [this](const signal::RemoteRequest&) { m_done << "FMS"; },
                                 [this](const signal::RemoteRequest&) { m_done << "Fünfton"; },
                                 [] { return false; }},
            m_clock, [](const QString&) {});
        m_station.connectTo(settings("Wache-Nord", MosquittoBroker::kStationUser,
                                     MosquittoBroker::kStationPassword));
        connect(&m_control, &MqttClient::messageReceived,
                [this](const QString& topic, const QByteArray& payload) {
                    if (topic == kResultTopic)
                        m_results << *network::readRequestResult(payload.toStdString()).value;
                });
        m_control.subscribe(kResultTopic, 1);
        m_control.connectTo(settings("leitstelle", MosquittoBroker::kControlUser,
                                     MosquittoBroker::kControlPassword));
        // A malformed request until one is answered: then both subscriptions
        // stand, and the refusal has gone the whole way.
        const QDeadlineTimer deadline(kWait);
        while (!deadline.hasExpired() && m_results.isEmpty()) {
            if (m_control.state() == MqttClient::State::Connected)
                m_control.publish(kTopic, "Probe", 1, false);
            m_requests->checkRemoteRequest();
            QTest::qWait(200);
        }
        QVERIFY(!m_results.isEmpty());
        QVERIFY(!m_results[0].accepted);
        QVERIFY2(m_results[0].reason.find("Unbekannter Auftrag") != std::string::npos,
                 m_results[0].reason.c_str());
        QVERIFY(m_done.isEmpty());
        m_results.clear();
    }

    void requestGoesOutOnceAndIsAnswered()
    {
        QVERIFY(m_control.publish(kTopic, "$R1E1", 1, false));
        QVERIFY(answered(1));
        QCOMPARE(m_done, QStringList{"Tonruf 1"});
        QVERIFY(m_results[0].accepted);
        QCOMPARE(m_results[0].request, std::string("$R1E1"));
    }

    void loginWithoutRequestRightsReachesNothing()
    {
        PahoMqttClient viewer;
        QSignalSpy refusals(&viewer, &MqttClient::refused);
        MqttClient::Settings s =
            settings("tafel", MosquittoBroker::kViewerUser, MosquittoBroker::kViewerPassword);
        viewer.connectTo(s);
        QTRY_COMPARE_WITH_TIMEOUT(viewer.state(), MqttClient::State::Connected, kWait);
        QVERIFY(viewer.publish(kTopic, "$R1E2", 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(refusals.size(), 1, kWait);
        // The broker has dealt with it. Had it reached the station, the same
        // request of the control centre would now be refused as a repeat.
        QVERIFY(m_control.publish(kTopic, "$R1E2", 1, false));
        QVERIFY(answered(1));
        QCOMPARE(m_done, QStringList{"Tonruf 2"});
        QVERIFY(m_results[0].accepted);
    }

    // The broker keeps the station's session while it is away, but not a
    // request sent meanwhile: a call that nobody heard must not go out
    // minutes later.
    void requestWhileStationAwayIsNotKept()
    {
        m_station.disconnectFrom();
        QVERIFY(m_control.publish(kTopic, "54321-", 1, false));
        QTRY_COMPARE_WITH_TIMEOUT(m_control.state(), MqttClient::State::Connected, kWait);
        m_station.connectTo(settings("Wache-Nord", MosquittoBroker::kStationUser,
                                     MosquittoBroker::kStationPassword));
        QTRY_COMPARE_WITH_TIMEOUT(m_station.state(), MqttClient::State::Connected, kWait);
        // A malformed request until one is answered: anything the broker had
        // kept would have come before it.
        const QDeadlineTimer deadline(kWait);
        while (!deadline.hasExpired() && m_results.isEmpty()) {
            m_control.publish(kTopic, "Probe", 1, false);
            m_requests->checkRemoteRequest();
            QTest::qWait(200);
        }
        QVERIFY(!m_results.isEmpty());
        QCOMPARE(m_results[0].request, std::string("Probe"));
        for (int i = 0; i < 3; ++i)
            m_requests->checkRemoteRequest();
        QVERIFY(m_done.isEmpty());
    }

    void retainedRequestNotRunAgainOnReconnect()
    {
        QVERIFY(m_control.publish(kTopic, "12345S", 1, true));
        // Sent while the station listens: the broker passes it on as a live
        // message, and it goes out.
        QVERIFY(answered(1));
        QCOMPARE(m_done, QStringList{"Fünfton"});

        // The broker hands the kept message over again on the new
        // connection; it is answered, not sent.
        m_station.disconnectFrom();
        m_station.connectTo(settings("Wache-Nord", MosquittoBroker::kStationUser,
                                     MosquittoBroker::kStationPassword));
        QVERIFY(answered(2));
        QVERIFY(!m_results[1].accepted);
        QVERIFY2(m_results[1].reason.find("retained") != std::string::npos,
                 m_results[1].reason.c_str());
        QCOMPARE(m_done, QStringList{"Fünfton"});
        // Cleared for the broker's later users.
        QVERIFY(m_control.publish(kTopic, QByteArray(), 1, true));
    }
};

QTEST_GUILESS_MAIN(TestNetworkRequestsBroker)

#include "tst_networkrequestsbroker.moc"
