// Remote requests over the alarm network against a broker double and
// recording actions: nothing subscribed or run while switched off, the checks
// and refusals of "ra-tx.dat" with an answer for every message, waiting for
// the transmitter, and no request sent twice (retained, repeated).
#include "app/NetworkRequests.h"
#include "network/Requests.h"
#include "platform/Clock.h"
#include "platform/MqttClient.h"

#include <QTest>
#include <QTimeZone>
#include <memory>

using namespace rufana;

namespace {

// The station's request topic. Results go to the same topic with "/result" appended.
const QString kTopic = "rufana/v1/Wache-Nord/request";
const QString kResultTopic = "rufana/v1/Wache-Nord/request/result";

struct Rig
{
    MemoryMqttClient client;
    // The clock runs at UTC+1, so result times end in "+01:00".
    VirtualClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 15, 30), QTimeZone(3600))};
    QStringList done;
    QStringList dayLog;
    // The busy action returns this flag. While it is true, requests wait instead of running.
    bool busy = false;
    // How many answers were out when "Ende" ran.
    qsizetype answersAtEnd = -1;
    std::unique_ptr<NetworkRequests> requests;

    // In the repeat rows, 2999 ms after a request is still refused and 3000 ms is sent again, so
    // the third setting marks that edge.
    explicit Rig(bool enabled = true, std::string station = "Wache-Nord")
    {
        requests = std::make_unique<NetworkRequests>(
            client, NetworkRequests::Settings{std::move(station), enabled, 3000},
            RemoteRequestActions{{},
                                 [this] {
                                     done << "Ende";
                                     answersAtEnd = results().size();
                                 },
                                 [this](int n) { done << QString("Tonruf %1").arg(n); },
                                 [this](const signal::RemoteRequest& r) {
                                     done << QString::fromStdString("FMS " + r.fmsFields);
                                 },
                                 [this](const signal::RemoteRequest& r) {
                                     done << QString::fromStdString("Fünfton " + r.code + " opt" +
                                                                    std::to_string(r.option));
                                 },
                                 [this] { return busy; }},
            clock, [this](const QString& entry) { dayLog << entry; });
    }

    void send(const QByteArray& payload, bool retained = false)
    {
        // Each delivery must succeed, or the test fails.
        QVERIFY(client.deliver(kTopic, payload, retained));
    }
    void ticks(int n = 3)
    {
        // Each call to checkRemoteRequest counts as one tick, and three are run by default.
        for (int i = 0; i < n; ++i)
            requests->checkRemoteRequest();
    }
    // Only publishes on the result topic count. An unreadable result, or one not sent with QoS 1
    // and unretained, stops the whole test run through qFatal.
    QList<network::RequestResult> results() const
    {
        QList<network::RequestResult> out;
        for (const auto& p : client.published()) {
            if (p.topic != kResultTopic)
                continue;
            const auto read = network::readRequestResult(p.payload.toStdString());
            if (!read.value)
                qFatal("unreadable result %s: %s", p.payload.constData(), read.error.c_str());
            out << *read.value;
            if (p.qos != 1 || p.retain)
                qFatal("result not QoS 1 or retained");
        }
        return out;
    }
};

} // namespace

class TestNetworkRequests : public QObject
{
    Q_OBJECT
private slots:
    void offSubscribesNothingAndRunsNothing();
    void onSubscribesAtMostOnce();
    void invalidStationNameSwitchesOff();
    void requestAnswered_data();
    void requestAnswered();
    void repeatNeverSentTwice_data();
    void repeatNeverSentTwice();
    void waitsForTheTransmitterOnePerTick();
    void answeredBeforeTheProgramEnds();
    void refusedSubscriptionLogged();
};

void TestNetworkRequests::offSubscribesNothingAndRunsNothing()
{
    Rig rig(false);
    QVERIFY(rig.client.subscriptions().isEmpty());
    // Even when another part of the station hears the topic.
    rig.client.subscribe("rufana/v1/#", 1);
    rig.send("$R1E1");
    rig.ticks();
    QVERIFY(rig.done.isEmpty());
    QVERIFY(rig.client.published().isEmpty());
    QVERIFY(rig.dayLog.isEmpty());
    QVERIFY(!rig.requests->active());
}

