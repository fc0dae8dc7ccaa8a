#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

namespace rufana {

// The connection to an MQTT broker (the alarm network). Every call returns at
// once: connecting, delivering and reconnecting happen in the background, so a
// broker that goes away never blocks the window or the transmitter. What
// happens is reported through the signals, always on the thread that owns the
// client.
//
// While the broker is away, publish() still takes messages: the client keeps
// them (QoS 1 ones in its file store, so that they survive a restart of the
// program) and sends them in order once it is connected again.
class MqttClient : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Disconnected, // never connected, or disconnectFrom() was called
        Connecting,   // first attempt, or again after a failure or a loss
        Connected,
    };
    Q_ENUM(State)

    struct Settings
    {
        // mqtt://host:1883 or mqtts://host:8883 (tcp:// and ssl:// too).
        QString uri;
        QString user;     // empty: no login
        QString password; // never shown, logged or part of an error text
        QString caFile;   // CA that signed the broker's certificate (mqtts)
        QString clientId; // unique on the broker; keeps the session and store
        // Directory of the file store for messages not yet acknowledged;
        // empty: kept in memory only, lost when the program ends.
        QString storeDir;
        // Messages kept while the broker is away; further ones are refused.
        int maxBuffered = 100000;
        // Published by the broker when this client vanishes without saying
        // goodbye (retained, QoS 1); empty topic: none.
        QString willTopic;
        QByteArray willPayload;
        // Wait between two attempts while the broker cannot be reached.
        int retryMs = 5000;
    };

    explicit MqttClient(QObject* parent = nullptr) : QObject(parent) {}
    ~MqttClient() override = default;

    // Ends an earlier connection first; the outcome comes through stateChanged.
    virtual void connectTo(const Settings& settings) = 0;
    // Says goodbye to the broker (the will is not sent).
    virtual void disconnectFrom() = 0;
    // False when the message was not taken (not set up, or the buffer is
    // full); errorString() says why.
    virtual bool publish(const QString& topic, const QByteArray& payload, int qos, bool retain) = 0;
    // Kept and renewed after every reconnect.
    virtual void subscribe(const QString& filter, int qos) = 0;
    virtual State state() const = 0;
    // The last problem, German; empty when none.
    virtual QString errorString() const = 0;
    // Messages handed over with QoS 1 or 2 that the broker has not yet
    // acknowledged in this run; an orderly end waits a little for them, so
    // that the next start does not send them again.
    virtual int pendingDeliveries() const { return 0; }

signals:
    void messageReceived(const QString& topic, const QByteArray& payload, bool retained);
    // reason: German, empty when all is well (e.g. "MQTT-Anmeldung abgelehnt").
    void stateChanged(rufana::MqttClient::State state, const QString& reason);
    // The broker refused one publish or subscription (its access list, a topic
    // it does not take): reason is German and names the topic. The connection
    // stays and keeps working for everything else.
    void refused(const QString& topic, const QString& reason);
};

// Test double: connects, publishes and subscriptions are recorded; the test
// sets the state and delivers incoming messages (to matching subscriptions).
class MemoryMqttClient final : public MqttClient
{
    Q_OBJECT

public:
    struct Published
    {
        QString topic;
        QByteArray payload;
        int qos = 0;
        bool retain = false;
    };

    using MqttClient::MqttClient;

    void connectTo(const Settings& settings) override;
    void disconnectFrom() override;
    bool publish(const QString& topic, const QByteArray& payload, int qos, bool retain) override;
    void subscribe(const QString& filter, int qos) override;
    State state() const override { return m_state; }
    QString errorString() const override { return m_error; }

    // Script.
    void setState(State state, const QString& reason = {});
    // Emits messageReceived when a subscription matches; false otherwise.
    bool deliver(const QString& topic, const QByteArray& payload, bool retained = false);
    void refusePublishing(bool refuse) { m_refuse = refuse; }
    // As the broker's refusal of a publish or subscription arrives.
    void refuse(const QString& topic, const QString& reason);

    const QList<Settings>& connects() const { return m_connects; }
    const QList<Published>& published() const { return m_published; }
    const QStringList& subscriptions() const { return m_subscriptions; }
    // The QoS asked for with each of subscriptions().
    const QList<int>& subscriptionQos() const { return m_subscriptionQos; }

private:
    QList<Settings> m_connects;
    QList<Published> m_published;
    QStringList m_subscriptions;
    QList<int> m_subscriptionQos;
    QString m_error;
    State m_state = State::Disconnected;
    bool m_refuse = false;
};

} // namespace rufana
