// The decoder's side of the alarm network without a broker: its settings from
// the configuration file, the sequence numbers in the message ids, and what
// the publisher hands the client (the client double records it).
#include "decoderservice/MessagePublisher.h"
#include "network/Topics.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;
using namespace rufana::decoderservice;

namespace {

decoder::DecoderConfig parse(const QByteArray& text)
{
    return decoder::parseDecoderConfig(std::string_view(text.constData(), text.size()));
}

QByteArray fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class TestMessagePublisher : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes a minimal config into its own subdirectory of the temporary directory, so that each
    // test gets a separate store and sequence file, and adds any extra lines. The result's setup
    // is dereferenced directly, so the base lines must always yield a setup. The host name "host"
    // goes unused, because mqtt.receiver names the receiver Nord.
    PublisherSetup setupIn(const QString& sub, const QByteArray& extra = {})
    {
        const QString conf = m_dir.filePath(sub + "/decoder.conf");
        QDir().mkpath(m_dir.filePath(sub));
        test::writeAll(conf, "mqtt = mqtt://127.0.0.1:1883\nmqtt.receiver = Nord\n" + extra);
        return *publisherSetup(parse(fileText(conf)), conf, "host").setup;
    }

private slots:
    // Uses a block size of 10. open() writes nothing. The first next() writes 11, the first number
    // after the block 1..10, and only then hands out 1. Numbers 2 to 10 come without touching the
    // disk.
    void sequenceReservesBlocks()
    {
        const QString path = m_dir.filePath("blocks/sequence-A");
        QString error;
        {
            SequenceFile sequence(path, 10);
            QVERIFY(sequence.open(&error));
            // Opening alone leaves the file absent; the marker from fileText shows that nothing
            // was written.
            QCOMPARE(fileText(path), QByteArray("(missing)"));
            QCOMPARE(sequence.next(&error), std::optional<std::uint64_t>(1));
            // The whole block is on disk before its first number goes out.
            QCOMPARE(fileText(path), QByteArray("11\n"));
            for (std::uint64_t n = 2; n <= 10; ++n)
                QCOMPARE(sequence.next(&error), std::optional<std::uint64_t>(n));
            QCOMPARE(fileText(path), QByteArray("11\n"));
            // Number 11 lies past the reserved block, so the file moves to 21, reserving 11..20,
            // before 11 is handed out.
            QCOMPARE(sequence.next(&error), std::optional<std::uint64_t>(11));
            QCOMPARE(fileText(path), QByteArray("21\n"));
            QCOMPARE(sequence.next(&error), std::optional<std::uint64_t>(12));
        }
        // A restart (or a crash) skips what is left of the block.
        SequenceFile again(path, 10);
        QVERIFY(again.open(&error));
        // The new instance reads 21 as the next free number. It hands out 21 and writes 31, so
        // 13..20 of the old block are never used.
        QCOMPARE(again.next(&error), std::optional<std::uint64_t>(21));
        QCOMPARE(fileText(path), QByteArray("31\n"));
    }

