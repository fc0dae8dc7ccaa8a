/*
 * An MQTT client for tests that keeps connects, publishes and subscriptions in lists. The test
 * drives state changes and incoming messages, and delivery goes through the same topicMatches the
 * network code uses.
 */
#include "platform/MqttClient.h"

#include "network/Topics.h"

namespace rufana {

void MemoryMqttClient::connectTo(const Settings& settings)
{
    m_connects.append(settings);
    // It only reaches Connecting; a test calls setState to move on to Connected.
    setState(State::Connecting);
}

void MemoryMqttClient::disconnectFrom()
{
    setState(State::Disconnected);
}

bool MemoryMqttClient::publish(const QString& topic, const QByteArray& payload, int qos,
                               bool retain)
{
    // A refused publish is not recorded.
    if (m_refuse) {
        m_error = QStringLiteral("MQTT-Puffer voll: Meldung nicht angenommen");
        return false;
    }
    m_published.append({topic, payload, qos, retain});
    return true;
}

void MemoryMqttClient::subscribe(const QString& filter, int qos)
{
    // A duplicate filter is ignored and keeps its first QoS, so subscriptions and subscriptionQos
    // stay aligned by index.
    if (!m_subscriptions.contains(filter)) {
        m_subscriptions.append(filter);
        m_subscriptionQos.append(qos);
    }
}

void MemoryMqttClient::setState(State state, const QString& reason)
{
    m_state = state;
    m_error = reason;
    // It emits even when state and reason are unchanged.
    emit stateChanged(state, reason);
}

void MemoryMqttClient::refuse(const QString& topic, const QString& reason)
{
    emit refused(topic, reason);
}

bool MemoryMqttClient::deliver(const QString& topic, const QByteArray& payload, bool retained)
{
    // Only the first matching filter counts, so one delivery emits messageReceived at most once.
    for (const QString& filter : m_subscriptions) {
        if (network::topicMatches(filter.toStdString(), topic.toStdString())) {
            emit messageReceived(topic, payload, retained);
            return true;
        }
    }
    return false;
}

} // namespace rufana