void TestNetworkRequests::onSubscribesAtMostOnce()
{
    Rig rig;
    // Exactly one subscription, at QoS 0.
    QCOMPARE(rig.client.subscriptions(), QStringList{kTopic});
    QCOMPARE(rig.client.subscriptionQos(), QList<int>{0});
    QVERIFY(rig.requests->active());
}

void TestNetworkRequests::invalidStationNameSwitchesOff()
{
    // In MQTT, "/" separates topic levels, so this name cannot stand as one level. The feature
    // stays off and logs one line.
    Rig rig(true, "Wache/Nord");
    QVERIFY(rig.client.subscriptions().isEmpty());
    QVERIFY(!rig.requests->active());
    QCOMPARE(rig.dayLog.size(), 1);
    QVERIFY2(rig.dayLog[0].startsWith("Fernaufträge über MQTT nicht eingeschaltet"),
             qPrintable(rig.dayLog[0]));
}

void TestNetworkRequests::requestAnswered_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("retained");
    QTest::addColumn<QStringList>("done");
    // An empty reason means the row expects acceptance.
    QTest::addColumn<QString>("reason"); // empty: accepted
    QTest::addRow("tone call") << QByteArray("$R1E1") << false << QStringList{"Tonruf 1"} << "";
    QTest::addRow("one line end") << QByteArray("$R1E2\r\n") << false << QStringList{"Tonruf 2"}
                                  << "";
    QTest::addRow("five-tone, short form")
        << QByteArray("23456S") << false << QStringList{"Fünfton 23456 opt2"} << "";
    QTest::addRow("FMS") << QByteArray("$R1mD866003131") << false << QStringList{"FMS D86600313"}
                         << "";
    QTest::addRow("one character short")
        << QByteArray("$R1tR902") << false << QStringList{} << "8 Zeichen statt 10";
    // The length is given explicitly, so all seven bytes are sent as written.
    QTest::addRow("random bytes") << QByteArray("\x8f\x01Z\xe4q\x7f\xff", 7) << false
                                  << QStringList{} << "Unbekannter Auftrag";
    QTest::addRow("two requests in one message")
        << QByteArray("$R1E1\r\n$R1E2") << false << QStringList{} << "Mehr als eine Zeile";
    QTest::addRow("empty") << QByteArray() << false << QStringList{} << "Leere Nachricht";
    QTest::addRow("retained") << QByteArray("$R1E1") << true << QStringList{}
                              << "Gespeicherte Nachricht (retained)";
}

void TestNetworkRequests::requestAnswered()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, retained);
    QFETCH(QStringList, done);
    QFETCH(QString, reason);
    Rig rig;
    rig.send(payload, retained);
    rig.ticks();
    QCOMPARE(rig.done, done);

    const auto results = rig.results();
    // Every message gets exactly one answer, whether accepted or refused.
    QCOMPARE(results.size(), 1);
    const network::RequestResult& r = results[0];
    QCOMPARE(r.station, std::string("Wache-Nord"));
    QCOMPARE(r.time, std::string("2026-12-14T08:15:30+01:00"));
    QCOMPARE(r.accepted, reason.isEmpty());
    QVERIFY2(QString::fromStdString(r.reason).contains(reason), r.reason.c_str());
    // The request as sent, without the line end after it.
    if (QString::fromUtf8(payload).toUtf8() == payload)
        QCOMPARE(QByteArray::fromStdString(r.request),
                 payload.chopped(payload.endsWith("\r\n") ? 2 : 0));

    QCOMPARE(rig.dayLog.size(), 1);
    const QString& entry = rig.dayLog[0];
    QVERIFY2(entry.startsWith("Fernauftrag über MQTT (" + kTopic + ")"), qPrintable(entry));
    if (reason.isEmpty())
        QVERIFY2(entry.endsWith(" - angenommen"), qPrintable(entry));
    else
        QVERIFY2(entry.contains("abgewiesen, nichts gesendet: ") && entry.contains(reason),
                 qPrintable(entry));
    // The day log entry is always a single line, even for payloads that contain line ends.
    QVERIFY2(!entry.contains('\n') && !entry.contains('\r'), qPrintable(entry));
}

