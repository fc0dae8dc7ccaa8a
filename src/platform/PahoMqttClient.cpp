#include "platform/PahoMqttClient.h"

#include <QDir>
#include <mqtt/async_client.h>

namespace rufana {

namespace {

// Paho speaks tcp:// and ssl://; the station's settings use the scheme names
// of the MQTT world.
std::string pahoUri(const QString& uri)
{
    QString u = uri.trimmed();
    if (u.startsWith("mqtt://", Qt::CaseInsensitive))
        u = "tcp://" + u.mid(7);
    else if (u.startsWith("mqtts://", Qt::CaseInsensitive))
        u = "ssl://" + u.mid(8);
    return u.toStdString();
}

bool isTls(const std::string& uri)
{
    return uri.starts_with("ssl://");
}

// Connect answers of MQTT 3.1.1 (CONNACK return codes).
constexpr int kBadUserNameOrPassword = 4;
constexpr int kNotAuthorized = 5;

// How long the destructor waits for a goodbye to the broker.
constexpr int kDisconnectWaitMs = 2000;

// Calls fn on the client's thread, unless the client is gone by then.
template <typename Fn> void post(PahoMqttClient* client, Fn fn)
{
    QMetaObject::invokeMethod(client, std::move(fn), Qt::QueuedConnection);
}

} // namespace

PahoMqttClient::PahoMqttClient(QObject* parent) : MqttClient(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &PahoMqttClient::attempt);
}

PahoMqttClient::~PahoMqttClient()
{
    destroyClient();
}

QString PahoMqttClient::displayAddress(const QString& uri)
{
    const int scheme = uri.indexOf("://");
    const int at = uri.lastIndexOf('@');
    if (scheme < 0 || at < scheme)
        return uri;
    return uri.left(scheme + 3) + uri.mid(at + 1);
}

void PahoMqttClient::destroyClient()
{
    m_retry.stop();
    ++m_generation;
    if (!m_client)
        return;
    try {
        m_client->disable_callbacks();
        if (m_client->is_connected())
            m_client->disconnect()->wait_for(kDisconnectWaitMs);
    } catch (const std::exception&) {
        // Gone anyway; nothing to tell.
    }
    m_client.reset();
}

void PahoMqttClient::connectTo(const Settings& settings)
{
    destroyClient();
    m_settings = settings;
    const std::string uri = pahoUri(settings.uri);
    try {
        const std::string id = settings.clientId.toStdString();
        if (settings.storeDir.isEmpty()) {
            m_client = std::make_unique<mqtt::async_client>(
                uri, id, settings.maxBuffered, static_cast<mqtt::iclient_persistence*>(nullptr));
        } else {
            QDir().mkpath(settings.storeDir);
            m_client = std::make_unique<mqtt::async_client>(uri, id, settings.maxBuffered,
                                                            settings.storeDir.toStdString());
        }
    } catch (const std::exception& e) {
        setState(State::Disconnected,
                 QStringLiteral("MQTT-Einstellung ungültig (%1): %2")
                     .arg(displayAddress(settings.uri), QString::fromUtf8(e.what())));
        return;
    }
    const int generation = m_generation;
    m_client->set_connected_handler([this, generation](const std::string&) {
        post(this, [this, generation] {
            if (generation == m_generation)
                onConnected();
        });
    });
    m_client->set_connection_lost_handler([this, generation](const std::string& cause) {
        const QString c = QString::fromStdString(cause);
        post(this, [this, generation, c] {
            if (generation == m_generation)
                onConnectionLost(c);
        });
    });
    m_client->set_message_callback([this](mqtt::const_message_ptr msg) {
        const QString topic = QString::fromStdString(msg->get_topic());
        const std::string& p = msg->get_payload();
        const QByteArray payload(p.data(), static_cast<qsizetype>(p.size()));
        const bool retained = msg->is_retained();
        post(this,
             [this, topic, payload, retained] { emit messageReceived(topic, payload, retained); });
    });
    attempt();
}

