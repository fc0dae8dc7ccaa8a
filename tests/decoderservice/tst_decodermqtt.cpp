// rufana-decoder on the alarm network, against a real mosquitto (TLS, login,
// ACL): what it decodes reaches the broker as the documented JSON, its state
// topic follows it, and nothing decoded while the broker is away is lost or
// sent twice, even across restarts of the decoder.
#include "decoderservice/DecoderProcess.h"
#include "network/Payloads.h"
#include "platform/PahoMqttClient.h"
#include "support/MqttInbox.h"
#include "support/SchemaCheck.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <memory>

using namespace rufana;
using test::DecoderProcess;
using test::MosquittoBroker;
using test::MqttInbox;

namespace {

constexpr int kWait = test::kRealTimeWaitMs;

// A five-tone call or an FMS telegram as a WAV file, made by the station's own
// encoder where it has one.
bool writeCall(const QString& path, const QString& kind, const QString& code, QString& error)
{
    if (kind == "fivetone")
        return test::writeZvei1CallWav(path, code.toStdString());
    QProcess encoder;
    encoder.start(
        test::binDir() + "/rufana-encode",
        {"fms", "--id", code, "--status", "3", "--direction", "L", "--tki", "III", "-o", path});
    if (!encoder.waitForFinished(kWait) || encoder.exitCode() != 0) {
        error = QString::fromLocal8Bit(encoder.readAllStandardError());
        return false;
    }
    return true;
}

// The protocol lines a decoder printed (--print), without the readable part.
QStringList printedLines(const QByteArray& out)
{
    QStringList lines;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            lines << QString::fromLatin1(line.left(line.indexOf("  ")));
    return lines;
}

} // namespace

class TestDecoderMqtt : public QObject
{
    Q_OBJECT

    std::unique_ptr<MosquittoBroker> m_broker;
    QTemporaryDir m_dir;
    std::unique_ptr<PahoMqttClient> m_board;
    std::unique_ptr<MqttInbox> m_inbox;

    QByteArray config(const QString& receiver, const QString& store = {}) const
    {
        QByteArray c =
            "user = User\npassword = Ljvocluk\nchannel1 = off\nmqtt = " + m_broker->uri().toUtf8() +
            "\nmqtt.user = " + MosquittoBroker::kStationUser +
            "\nmqtt.password = " + MosquittoBroker::kStationPassword +
            "\nmqtt.ca = " + m_broker->caFile().toUtf8() +
            "\nmqtt.receiver = " + receiver.toUtf8() + "\n";
        if (!store.isEmpty())
            c += "mqtt.store = " + store.toUtf8() + "\n";
        return c;
    }

    // The messages of one receiver that reached the board: first hearing of
    // each id only, in the order they came.
    QList<network::ReceivedMessage> messagesOf(const QString& receiver, int* redelivered = nullptr)
    {
        QList<network::ReceivedMessage> out;
        QSet<QString> ids;
        const QString topic = "rufana/v1/" + receiver + "/message";
        for (const QByteArray& payload : m_inbox->payloads(topic)) {
            const network::Read<network::ReceivedMessage> read =
                network::readMessage(payload.toStdString());
            if (!read.value)
                continue;
            const QString id = QString::fromStdString(read.value->id);
            if (ids.contains(id)) {
                if (redelivered)
                    ++*redelivered;
                continue;
            }
            ids.insert(id);
            out.append(*read.value);
        }
        return out;
    }

    void connectBoard()
    {
        m_board->connectTo(test::brokerClient(*m_broker, "board", m_dir.filePath("board")));
    }

private slots:
    void initTestCase()
    {
        m_broker = std::make_unique<MosquittoBroker>();
        QString error;
        QVERIFY2(m_broker->setUp(&error), qPrintable(error));
        QVERIFY2(m_broker->start(&error), qPrintable(error));
        m_board = std::make_unique<PahoMqttClient>();
        m_inbox = std::make_unique<MqttInbox>(*m_board);
        connectBoard();
        m_board->subscribe("rufana/v1/+/state", 1);
        QVERIFY(test::subscribeAndProbe(*m_board, *m_inbox, "rufana/v1/+/message",
                                        "rufana/v1/probe/message"));
    }
    void cleanupTestCase()
    {
        m_board.reset();
        m_broker.reset();
    }

