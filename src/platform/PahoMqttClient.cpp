#include "platform/PahoMqttClient.h"

#include <QDir>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>
#include <algorithm>
#include <cstdint>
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

// The broker's reason codes (MQTT 5); 0x80 and above is a refusal.
constexpr int kRefusal = 0x80;
constexpr int kUnsupportedProtocolVersion = 0x84;
constexpr int kBadUserNameOrPassword = 0x86;
constexpr int kNotAuthorized = 0x87;
// The same answers of an MQTT 3.1.1 broker (CONNACK return codes), should one
// answer in its own version.
constexpr int kV3UnacceptableVersion = 1;
constexpr int kV3BadUserNameOrPassword = 4;
constexpr int kV3NotAuthorized = 5;

// The session the broker keeps for the client while it is away, with its
// subscriptions and the QoS 1 messages for it: this value means "never
// expires", what a 3.1.1 session without clean session always was. A short
// interval would let the broker drop what it holds for a station that was
// off for a while.
constexpr unsigned kSessionNeverExpires = 0xFFFFFFFF;

// What the broker's refusal of a publish or subscription means, German.
QString refusalText(int code)
{
    switch (code) {
    case kNotAuthorized:
        return QStringLiteral("nicht berechtigt");
    case 0x8F: // topic filter invalid
    case 0x90: // topic name invalid
        return QStringLiteral("Thema ungültig");
    case 0x95:
        return QStringLiteral("Nachricht zu groß");
    case 0x97:
        return QStringLiteral("Kontingent überschritten");
    default:
        return QStringLiteral("Code 0x%1").arg(code, 2, 16, QLatin1Char('0'));
    }
}

// The reason code the broker gave, or the client library's return code when
// the answer carried none.
int answerCode(const mqtt::token& token)
{
    const int reason = static_cast<int>(token.get_reason_code());
    return reason != 0 ? reason : token.get_return_code();
}

// How long the certificate check of our own may take.
constexpr int kProbeTimeoutMs = 10000;
constexpr int kDefaultTlsPort = 8883;

// How long the destructor waits for a goodbye to the broker.
constexpr int kDisconnectWaitMs = 2000;

// A failed TLS handshake, told apart: a certificate for another host, one the
// CA did not sign, or a CA file that cannot be read.
QString certificateReason(const QString& address, const QString& sslError)
{
    QString what = sslError;
    const QString lower = sslError.toLower();
    if (lower.contains("hostname") || lower.contains("host name") ||
        lower.contains("ip address mismatch"))
        what = QStringLiteral("das Zertifikat des Brokers gilt nicht für diese Adresse");
    else if (lower.contains("certificate verify failed") || lower.contains("unknown ca") ||
             lower.contains("local issuer"))
        what = QStringLiteral("das Zertifikat des Brokers ist nicht von der eingestellten CA "
                              "unterschrieben");
    return QStringLiteral("MQTT-Zertifikat passt nicht (%1): %2").arg(address, what);
}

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
        mqtt::create_options create(MQTTVERSION_5, settings.maxBuffered);
        create.set_send_while_disconnected(true);
        if (settings.storeDir.isEmpty()) {
            m_client = std::make_unique<mqtt::async_client>(
                uri, id, create, static_cast<mqtt::iclient_persistence*>(nullptr));
        } else {
            QDir().mkpath(settings.storeDir);
            m_client = std::make_unique<mqtt::async_client>(uri, id, create,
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
    options.set_mqtt_version(MQTTVERSION_5);
    // The broker keeps the subscriptions and what it holds for this client
    // while it is away; the client's store keeps what is not yet acknowledged.
    // MQTT 5 needs both: no clean start, and a session that outlives the
    // connection (the default interval 0 ends it with the connection).
    options.set_clean_session(false);
    options.set_clean_start(false);
    options.set_properties(mqtt::properties{{mqtt::property::SESSION_EXPIRY_INTERVAL,
                                             static_cast<std::int32_t>(kSessionNeverExpires)}});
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
    const int returnCode = answerCode(token);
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
    for (const auto& [filter, qos] : m_subscriptions)
        subscribeNow(filter, qos);
    setState(State::Connected, {});
}

void PahoMqttClient::onConnectFailed(int returnCode, const QString& sslError)
{
    const QString address = displayAddress(m_settings.uri);
    QString reason;
    if (returnCode == kBadUserNameOrPassword || returnCode == kV3BadUserNameOrPassword)
        reason = QStringLiteral(
                     "MQTT-Anmeldung abgelehnt: Benutzername oder Passwort stimmen nicht (%1)")
                     .arg(address);
    else if (returnCode == kNotAuthorized || returnCode == kV3NotAuthorized)
        // Mosquitto answers a wrong password with "not authorised" too.
        reason =
            QStringLiteral("MQTT-Anmeldung abgelehnt: Benutzername oder Passwort stimmen nicht, "
                           "oder der Benutzer ist nicht berechtigt (%1)")
                .arg(address);
    else if (returnCode == kUnsupportedProtocolVersion || returnCode == kV3UnacceptableVersion)
        reason = QStringLiteral("MQTT-Broker spricht kein MQTT 5 (%1)").arg(address);
    else if (!sslError.isEmpty())
        reason = certificateReason(address, sslError);
    else if (returnCode >= kRefusal)
        reason = QStringLiteral("MQTT-Broker lehnt die Verbindung ab (%1): %2")
                     .arg(address, refusalText(returnCode));
    else
        reason = QStringLiteral("MQTT-Broker nicht erreichbar: %1").arg(address);
    setState(State::Connecting, reason);
    if (sslError.isEmpty() && returnCode < kRefusal && isTls(pahoUri(m_settings.uri)))
        probeCertificate();
    // Paho reconnects by itself only after a connection that once stood; until
    // then the station keeps trying, so that it finds a broker started later.
    m_retry.start(m_settings.retryMs);
}

void PahoMqttClient::probeCertificate()
{
    if (m_probe)
        return;
    const QUrl url(m_settings.uri.trimmed());
    auto* probe = new QSslSocket(this);
    m_probe = probe;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslCertificate::fromPath(m_settings.caFile));
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    probe->setSslConfiguration(config);
    const int generation = m_generation;
    auto done = [probe] {
        probe->abort();
        probe->deleteLater();
    };
    connect(probe, &QSslSocket::sslErrors, this,
            [this, generation, done](const QList<QSslError>& errors) {
                const bool otherHost =
                    std::any_of(errors.begin(), errors.end(), [](const QSslError& e) {
                        return e.error() == QSslError::HostNameMismatch;
                    });
                // Only while the failure it explains is still the news.
                if (otherHost && generation == m_generation && m_state == State::Connecting)
                    setState(State::Connecting,
                             certificateReason(displayAddress(m_settings.uri),
                                               QStringLiteral("hostname mismatch")));
                done();
            });
    connect(probe, &QSslSocket::encrypted, this, done);
    connect(probe, &QAbstractSocket::errorOccurred, this, done);
    QTimer::singleShot(kProbeTimeoutMs, probe, done);
    probe->connectToHostEncrypted(url.host(), static_cast<quint16>(url.port(kDefaultTlsPort)));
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
                          static_cast<std::size_t>(payload.size()), qos, retain, nullptr,
                          m_publishListener);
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
    if (m_client && m_state == State::Connected)
        subscribeNow(filter, qos);
}

