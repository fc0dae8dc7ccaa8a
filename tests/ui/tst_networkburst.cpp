// A whole station takes a burst of 5,000 FMS telegrams from two receivers of
// the alarm network (2,500 each, every telegram its own vehicle, so that no
// two are one alarm) through a real broker, while the broker is killed and
// started again ten seconds later and one receiver's program is killed and
// started again on its store meanwhile: the station's day log of all alarms
// holds every telegram exactly once, in order per receiver, each followed by
// the receiver that heard it.
#include "app/AlarmNetwork.h"
#include "network/Topics.h"
#include "platform/PahoMqttClient.h"
#include "support/MosquittoBroker.h"
#include "support/MqttBurstProcess.h"
#include "support/MqttInbox.h"
#include "ui/StationRig.h"
#include "wire/MessageLine.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRegularExpression>
#include <memory>

using namespace rufana;
using test::MosquittoBroker;
using test::MqttBurstProcess;

namespace {

constexpr int kWait = test::kRealTimeWaitMs;
constexpr int kPerReceiver = 2500;
// Slow enough that the station keeps up while the broker is there, so the
// kill finds the broker with next to nothing that only it holds.
constexpr int kPerSecond = 250;
constexpr int kBrokerAwayMs = 10000;
// Nord's first run: paused at kNordPause, killed once the rest of it is in
// its store; a second run on the same store sends the remaining telegrams.
constexpr int kNordFirstRun = 1250;
constexpr int kNordPause = 500;
constexpr int kSuedPause = 1000;
// Telegram k of a receiver's burst is vehicle k (identifier k in hex): Nord's
// are 1 ..., Sued's begin far above them.
constexpr int kNordFirst = 1;
constexpr int kSuedFirst = 0x100000;
const char* const kDayLog = "AW/AW261212.TXT";

// The day log's records of the burst: the alarm line of every telegram, by
// the vehicle it names, and "<line> – empfangen von <receiver>" behind it.
struct DayLog
{
    QList<int> alarms;               // vehicles, in the order logged
    QMap<QString, QList<int>> heard; // receiver -> vehicles, in order
    QStringList otherNotes;          // anything about the burst but those
};

DayLog readDayLog(const QByteArray& bytes)
{
    // "D 8 66 00-31 3 L" or, with status A, "D866 00-31": the identifier's
    // hex digits with blanks and one dash between them.
    static const QRegularExpression vehicle(
        QStringLiteral("([0-9A-F]) ?([0-9A-F]) ?([0-9A-F]{2}) ([0-9A-F]{2})-([0-9A-F]{2})"));
    static const QRegularExpression heardBy(QStringLiteral("\u2013 empfangen von (\\S+)$"));
    DayLog log;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed()).replace(QChar(0x96), QChar(0x2013));
        const QRegularExpressionMatch v = vehicle.match(line);
        if (!v.hasMatch())
            continue;
        QString hex;
        for (int i = 1; i <= 5; ++i)
            hex += v.captured(i);
        const int id = hex.toInt(nullptr, 16);
        if (const QRegularExpressionMatch h = heardBy.match(line); h.hasMatch())
            log.heard[h.captured(1)].append(id);
        else if (line.contains(QChar(0x2013)))
            log.otherNotes.append(line);
        else
            log.alarms.append(id);
    }
    return log;
}

QList<int> range(int first, int count)
{
    QList<int> out;
    for (int i = 0; i < count; ++i)
        out.append(first + i);
    return out;
}

} // namespace

class TestNetworkBurst : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString receiverConfig(const MosquittoBroker& broker, const QString& receiver)
    {
        // Each receiver keeps its store and sequence beside its configuration.
        QDir(m_dir.path()).mkpath(receiver);
        const QString config = m_dir.filePath(receiver + "/decoder.conf");
        test::writeAll(config, "mqtt = " + broker.uri().toUtf8() +
                                   "\nmqtt.user = " + MosquittoBroker::kStationUser +
                                   "\nmqtt.password = " + MosquittoBroker::kStationPassword +
                                   "\nmqtt.ca = " + broker.caFile().toUtf8() +
                                   "\nmqtt.receiver = " + receiver.toUtf8() + "\n");
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
        return config;
    }

    // Waits until the station's subscription takes what a receiver sends:
    // five-tone probes under Nord's name (with ids far from the burst's) until
    // one is listed.
    static bool listening(test::StationRig& s, PahoMqttClient& prober)
    {
        const QString topic = QString::fromStdString(*network::messageTopic("Nord"));
        const QDeadlineTimer deadline(kWait);
        for (int probe = 10000; !deadline.hasExpired(); ++probe) {
            const std::string line = wire::fiveToneLine(1797238800, 0, std::to_string(probe),
                                                        wire::FiveToneKind::Unclear);
            prober.publish(topic,
                           QByteArray::fromStdString(network::toJson(network::ReceivedMessage{
                               network::messageId("Nord", 900000 + probe), "Nord", "0",
                               "2026-12-12T09:00:00+01:00",
                               network::FiveToneFields{std::to_string(probe), ""}, line})),
                           1, false);
            const QString code = QString::number(probe);
            const QDeadlineTimer probeDeadline(500);
            while (!probeDeadline.hasExpired()) {
                QTest::qWait(20);
                if (!s.station->lbRX()
                         ->stringList()
                         .filter(code.left(2) + "-" + code.mid(2))
                         .isEmpty())
                    return true;
            }
        }
        return false;
    }

