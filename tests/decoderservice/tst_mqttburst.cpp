// 5,000 messages through the decoder's own publisher (mqtt_burst) while the
// broker is killed and started again ten seconds later, and the publishing
// program is killed and started again meanwhile: a plain subscriber (session
// kept, QoS 1) sees every message exactly once after dropping redeliveries by
// id, in order.
#include "network/Payloads.h"
#include "platform/PahoMqttClient.h"
#include "support/MqttBurstProcess.h"
#include "support/MqttInbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

using namespace rufana;
using test::MosquittoBroker;
using test::MqttInbox;

namespace {

constexpr int kWait = test::kRealTimeWaitMs;
constexpr int kTotal = 5000;
constexpr int kFirstRun = 2500;
// Slow enough that the subscriber keeps up while the broker is there, so the
// kill finds the broker with next to nothing that only it holds.
constexpr int kPerSecond = 500;
constexpr int kBrokerAwayMs = 10000;
constexpr int kPausedAt = 1000;

struct Burst : test::MqttBurstProcess
{
    void start(const QString& config, int first, int count, int pauseAfter = -1)
    {
        MqttBurstProcess::start(config, first, count, kPerSecond, pauseAfter);
    }
};

} // namespace

class TestMqttBurst : public QObject
{
    Q_OBJECT

private slots:
    void everyMessageOnceThroughBrokerAndPublisherRestarts()
    {
        QTemporaryDir dir;
        MosquittoBroker broker;
        QString error;
        QVERIFY2(broker.setUp(&error), qPrintable(error));
        QVERIFY2(broker.start(&error), qPrintable(error));

        const QString config = dir.filePath("decoder.conf");
        QVERIFY(test::writeAll(
            config, "mqtt = " + broker.uri().toUtf8() +
                        "\nmqtt.user = " + MosquittoBroker::kStationUser +
                        "\nmqtt.password = " + MosquittoBroker::kStationPassword +
                        "\nmqtt.ca = " + broker.caFile().toUtf8() + "\nmqtt.receiver = Burst\n"));
        QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);

        PahoMqttClient board;
        MqttInbox inbox(board);
        const MqttClient::Settings boardSettings =
            test::brokerClient(broker, "burst-board", dir.filePath("board"));
        board.connectTo(boardSettings);
        const QString topic = "rufana/v1/Burst/message";
        QVERIFY(test::subscribeAndProbe(board, inbox, topic, topic));
        const auto received = [&] {
            const QList<QByteArray> payloads = inbox.payloads(topic);
            return int(payloads.size() - payloads.count("probe"));
        };
        QElapsedTimer clock;
        clock.start();

        // The broker is killed in the middle of the burst, at a pause of the
        // first run in which the board has taken everything the broker took.
        // A broker killed while it holds a message that only it has loses
        // that message if it did not save it yet (mosquitto saves every
        // second): that is the broker's part, and not what is tested here.
        auto first = std::make_unique<Burst>();
        first->start(config, 1, kFirstRun, kPausedAt);
        QTRY_VERIFY_WITH_TIMEOUT(first->said("paused"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(received(), kPausedAt, kWait);
        broker.kill();
        QElapsedTimer away;
        away.start();
        first->process.write("go\n");
        // The rest of the first run goes into its store; then it is killed
        // with all of that unsent, and a second run takes the same store.
        QTRY_VERIFY_WITH_TIMEOUT(first->said("handed over"), kWait);
        first->process.kill();
        first->process.waitForFinished(kWait);
        first.reset();
        Burst second;
        second.start(config, kFirstRun + 1, kTotal - kFirstRun);
        // The board's own reconnection may wait many seconds after a long
        // outage, so it is connected anew once the broker is back; what it
        // missed waits in its session on the broker meanwhile. Its old client
        // goes while the broker is away, so that no connection of it can
        // take a message and vanish with it.
        board.disconnectFrom();
        QTRY_VERIFY_WITH_TIMEOUT(away.elapsed() >= kBrokerAwayMs, 2 * kBrokerAwayMs);
        QVERIFY2(broker.start(&error), qPrintable(error));
        board.connectTo(boardSettings);

        QTRY_VERIFY_WITH_TIMEOUT(second.said("delivered"), 3 * kWait);
        second.process.waitForFinished(kWait);
        QCOMPARE(second.process.exitCode(), 0);

        // Every message once, in order, after dropping redeliveries by id.
        // Read as they come, each payload once: the wait below polls often.
        QSet<std::string> ids;
        QList<int> indexes;
        QString problem;
        int redelivered = 0;
        qsizetype read = 0;
        std::uint64_t lastSequence = 0;
        const auto collect = [&] {
            const QList<QByteArray> payloads = inbox.payloads(topic);
            for (; read < payloads.size() && problem.isEmpty(); ++read) {
                const QByteArray& payload = payloads.at(read);
                if (payload == "probe")
                    continue;
                const network::Read<network::ReceivedMessage> m =
                    network::readMessage(payload.toStdString());
                if (!m.value) {
                    problem = "refused: " + QString::fromStdString(m.error);
                } else if (ids.contains(m.value->id)) {
                    ++redelivered;
                } else {
                    ids.insert(m.value->id);
                    const std::uint64_t sequence =
                        QString::fromStdString(m.value->id).section('-', -1).toULongLong();
                    if (sequence <= lastSequence)
                        problem = "out of order: " + QString::fromStdString(m.value->id);
                    lastSequence = sequence;
                    const auto& fms = std::get<network::FmsFields>(m.value->fields);
                    const int index = QString::fromStdString(fms.identifier).toInt(nullptr, 16);
                    if (fms.status != QString::number(index % 16, 16).toUpper().toStdString())
                        problem = "content: " + QString::fromUtf8(payload);
                    indexes.append(index);
                }
            }
            return problem.isEmpty() && indexes.size() >= kTotal;
        };
        const QDeadlineTimer deadline(kWait);
        while (!collect() && problem.isEmpty() && !deadline.hasExpired())
            QTest::qWait(50);
        QTest::qWait(500); // a message sent twice would be here by now
        collect();
        QCOMPARE(problem, QString());
        QStringList missing;
        for (int i = 1, at = 0; i <= kTotal; ++i) {
            if (at < indexes.size() && indexes.at(at) == i)
                ++at;
            else if (missing.size() < 20)
                missing << QString::number(i);
        }
        if (!missing.isEmpty())
            qWarning("missing: %s", qPrintable(missing.join(' ')));
        QList<int> expected;
        for (int i = 1; i <= kTotal; ++i)
            expected.append(i);
        QCOMPARE(indexes, expected);
        qInfo("%d messages, %d redelivered and dropped, %lld ms in all", kTotal, redelivered,
              clock.elapsed());
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestMqttBurst test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mqttburst.moc"