    void decodedCallReachesTheBroker_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("fields");
        QTest::addRow("five-tone") << "fivetone"
                                   << "12345"
                                   << R"("fivetone":{"code":"12345","follow_up":""})";
        QTest::addRow("FMS") << "fms"
                             << "61234567"
                             << R"("fms":{"direction":"Fzg->Lst","identifier":"61234567",)"
                                R"("stage":"2","status":"3","text":"","tki":"III"})";
    }
    // A file decoded by the real program: the message that went to the TCP
    // clients (and to --print) is on the broker with the documented JSON,
    // checked against the schema; the receiver said "online" and, at its end,
    // "offline" (retained).
    void decodedCallReachesTheBroker()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(QString, fields);
        const QString receiver = "Empfang-" + kind;
        const QString wav = m_dir.filePath(kind + ".wav");
        QString error;
        QVERIFY2(writeCall(wav, kind, code, error), qPrintable(error));

        DecoderProcess decoder;
        QVERIFY2(decoder.start({"--input", wav, "--fast", "--print"}, config(receiver)),
                 decoder.err.constData());
        QVERIFY(decoder.process.waitForFinished(2 * kWait));
        QCOMPARE(decoder.process.exitCode(), 0);
        const QByteArray err = decoder.err + decoder.process.readAllStandardError();
        const QStringList lines = printedLines(decoder.process.readAllStandardOutput());
        QCOMPARE(lines.size(), 1);
        // The configuration holds passwords and was written readable by all.
        QVERIFY2(err.contains("warning: ") && err.contains("chmod 600"), err.constData());
        QVERIFY2(!err.contains(MosquittoBroker::kStationPassword), err.constData());

        const QString topic = "rufana/v1/" + receiver + "/message";
        QTRY_COMPARE_WITH_TIMEOUT(m_inbox->payloads(topic).size(), 1, kWait);
        const QByteArray payload = m_inbox->payloads(topic).first();
        QVERIFY2(payload.contains(fields.toUtf8()), payload.constData());
        const network::Read<network::ReceivedMessage> read =
            network::readMessage(payload.toStdString());
        QVERIFY2(read.value, read.error.c_str());
        QCOMPARE(QString::fromStdString(read.value->line), lines.first());
        QCOMPARE(QString::fromStdString(read.value->receiver), receiver);
        QCOMPARE(QString::fromStdString(read.value->id), receiver + "-1");
        QCOMPARE(read.value->channel, std::string("0"));
        // The time is the line's own time stamp, with the local offset.
        const QDateTime time =
            QDateTime::fromString(QString::fromStdString(read.value->time), Qt::ISODate);
        QCOMPARE(QString::number(time.toSecsSinceEpoch()), lines.first().mid(4, 10));
        QCOMPARE(time.offsetFromUtc(), QDateTime::currentDateTime().offsetFromUtc());
        const QString problems =
            test::schemaProblems(QJsonArray{QJsonArray{"message", QString(payload), true}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        const QString state = "rufana/v1/" + receiver + "/state";
        QTRY_COMPARE_WITH_TIMEOUT(m_inbox->payloads(state),
                                  (QList<QByteArray>{"online", "offline"}), kWait);
    }

    void stateFollowsTheDecoder_data()
    {
        QTest::addColumn<bool>("orderly");
        QTest::addRow("stopped (SIGTERM)") << true;
        QTest::addRow("killed: the will") << false;
    }
    // A stopped decoder says "offline" itself and ends normally; a killed one
    // through the will the broker holds for it.
    void stateFollowsTheDecoder()
    {
        QFETCH(bool, orderly);
        const QString receiver = orderly ? "Empfang-Stop" : "Empfang-Kill";
        const QString state = "rufana/v1/" + receiver + "/state";
        DecoderProcess decoder;
        QVERIFY2(decoder.start({"--stdin"}, config(receiver)), decoder.err.constData());
        QTRY_COMPARE_WITH_TIMEOUT(m_inbox->payloads(state), QList<QByteArray>{"online"}, kWait);
        if (orderly) {
            decoder.process.terminate();
            QVERIFY(decoder.process.waitForFinished(kWait));
            QCOMPARE(decoder.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(decoder.process.exitCode(), 0);
        } else {
            decoder.process.kill();
            QVERIFY(decoder.process.waitForFinished(kWait));
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_inbox->payloads(state),
                                  (QList<QByteArray>{"online", "offline"}), kWait);
    }

    // The broker is away while three calls are decoded by three runs of the
    // decoder: the first is killed, the second ends by itself. When the broker
    // is back, the third run sends what the others left in the store before
    // its own message: all three arrive, in order, each id once, and no run
    // used an id of another.
    void nothingLostWhileTheBrokerIsAway()
    {
        const QString receiver = "Empfang-Sued";
        const QByteArray conf = config(receiver, m_dir.filePath("store-sued"));
        QStringList sent;
        m_broker->stop();

        {
            DecoderProcess killed;
            QVERIFY2(killed.start({"--stdin", "--print"}, conf), killed.err.constData());
            killed.process.write(test::pcm16(std::vector<float>(11025, 0.0F)));
            const QString wav = m_dir.filePath("first.wav");
            QVERIFY(test::writeZvei1CallWav(wav, "11111"));
            QFile file(wav);
            QVERIFY(file.open(QIODevice::ReadOnly));
            killed.process.write(file.readAll().mid(44));
            QByteArray out;
            QTRY_VERIFY_WITH_TIMEOUT((out += killed.process.readAllStandardOutput()).contains("\n"),
                                     kWait);
            sent << printedLines(out);
            killed.process.kill();
            killed.process.waitForFinished(kWait);
        }
        for (const QString code : {"22222", "33333"}) {
            if (code == "33333") {
                // The board's own reconnection may wait many seconds after a
                // long outage, so it is connected anew (its old client gone
                // while the broker is away); what it missed waits in its
                // session meanwhile.
                m_board->disconnectFrom();
                QString error;
                QVERIFY2(m_broker->start(&error), qPrintable(error));
                connectBoard();
            }
            const QString wav = m_dir.filePath(code + ".wav");
            QVERIFY(test::writeZvei1CallWav(wav, code.toStdString()));
            DecoderProcess run;
            QVERIFY2(run.start({"--input", wav, "--fast", "--print"}, conf), run.err.constData());
            QVERIFY(run.process.waitForFinished(2 * kWait));
            sent << printedLines(run.process.readAllStandardOutput());
        }
        QCOMPARE(sent.size(), 3);

        QTRY_COMPARE_WITH_TIMEOUT(messagesOf(receiver).size(), 3, 2 * kWait);
        QTest::qWait(500); // a message sent twice would be here by now
        const QList<network::ReceivedMessage> got = messagesOf(receiver);
        QCOMPARE(got.size(), 3);
        QStringList lines;
        QList<qulonglong> sequences;
        for (const network::ReceivedMessage& m : got) {
            lines << QString::fromStdString(m.line);
            sequences << QString::fromStdString(m.id).section('-', -1).toULongLong();
        }
        QCOMPARE(lines, sent);
        // Each run began a new block of numbers.
        QCOMPARE(sequences, (QList<qulonglong>{1, 1001, 2001}));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestDecoderMqtt test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_decodermqtt.moc"