private slots:
    void everyTelegramOnceInTheDayLog()
    {
        QElapsedTimer clock;
        clock.start();
        MosquittoBroker broker;
        QString error;
        QVERIFY2(broker.setUp(&error), qPrintable(error));
        QVERIFY2(broker.start(&error), qPrintable(error));

        test::StationRig s;
        s.makeMqttClient = [] { return std::make_unique<PahoMqttClient>(); };
        QDir(s.dir.path()).mkpath("INIsound");
        test::writeAll(s.file("INIsound/platform.ini"),
                       "mqtt_broker=" + broker.uri().toUtf8() +
                           "\r\nmqtt_user=" + MosquittoBroker::kStationUser +
                           "\r\nmqtt_password=" + MosquittoBroker::kStationPassword +
                           "\r\nmqtt_ca=" + broker.caFile().toUtf8() +
                           "\r\nmqtt_station=Leitstelle\r\nmqtt_receivers=Nord,Sued\r\n");
        QFile::setPermissions(s.file("INIsound/platform.ini"),
                              QFile::ReadOwner | QFile::WriteOwner);
        s.station->start();
        s.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
        {
            PahoMqttClient prober;
            prober.connectTo(test::brokerClient(broker, "prober", m_dir.filePath("prober")));
            QVERIFY(listening(s, prober));
        }
        const auto logged = [&] { return readDayLog(s.bytes(kDayLog)); };

        const QString nordConfig = receiverConfig(broker, "Nord");
        const QString suedConfig = receiverConfig(broker, "Sued");
        auto nord = std::make_unique<MqttBurstProcess>();
        nord->start(nordConfig, kNordFirst, kNordFirstRun, kPerSecond, kNordPause);
        MqttBurstProcess sued;
        sued.start(suedConfig, kSuedFirst, kPerReceiver, kPerSecond, kSuedPause);

        // The broker is killed in the middle of the burst, at a pause of both
        // receivers in which the station has taken everything the broker
        // took. A broker killed while it holds a message that only it has
        // loses that message if it did not save it yet (mosquitto saves every
        // second): that is the broker's part, and not what is tested here.
        QTRY_VERIFY_WITH_TIMEOUT(nord->said("paused"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(sued.said("paused"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(logged().alarms.size(), kNordPause + kSuedPause, kWait);
        broker.kill();
        QElapsedTimer away;
        away.start();
        nord->process.write("go\n");
        sued.process.write("go\n");
        // The rest of Nord's first run goes into its store; then it is killed
        // with all of that unsent, and a second run takes the same store.
        QTRY_VERIFY_WITH_TIMEOUT(nord->said("handed over"), kWait);
        nord.reset();
        MqttBurstProcess nordAgain;
        nordAgain.start(nordConfig, kNordFirst + kNordFirstRun, kPerReceiver - kNordFirstRun,
                        kPerSecond);
        QTRY_VERIFY_WITH_TIMEOUT(away.elapsed() >= kBrokerAwayMs, 2 * kBrokerAwayMs);
        QVERIFY2(broker.start(&error), qPrintable(error));
        const qint64 brokerBackMs = clock.elapsed();
        qint64 stationBackMs = -1;
        QObject::connect(s.station->network().client(), &MqttClient::stateChanged,
                         [&](MqttClient::State state, const QString&) {
                             if (state == MqttClient::State::Connected && stationBackMs < 0)
                                 stationBackMs = clock.elapsed();
                         });

        // The station's client finds the broker by itself (Paho backs off up
        // to 30 s between attempts).
        QTRY_VERIFY_WITH_TIMEOUT(nordAgain.said("delivered"), 3 * kWait);
        const qint64 nordBackMs = clock.elapsed();
        QTRY_VERIFY_WITH_TIMEOUT(sued.said("delivered"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(logged().alarms.size() >= 2 * kPerReceiver, 3 * kWait);
        QTest::qWait(500); // a telegram taken twice would be logged by now
        const DayLog log = logged();
        // The station went through the outage itself rather than around it.
        QVERIFY(s.bytes(kDayLog).contains("MQTT-Verbindung verloren"));
        QVERIFY(s.bytes(kDayLog).contains("wieder verbunden mit"));

        QCOMPARE(log.otherNotes, QStringList());
        QCOMPARE(log.heard.keys(), QStringList({"Nord", "Sued"}));
        QCOMPARE(log.heard.value("Nord"), range(kNordFirst, kPerReceiver));
        QCOMPARE(log.heard.value("Sued"), range(kSuedFirst, kPerReceiver));
        // Each alarm line once, in order per receiver, just as the notes say.
        QList<int> nordAlarms;
        QList<int> suedAlarms;
        for (int id : log.alarms)
            (id >= kSuedFirst ? suedAlarms : nordAlarms).append(id);
        QCOMPARE(nordAlarms, range(kNordFirst, kPerReceiver));
        QCOMPARE(suedAlarms, range(kSuedFirst, kPerReceiver));
        qInfo("%d telegrams logged once each; broker back at %lld ms, station at %lld ms, Nord "
              "delivered at %lld ms, %lld ms in all",
              2 * kPerReceiver, brokerBackMs, stationBackMs, nordBackMs, clock.elapsed());
    }
};

QTEST_MAIN(TestNetworkBurst)
#include "tst_networkburst.moc"