void PahoMqttClient::attempt()
{
    if (!m_client)
        return;
    mqtt::connect_options options;
    options.set_mqtt_version(MQTTVERSION_3_1_1);
    // The broker keeps the subscriptions and what it holds for this client
    // while it is away; the client's store keeps what is not yet acknowledged.
    options.set_clean_session(false);
    options.set_automatic_reconnect(1, 30);
    options.set_connect_timeout(10);
    if (!m_settings.user.isEmpty()) {
        options.set_user_name(m_settings.user.toStdString());
        options.set_password(m_settings.password.toStdString());
    }
    if (!m_settings.willTopic.isEmpty())
        options.set_will(mqtt::will_options(m_settings.willTopic.toStdString(),
                                            m_settings.willPayload.toStdString(), 1, true));
    if (isTls(pahoUri(m_settings.uri))) {
        mqtt::ssl_options ssl;
        ssl.set_trust_store(m_settings.caFile.toStdString());
        ssl.set_enable_server_cert_auth(true);
        ssl.set_verify(true);
        ssl.set_error_handler([this](const std::string& message) {
            std::lock_guard lock(m_sslMutex);
            if (m_sslError.isEmpty())
                m_sslError = QString::fromStdString(message).trimmed();
        });
        options.set_ssl(std::move(ssl));
    }
    takeSslError();
    setState(State::Connecting, m_error);
    try {
        m_client->connect(options, nullptr, m_listener);
    } catch (const mqtt::exception& e) {
        onConnectFailed(e.get_return_code(), takeSslError());
    }
}

void PahoMqttClient::ConnectListener::on_failure(const mqtt::token& token)
{
    const int returnCode = token.get_return_code();
    const int generation = owner->m_generation;
    post(owner, [owner = owner, generation, returnCode] {
        if (generation == owner->m_generation)
            owner->onConnectFailed(returnCode, owner->takeSslError());
    });
}

void PahoMqttClient::onConnected()
{
    // Subscriptions are renewed on every connect: a broker that lost its
    // state (restarted without persistence) would otherwise stay silent.
    for (const auto& [filter, qos] : m_subscriptions) {
        try {
            m_client->subscribe(filter.toStdString(), qos);
        } catch (const mqtt::exception&) {
            // The next connect tries again.
        }
    }
    setState(State::Connected, {});
}

void PahoMqttClient::onConnectFailed(int returnCode, const QString& sslError)
{
    const QString address = displayAddress(m_settings.uri);
    QString reason;
    if (returnCode == kBadUserNameOrPassword)
        reason = QStringLiteral("MQTT-Anmeldung abgelehnt (Benutzer oder Passwort falsch): %1")
                     .arg(address);
    else if (returnCode == kNotAuthorized)
        reason = QStringLiteral("MQTT-Anmeldung abgelehnt (nicht berechtigt): %1").arg(address);
    else if (!sslError.isEmpty())
        reason = QStringLiteral("MQTT-Zertifikat passt nicht (%1): %2").arg(address, sslError);
    else
        reason = QStringLiteral("MQTT-Broker nicht erreichbar: %1").arg(address);
    setState(State::Connecting, reason);
    // Paho reconnects by itself only after a connection that once stood; until
    // then the station keeps trying, so that it finds a broker started later.
    m_retry.start(m_settings.retryMs);
}

void PahoMqttClient::onConnectionLost(const QString& cause)
{
    // Paho reconnects by itself and then reports connected again.
    setState(State::Connecting,
             QStringLiteral("MQTT-Verbindung verloren (%1)%2")
                 .arg(displayAddress(m_settings.uri),
                      cause.isEmpty() ? QString() : QStringLiteral(": ") + cause));
}

void PahoMqttClient::disconnectFrom()
{
    destroyClient();
    setState(State::Disconnected, {});
}

bool PahoMqttClient::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (!m_client) {
        m_error = QStringLiteral("MQTT nicht eingerichtet: Meldung nicht gesendet");
        return false;
    }
    try {
        m_client->publish(topic.toStdString(), payload.constData(),
                          static_cast<std::size_t>(payload.size()), qos, retain);
        return true;
    } catch (const mqtt::exception& e) {
        m_error = QStringLiteral("MQTT-Meldung nicht angenommen (%1): %2")
                      .arg(topic, QString::fromUtf8(e.what()));
        return false;
    }
}

void PahoMqttClient::subscribe(const QString& filter, int qos)
{
    for (const auto& s : m_subscriptions)
        if (s.first == filter)
            return;
    m_subscriptions.append({filter, qos});
    if (m_client && m_state == State::Connected) {
        try {
            m_client->subscribe(filter.toStdString(), qos);
        } catch (const mqtt::exception&) {
            // Renewed on the next connect.
        }
    }
}

void PahoMqttClient::setState(State state, const QString& reason)
{
    const bool changed = state != m_state || reason != m_error;
    m_state = state;
    m_error = reason;
    if (changed)
        emit stateChanged(state, reason);
}

int PahoMqttClient::pendingDeliveries() const
{
    if (!m_client)
        return 0;
    return static_cast<int>(m_client->get_pending_delivery_tokens().size());
}

QString PahoMqttClient::takeSslError()
{
    std::lock_guard lock(m_sslMutex);
    return std::exchange(m_sslError, QString());
}

} // namespace rufana