void PahoMqttClient::subscribeNow(const QString& filter, int qos)
{
    try {
        m_client->subscribe(filter.toStdString(), qos, nullptr, m_subscribeListener);
    } catch (const mqtt::exception&) {
        // Renewed on the next connect.
    }
}

void PahoMqttClient::reportRefusal(const mqtt::token& token, bool subscription)
{
    int code = answerCode(token);
    if (subscription && code < kRefusal) {
        // A SUBACK carries one reason code per filter; one filter is asked for
        // at a time.
        try {
            const mqtt::subscribe_response response = token.get_subscribe_response();
            for (const mqtt::ReasonCode c : response.get_reason_codes())
                code = std::max(code, static_cast<int>(c));
        } catch (const std::exception&) {
            // No answer of the broker: nothing refused.
        }
    }
    // Lower codes are successes, or the client's own failures (a lost
    // connection), which the connection state reports. Every publish passes
    // here, so the common case ends before any copying.
    if (code < kRefusal || code > 0xFF)
        return;
    QString topic;
    if (subscription) {
        if (const auto topics = token.get_topics(); topics && !topics->empty())
            topic = QString::fromStdString((*topics)[0]);
    } else if (const auto* delivery = dynamic_cast<const mqtt::delivery_token*>(&token)) {
        if (const auto message = delivery->get_message())
            topic = QString::fromStdString(message->get_topic());
    }
    const QString reason =
        (subscription ? QStringLiteral("Der Broker verweigert das Abonnieren von %1: %2")
                      : QStringLiteral("Der Broker verweigert das Veröffentlichen auf %1: %2"))
            .arg(topic, refusalText(code));
    const int generation = m_generation;
    post(this, [this, generation, topic, reason] {
        if (generation == m_generation)
            onRefused(topic, reason);
    });
}

void PahoMqttClient::PublishListener::on_failure(const mqtt::token& token)
{
    owner->reportRefusal(token, false);
}

void PahoMqttClient::PublishListener::on_success(const mqtt::token& token)
{
    owner->reportRefusal(token, false);
}

void PahoMqttClient::SubscribeListener::on_failure(const mqtt::token& token)
{
    owner->reportRefusal(token, true);
}

void PahoMqttClient::SubscribeListener::on_success(const mqtt::token& token)
{
    owner->reportRefusal(token, true);
}

void PahoMqttClient::onRefused(const QString& topic, const QString& reason)
{
    qWarning("MQTT: %s", qPrintable(reason));
    emit refused(topic, reason);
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
