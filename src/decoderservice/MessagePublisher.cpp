#include "decoderservice/MessagePublisher.h"

#include "decoder/MessageFields.h"
#include "platform/PahoMqttClient.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace rufana::decoderservice {

namespace {

constexpr int kQos = 1;

QByteArray bytes(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

MessagePublisher::MessagePublisher(MqttClient& client, PublisherSetup setup, Log log,
                                   QObject* parent)
    : QObject(parent), m_client(client), m_setup(std::move(setup)),
      m_sequence(m_setup.sequencePath), m_log(std::move(log))
{
    connect(&m_client, &MqttClient::stateChanged, this, &MessagePublisher::stateChanged);
}

bool MessagePublisher::start(QString* error)
{
    // Without its store the client would keep nothing across a restart, and
    // no block of numbers could be reserved: said at start, not at the
    // first message.
    const QFileInfo store(m_setup.storeDir);
    if (!QDir().mkpath(m_setup.storeDir) || !store.isDir() || !store.isWritable()) {
        *error = "cannot write the store directory " + m_setup.storeDir + " (mqtt.store)";
        return false;
    }
    if (!m_sequence.open(error))
        return false;
    m_log("publishing to " + PahoMqttClient::displayAddress(m_setup.client.uri) + " as " +
          m_setup.receiver + " (store " + m_setup.storeDir + ")");
    m_client.connectTo(m_setup.client);
    return true;
}

network::ReceivedMessage MessagePublisher::message(const QString& receiver, std::uint64_t sequence,
                                                   const decoder::DecodedMessage& decoded,
                                                   const std::string& line, std::int64_t unixTime)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(unixTime);
    network::ReceivedMessage m;
    m.receiver = receiver.toStdString();
    m.id = network::messageId(m.receiver, sequence);
    m.channel = std::to_string(decoder::channelOf(decoded));
    // The local time with its offset: the same instant as the line's unix
    // time, readable as the station's clock shows it.
    m.time = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    m.fields = decoder::networkFields(decoded);
    m.line = line;
    return m;
}

std::string MessagePublisher::publish(const decoder::DecodedMessage& decoded,
                                      const std::string& line, std::int64_t unixTime)
{
    QString error;
    const std::optional<std::uint64_t> sequence = m_sequence.next(&error);
    if (!sequence) {
        problem("message not published, no sequence number: " + error);
        return {};
    }
    const network::ReceivedMessage m =
        message(m_setup.receiver, *sequence, decoded, line, unixTime);
    if (!m_client.publish(m_setup.messageTopic, bytes(network::toJson(m)), kQos, false)) {
        problem("message not published: " + m_client.errorString());
        return {};
    }
    if (m_notSent > 0) {
        m_log(QString("publishing again; %1 message(s) were not published").arg(m_notSent));
        m_notSent = 0;
        m_lastProblem.clear();
    }
    return m.id;
}

void MessagePublisher::problem(const QString& text)
{
    ++m_notSent;
    // A full buffer refuses every message for a while: said once, and once
    // more when publishing works again.
    if (text != m_lastProblem)
        m_log(text);
    m_lastProblem = text;
}

void MessagePublisher::stateChanged(MqttClient::State state, const QString& reason)
{
    if (state == MqttClient::State::Connected) {
        m_log("connected to the broker " + PahoMqttClient::displayAddress(m_setup.client.uri));
        m_client.publish(m_setup.stateTopic, bytes(network::kOnline), kQos, true);
    } else if (!reason.isEmpty()) {
        m_log(reason);
    }
}

void MessagePublisher::finish(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    // Paho acknowledges on its own threads and reports through this thread's
    // events; nothing else runs any more, so a short poll is enough.
    const auto waitWhile = [&](const auto& condition) {
        while (condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    };
    // A short file can be decoded before the first connection stands; that
    // attempt is waited for, one that already failed (broker away) is not.
    waitWhile([this] {
        return m_client.state() == MqttClient::State::Connecting &&
               m_client.errorString().isEmpty();
    });
    if (m_client.state() == MqttClient::State::Connected) {
        m_client.publish(m_setup.stateTopic, bytes(network::kOffline), kQos, true);
        waitWhile([this] {
            return m_client.pendingDeliveries() > 0 &&
                   m_client.state() == MqttClient::State::Connected;
        });
    }
    m_client.disconnectFrom();
}

} // namespace rufana::decoderservice