void TestNetworkRequests::repeatNeverSentTwice_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("busyMeanwhile");
    QTest::addColumn<QStringList>("done");
    QTest::addRow("at once") << 0 << false << QStringList{"Tonruf 1"};
    QTest::addRow("just inside the window") << 2999 << false << QStringList{"Tonruf 1"};
    QTest::addRow("while the first waits for the transmitter")
        << 1000 << true << QStringList{"Tonruf 1"};
    QTest::addRow("a new request after the window")
        << 3000 << false << QStringList{"Tonruf 1", "Tonruf 1"};
}

// The same request is sent twice, gapMs apart. With busyMeanwhile, the first waits for the
// transmitter until the second has arrived.
void TestNetworkRequests::repeatNeverSentTwice()
{
    QFETCH(int, gapMs);
    QFETCH(bool, busyMeanwhile);
    QFETCH(QStringList, done);
    Rig rig;
    rig.busy = busyMeanwhile;
    rig.send("$R1E1");
    rig.ticks();
    rig.clock.advance(gapMs);
    rig.send("$R1E1");
    rig.busy = false;
    rig.ticks();
    QCOMPARE(rig.done, done);
    const auto results = rig.results();
    QCOMPARE(results.size(), 2);
    if (done.size() == 1) {
        // Answered at once; the first one is answered when it goes out.
        const auto& refused = results[busyMeanwhile ? 0 : 1];
        QVERIFY(!refused.accepted);
        QVERIFY2(refused.reason.find("schon einmal") != std::string::npos, refused.reason.c_str());
    } else {
        QVERIFY(results[0].accepted && results[1].accepted);
    }
}

// Two requests queue while the transmitter is busy. After it frees up, each tick runs exactly one
// of them, in arrival order. No answer is published while a request only waits.
void TestNetworkRequests::waitsForTheTransmitterOnePerTick()
{
    Rig rig;
    rig.busy = true;
    rig.send("$R1E1");
    rig.send("$R1E2");
    rig.ticks();
    QVERIFY(rig.done.isEmpty());
    QVERIFY(rig.results().isEmpty());
    QCOMPARE(rig.requests->waiting(), std::size_t(2));
    rig.busy = false;
    rig.ticks(1);
    QCOMPARE(rig.done, QStringList{"Tonruf 1"});
    rig.ticks(1);
    QCOMPARE(rig.done, (QStringList{"Tonruf 1", "Tonruf 2"}));
    QCOMPARE(rig.results().size(), 2);
    QCOMPARE(rig.results()[1].request, std::string("$R1E2"));
}

void TestNetworkRequests::answeredBeforeTheProgramEnds()
{
    Rig rig;
    rig.send("Ende");
    rig.ticks(1);
    QCOMPARE(rig.done, QStringList{"Ende"});
    // The answer is published before the end action runs, so one result is already out when "Ende"
    // is recorded.
    QCOMPARE(rig.answersAtEnd, 1);
    QVERIFY(rig.results()[0].accepted);
}

void TestNetworkRequests::refusedSubscriptionLogged()
{
    Rig rig;
    const QString reason =
        "Der Broker verweigert das Abonnieren von " + kTopic + ": nicht berechtigt";
    // A refusal for another topic must not be logged. Only the refusal of the request topic
    // produces a log line.
    rig.client.refuse("rufana/v1/Wache-Nord/alarm", "anderes Thema");
    rig.client.refuse(kTopic, reason);
    QCOMPARE(rig.dayLog, QStringList{"Fernaufträge über MQTT nicht möglich: " + reason});
}

QTEST_GUILESS_MAIN(TestNetworkRequests)

#include "tst_networkrequests.moc"
