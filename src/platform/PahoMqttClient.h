#pragma once

#include "platform/MqttClient.h"

#include <QTimer>
#include <atomic>
#include <memory>
#include <mqtt/iaction_listener.h>
#include <mutex>

namespace mqtt {
class async_client;
}

namespace rufana {

// The broker client on Eclipse Paho MQTT C++. Paho's asynchronous client
// keeps what is published while the broker is away (up to maxBuffered) and
// QoS 1 messages in its file store until the broker acknowledged them, across
// restarts of the program: the store lives in storeDir under the client id,
// and the session is kept (no clean session), so the broker also keeps what it
// holds for this client. Paho calls back on its own threads; everything is
// passed on to this object's thread before a signal is emitted.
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
    void setState(State state, const QString& reason);
    void destroyClient();
    // The TLS problem OpenSSL reported during the current attempt.
    QString takeSslError();

    // Hears how a connect attempt ended; success is reported through the
    // connected handler, which also fires after an automatic reconnect.
    struct ConnectListener final : mqtt::iaction_listener
    {
        PahoMqttClient* owner;
        explicit ConnectListener(PahoMqttClient* o) : owner(o) {}
        void on_failure(const mqtt::token& token) override;
        void on_success(const mqtt::token&) override {}
    };

    ConnectListener m_listener{this};
    std::unique_ptr<mqtt::async_client> m_client;
    Settings m_settings;
    QList<QPair<QString, int>> m_subscriptions;
    QTimer m_retry;
    State m_state = State::Disconnected;
    QString m_error;
    std::mutex m_sslMutex;
    QString m_sslError;
    // Counts connectTo() calls, so that a late answer to an attempt of an
    // earlier configuration is ignored.
    // Read on Paho's threads too.
    std::atomic<int> m_generation = 0;
};

} // namespace rufana
