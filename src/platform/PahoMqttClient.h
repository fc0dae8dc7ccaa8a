#pragma once

#include "platform/MqttClient.h"

#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>
#include <mqtt/iaction_listener.h>
#include <mutex>

class QSslSocket;

namespace mqtt {
class async_client;
}

namespace rufana {

// The broker client on Eclipse Paho MQTT C++. Paho's asynchronous client
// keeps what is published while the broker is away (up to maxBuffered) and
// QoS 1 messages in its file store until the broker acknowledged them, across
// restarts of the program: the store lives in storeDir under the client id,
// and the session is kept (no clean start, a session that never expires), so
// the broker also keeps what it holds for this client. Paho calls back on its
// own threads; everything is passed on to this object's thread before a signal
// is emitted.
//
// It speaks MQTT 5, because only there the broker says why it refuses: a
// login (CONNACK reason code), a publish (PUBACK) or a subscription (SUBACK).
// Under MQTT 3.1.1 a publish the access list refuses is dropped silently, and
// the operator would never learn that nothing reaches the others.
class PahoMqttClient final : public MqttClient
{
    Q_OBJECT

public:
    explicit PahoMqttClient(QObject* parent = nullptr);
    ~PahoMqttClient() override;

    void connectTo(const Settings& settings) override;
    void disconnectFrom() override;
    bool publish(const QString& topic, const QByteArray& payload, int qos, bool retain) override;
    void subscribe(const QString& filter, int qos) override;
    State state() const override { return m_state; }
    QString errorString() const override { return m_error; }
    int pendingDeliveries() const override;

    // The broker's address as shown to the operator: the URI without any
    // user information ("user:password@").
    static QString displayAddress(const QString& uri);

private:
    void attempt();
    void onConnected();
    void onConnectFailed(int returnCode, const QString& sslError);
    void onConnectionLost(const QString& cause);
    void onRefused(const QString& topic, const QString& reason);
    void setState(State state, const QString& reason);
    void destroyClient();
    // The TLS problem OpenSSL reported during the current attempt.
    QString takeSslError();
    // Paho fails a broker whose certificate names another host without a
    // word why; a TLS handshake of our own finds out and refines the reason.
    void probeCertificate();

    // Hears how a connect attempt ended; success is reported through the
    // connected handler, which also fires after an automatic reconnect.
    struct ConnectListener final : mqtt::iaction_listener
    {
        PahoMqttClient* owner;
        explicit ConnectListener(PahoMqttClient* o) : owner(o) {}
        void on_failure(const mqtt::token& token) override;
        void on_success(const mqtt::token&) override {}
    };

    // Hear the broker's answer to each publish and subscription; a reason
    // code of 0x80 or more is a refusal.
    struct PublishListener final : mqtt::iaction_listener
    {
        PahoMqttClient* owner;
        explicit PublishListener(PahoMqttClient* o) : owner(o) {}
        void on_failure(const mqtt::token& token) override;
        void on_success(const mqtt::token& token) override;
    };
    struct SubscribeListener final : mqtt::iaction_listener
    {
        PahoMqttClient* owner;
        explicit SubscribeListener(PahoMqttClient* o) : owner(o) {}
        void on_failure(const mqtt::token& token) override;
        void on_success(const mqtt::token& token) override;
    };
    // Passes a refusal the token reports on to this object's thread.
    void reportRefusal(const mqtt::token& token, bool subscription);
    void subscribeNow(const QString& filter, int qos);

    ConnectListener m_listener{this};
    PublishListener m_publishListener{this};
    SubscribeListener m_subscribeListener{this};
    std::unique_ptr<mqtt::async_client> m_client;
    Settings m_settings;
    QList<QPair<QString, int>> m_subscriptions;
    QTimer m_retry;
    State m_state = State::Disconnected;
    QString m_error;
    std::mutex m_sslMutex;
    QString m_sslError;
    QPointer<QSslSocket> m_probe;
    // Counts connectTo() calls, so that a late answer to an attempt of an
    // earlier configuration is ignored.
    // Read on Paho's threads too.
    std::atomic<int> m_generation = 0;
};

} // namespace rufana