    // Every row is content that must be refused rather than taken as a fresh start. That includes
    // zero, because numbering starts at 1, and a value that does not fit in 64 bits.
    void damagedSequenceIsNotStartedAgain_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("empty") << QByteArray();
        QTest::addRow("text") << QByteArray("abc\n");
        QTest::addRow("zero") << QByteArray("0\n");
        QTest::addRow("negative") << QByteArray("-5\n");
        QTest::addRow("trailing garbage") << QByteArray("1200x\n");
        QTest::addRow("beyond 64 bits") << QByteArray("99999999999999999999999\n");
    }
    // Starting again at 1 would give new messages the ids of old ones, and the
    // stations would drop them as redeliveries.
    void damagedSequenceIsNotStartedAgain()
    {
        QFETCH(QByteArray, content);
        // Each row gets its own file, named after its data tag, so the rows cannot see each
        // other's content.
        const QString path = m_dir.filePath(QString("damaged-%1").arg(QTest::currentDataTag()));
        QVERIFY(test::writeAll(path, content));
        SequenceFile sequence(path);
        QString error;
        QVERIFY(!sequence.open(&error));
        QVERIFY2(error.contains(path) && error.contains("not started again at 1"),
                 qPrintable(error));
        // After a failed open, next() gives no number either.
        QVERIFY(!sequence.next(&error));
        // The damaged content is left exactly as it was.
        QCOMPARE(fileText(path), content);
    }

    // open() succeeds even though the directory cannot exist, because it writes nothing. The
    // failure only shows when next() tries to reserve a block under the plain file.
    void sequenceThatCannotBeReservedGivesNoNumber()
    {
        // A plain file where the store directory should be.
        const QString blocker = m_dir.filePath("blocker");
        QVERIFY(test::writeAll(blocker, "x"));
        SequenceFile sequence(blocker + "/sequence-A", 10);
        QString error;
        QVERIFY(sequence.open(&error));
        QVERIFY(!sequence.next(&error));
        QVERIFY(!error.isEmpty());
        // A failed reservation is not remembered as a success: the second call also gives no
        // number.
        QVERIFY(!sequence.next(&error));
    }

    // There is no mqtt.receiver here, so the host name becomes the receiver. The store directory
    // is mqtt-store beside the config, and the sequence file is sequence-<receiver> inside it. The
    // relative CA path is resolved against the config's directory.
    void setupDefaults()
    {
        const QString conf = m_dir.filePath("defaults/decoder.conf");
        QDir().mkpath(m_dir.filePath("defaults"));
        test::writeAll(conf, "mqtt = mqtts://broker:8883\nmqtt.user = nord\n"
                             "mqtt.password = geheim\nmqtt.ca = certs/ca.crt\n");
        QDir().mkpath(m_dir.filePath("defaults/certs"));
        // The CA file has to exist; without it, setup fails, as the "CA file missing" row shows.
        test::writeAll(m_dir.filePath("defaults/certs/ca.crt"), "x");
        const PublisherSetupResult result =
            publisherSetup(parse(fileText(conf)), conf, "empfang-pc");
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join('\n')));
        QVERIFY(result.setup);
        const PublisherSetup& s = *result.setup;
        QCOMPARE(s.receiver, QString("empfang-pc"));
        QCOMPARE(s.storeDir, m_dir.filePath("defaults/mqtt-store"));
        QCOMPARE(s.sequencePath, m_dir.filePath("defaults/mqtt-store/sequence-empfang-pc"));
        QCOMPARE(s.messageTopic, QString("rufana/v1/empfang-pc/message"));
        QCOMPARE(s.client.caFile, m_dir.filePath("defaults/certs/ca.crt"));
        QCOMPARE(s.client.user, QString("nord"));
        QCOMPARE(s.client.password, QString("geheim"));
        QCOMPARE(s.client.storeDir, s.storeDir);
        // The client id, the will topic and the message topic are all built from the receiver
        // name.
        QCOMPARE(s.client.clientId, QString("rufana-decoder-empfang-pc"));
        QCOMPARE(s.client.willTopic, QString("rufana/v1/empfang-pc/state"));
        QCOMPARE(s.client.willPayload, QByteArray("offline"));
    }

    void setupErrors_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("error");
        QTest::addRow("CA file missing")
            << QByteArray("mqtt = mqtts://b\nmqtt.ca = none.crt\n") << "pc"
            << "mqtt.ca: cannot read ";
        // A host name that cannot be a topic level needs a name of its own.
        QTest::addRow("host name with a space") << QByteArray("mqtt = mqtt://b\n") << "empfang pc"
                                                << "unless mqtt.receiver gives one";
        QTest::addRow("no host name") << QByteArray("mqtt = mqtt://b\n") << ""
                                      << "unless mqtt.receiver gives one";
    }
    // Each row must produce no setup and exactly one error containing the expected text; the rows
    // share one config path.
    void setupErrors()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, hostName);
        QFETCH(QString, error);
        const QString conf = m_dir.filePath("errors.conf");
        test::writeAll(conf, config);
        const PublisherSetupResult result = publisherSetup(parse(config), conf, hostName);
        QVERIFY(!result.setup);
        QCOMPARE(result.errors.size(), 1);
        QVERIFY2(result.errors.first().contains(error), qPrintable(result.errors.first()));
    }

    // Modes are octal. Read rights for the group or others give a warning with one word, and write
    // rights for the group give another. Owner-only rights give no warning. A password without a
    // broker line is checked too, and a config without any password is never warned about.
    void passwordFileRights_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("warning");
        const QByteArray broker = "mqtt = mqtt://b\nmqtt.user = nord\nmqtt.password = geheim\n";
        QTest::addRow("broker password, readable by all") << broker << 0644 << "lesbar";
        QTest::addRow("broker password, readable by the group") << broker << 0640 << "lesbar";
        QTest::addRow("broker password, writable by the group") << broker << 0620 << "beschreibbar";
        QTest::addRow("broker password, owner only") << broker << 0600 << "";
        QTest::addRow("login password, readable by all")
            << QByteArray("user = U\npassword = geheim\n") << 0644 << "lesbar";
        QTest::addRow("no password, readable by all")
            << QByteArray("mqtt = mqtt://b\nmqtt.user = nord\n") << 0644 << "";
    }
    // A warning at start, never a refusal.
    void passwordFileRights()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, mode);
        QFETCH(QString, warning);
        // The three rows with mode 0644 share one file name, and each writes it afresh.
        const QString conf = m_dir.filePath(QString("rights-%1.conf").arg(mode));
        test::writeAll(conf, config);
        // Translates the octal digits of the row into Qt permission flags, covering only the bits
        // the rows use.
        QVERIFY(QFile::setPermissions(
            conf, QFileDevice::Permissions(
                      (mode & 0600 ? QFile::ReadOwner : 0) | (mode & 0200 ? QFile::WriteOwner : 0) |
                      (mode & 0040 ? QFile::ReadGroup : 0) | (mode & 0020 ? QFile::WriteGroup : 0) |
                      (mode & 0004 ? QFile::ReadOther : 0))));
        const PublisherSetupResult result = publisherSetup(parse(config), conf, "pc");
        QVERIFY(result.errors.isEmpty());
        // Without a broker line there is no setup, yet there is also no error.
        QCOMPARE(result.setup.has_value(), config.contains("mqtt ="));
        if (warning.isEmpty()) {
            QCOMPARE(result.warnings, QStringList());
            return;
        }
        QCOMPARE(result.warnings.size(), 1);
        // The warning names the file, the kind of right that is too wide, and chmod 600 as the
        // remedy.
        QVERIFY2(result.warnings.first().contains(conf) &&
                     result.warnings.first().contains(warning) &&
                     result.warnings.first().contains("chmod 600"),
                 qPrintable(result.warnings.first()));
        // The password value itself never appears in the warning.
        QVERIFY(!result.warnings.first().contains("geheim"));
    }

    void publishesWhatTheClientsGet()
    {
        const PublisherSetup setup = setupIn("publish");
        MemoryMqttClient client;
        QStringList log;
        MessagePublisher publisher(client, setup, [&](const QString& t) { log << t; });
        QString error;
        QVERIFY(publisher.start(&error));
        // start() connects exactly once, with the client id from the setup.
        QCOMPARE(client.connects().size(), 1);
        QCOMPARE(client.connects().first().clientId, setup.client.clientId);

        // Decoded while the broker is not there yet: taken all the same.
        const decoder::DecodedMessage fms = decoder::FmsReport{1, "61234567", 3, 0, 0, 0, {}};
        const std::int64_t at = 1765700130;
        const std::string line = decoder::messageLine(at, fms);
        // The client is not connected yet, but the message still gets an id: the receiver name, a
        // dash, then the sequence number.
        QCOMPARE(publisher.publish(fms, line, at), std::string("Nord-1"));
        client.setState(MqttClient::State::Connected);
        QCOMPARE(publisher.publish(fms, line, at + 1), std::string("Nord-2"));

        // There are three publications: the first message, then the retained online state that
        // comes once the client is connected, then the second message.
        QCOMPARE(client.published().size(), 3);
        const auto& first = client.published().at(0);
        QCOMPARE(first.topic, QString("rufana/v1/Nord/message"));
        QCOMPARE(first.qos, 1);
        QCOMPARE(first.retain, false);
        const auto& online = client.published().at(1);
        QCOMPARE(online.topic, QString("rufana/v1/Nord/state"));
        QCOMPARE(online.payload, QByteArray("online"));
        QCOMPARE(online.retain, true);

        // Reads the payload back with the same reader the stations use, so every field is checked
        // as a receiver would see it.
        const network::Read<network::ReceivedMessage> read =
            network::readMessage(first.payload.toStdString());
        QVERIFY2(read.value, read.error.c_str());
        QCOMPARE(read.value->id, std::string("Nord-1"));
        QCOMPARE(read.value->receiver, std::string("Nord"));
        QCOMPARE(read.value->channel, std::string("1"));
        QCOMPARE(read.value->line, line);
        QVERIFY(network::isIsoTimeWithOffset(read.value->time));
        // The same instant as the line's time stamp.
        QCOMPARE(QDateTime::fromString(QString::fromStdString(read.value->time), Qt::ISODate)
                     .toSecsSinceEpoch(),
                 at);
        QCOMPARE(std::get<network::FmsFields>(read.value->fields).identifier,
                 std::string("61234567"));

        // The orderly end: offline (retained), then goodbye.
        publisher.finish(0);
        // finish() publishes a retained offline state and leaves the client disconnected.
        QCOMPARE(client.published().last().payload, QByteArray("offline"));
        QCOMPARE(client.published().last().retain, true);
        QCOMPARE(client.state(), MqttClient::State::Disconnected);

        // The next run goes on with a new block: no id comes twice.
        MemoryMqttClient client2;
        MessagePublisher again(client2, setup, [&](const QString& t) { log << t; });
        QVERIFY(again.start(&error));
        // The first run's block covered 1..1000 and the file already named 1001, so the new run
        // starts there.
        QCOMPARE(again.publish(fms, line, at), std::string("Nord-1001"));
    }

    // A full buffer is said once, not for every message, and once more when
    // the messages go out again; decoding is not held up.
    void refusedMessagesAreReportedOnce()
    {
        MemoryMqttClient client;
        QStringList log;
        MessagePublisher publisher(client, setupIn("refused"), [&](const QString& t) { log << t; });
        QString error;
        QVERIFY(publisher.start(&error));
        // Drops the log lines written during start, so only the lines about refusals are counted.
        log.clear();
        const decoder::DecodedMessage call =
            decoder::FiveToneReport{0, "12345", decoder::FiveToneKind::Unclear, "ZVEI1"};
        client.refusePublishing(true);
        // A refused message returns an empty id.
        QCOMPARE(publisher.publish(call, "300:x", 1), std::string());
        QCOMPARE(publisher.publish(call, "300:x", 2), std::string());
        QCOMPARE(publisher.publish(call, "300:x", 3), std::string());
        // Three refusals produce one log line.
        QCOMPARE(log.size(), 1);
        QVERIFY2(log.first().contains("MQTT-Puffer voll"), qPrintable(log.first()));
        client.refusePublishing(false);
        // The refused messages still used up numbers 1 to 3, so this one gets 4.
        QCOMPARE(publisher.publish(call, "300:x", 4), std::string("Nord-4"));
        QCOMPARE(log.size(), 2);
        // The recovery line counts the messages that were lost while publishing was refused.
        QVERIFY2(log.last().contains("3 message(s) were not published"), qPrintable(log.last()));
    }

    void unwritableStoreStopsThePublisher()
    {
        PublisherSetup setup = setupIn("unwritable");
        const QString blocker = m_dir.filePath("unwritable/plain-file");
        QVERIFY(test::writeAll(blocker, "x"));
        // Points the store under a plain file, so the store directory cannot be created.
        setup.storeDir = blocker + "/store";
        MemoryMqttClient client;
        MessagePublisher publisher(client, setup, [](const QString&) {});
        QString error;
        QVERIFY(!publisher.start(&error));
        // The error names both the directory and the mqtt.store setting, and no connection is
        // attempted.
        QVERIFY2(error.contains(setup.storeDir) && error.contains("mqtt.store"), qPrintable(error));
        QVERIFY(client.connects().isEmpty());
    }

    void damagedSequenceStopsThePublisher()
    {
        const PublisherSetup setup = setupIn("damaged");
        // The store directory exists, so only the file's content is at fault.
        QDir().mkpath(setup.storeDir);
        QVERIFY(test::writeAll(setup.sequencePath, "kaputt"));
        MemoryMqttClient client;
        MessagePublisher publisher(client, setup, [](const QString&) {});
        QString error;
        // A sequence that cannot be read stops start() before any connection is made.
        QVERIFY(!publisher.start(&error));
        QVERIFY(client.connects().isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestMessagePublisher)
#include "tst_messagepublisher.moc"
