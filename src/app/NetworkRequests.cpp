/*
 * Takes remote requests that arrive over MQTT and runs them one at a time. When enabled and the
 * station name gives a valid topic, the constructor subscribes to it. onMessage refuses retained,
 * unreadable and repeated requests and queues the rest. checkRemoteRequest takes one queued line
 * when the transmitter is free, checks it and runs it. Every outcome goes through answer, which
 * publishes a JSON result on the result topic and writes a day-log line.
 */
#include "app/NetworkRequests.h"

#include "network/Requests.h"
#include "network/Topics.h"
#include "platform/Clock.h"
#include "platform/MqttClient.h"

namespace rufana {

namespace {

// The broker hears requests with at most one delivery.
constexpr int kRequestQos = 0;
// Answers are kept for a requester that is away for a moment.
constexpr int kResultQos = 1;

QString isoTime(const QDateTime& t)
{
    // The same instant, expressed at its own offset from UTC and formatted as ISO text.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

NetworkRequests::NetworkRequests(MqttClient& client, Settings settings,
                                 RemoteRequestActions actions, const Clock& clock,
                                 std::function<void(const QString&)> dayLog, QObject* parent)
    : QObject(parent), m_client(client), m_settings(std::move(settings)),
      m_runner(std::move(actions)), m_clock(clock), m_dayLog(std::move(dayLog))
{
    // Disabled: nothing is connected or subscribed, so no message ever arrives here.
    if (!m_settings.enabled)
        return;
    const auto topic = network::requestTopic(m_settings.station);
    // An unusable station name is logged with the reason, and no subscription is made.
    if (!topic) {
        m_dayLog(QStringLiteral("Fernaufträge über MQTT nicht eingeschaltet: %1")
                     .arg(QString::fromStdString(network::nameProblem(m_settings.station))));
        return;
    }
    m_topic = QString::fromStdString(*topic);
    // The result topic comes from the same station name that has just passed the request-topic
    // check.
    m_resultTopic = QString::fromStdString(*network::requestResultTopic(m_settings.station));
    connect(&m_client, &MqttClient::messageReceived, this, &NetworkRequests::onMessage);
    connect(&m_client, &MqttClient::refused, this, &NetworkRequests::onRefused);
    m_client.subscribe(m_topic, kRequestQos);
}

void NetworkRequests::onMessage(const QString& topic, const QByteArray& payload, bool retained)
{
    if (topic != m_topic)
        return;
    const std::string request = payload.toStdString();
    // A retained message would replay on every new connection, so it is answered as refused and
    // never queued.
    if (retained) {
        answer(request, "Gespeicherte Nachricht (retained): ein Auftrag gilt nur, wenn er "
                        "gesendet wird, nicht bei jeder neuen Verbindung");
        return;
    }
    const network::Read<std::string> line = network::requestLineOf(request);
    if (!line.value) {
        answer(request, line.error);
        return;
    }
    // The repeat check runs before queuing, so a copy arriving while the first still waits is
    // refused as well.
    if (isRepeat(*line.value)) {
        answer(request, QStringLiteral("Derselbe Auftrag kam vor weniger als %1 s schon einmal "
                                       "und wird nicht zweimal gesendet")
                            .arg(m_settings.duplicateWindowMs / 1000.0)
                            .toStdString());
        return;
    }
    m_waiting.push_back(*line.value);
}

bool NetworkRequests::isRepeat(const std::string& line)
{
    const QDateTime now = m_clock.now();
    // Entries are appended in time order, so pruning from the front drops every expired one. With
    // a 5000 ms window, a line at 0 s and again at 3 s is refused; a third at 6 s finds the first
    // pruned (6000 >= 5000) and is accepted.
    while (!m_recent.empty() &&
           m_recent.front().second.msecsTo(now) >= m_settings.duplicateWindowMs)
        m_recent.pop_front();
    for (const auto& [seen, when] : m_recent)
        if (seen == line)
            return true;
    // Only accepted lines are recorded, so a refused repeat does not extend the window.
    m_recent.emplace_back(line, now);
    return false;
}

void NetworkRequests::checkRemoteRequest()
{
    // At most one request per call, and none while the transmitter is busy; the rest wait in
    // order.
    if (m_waiting.empty() || m_runner.transmitterBusy())
        return;
    const std::string line = std::move(m_waiting.front());
    // Removed before the check, so a refused line does not block those behind it.
    m_waiting.pop_front();
    const signal::RemoteRequestResult checked = m_runner.check(line);
    if (!checked.request) {
        answer(line, checked.error);
        return;
    }
    // Answered before it runs: "Ende" ends the program, and a call holds the
    // station for seconds.
    answer(line, {});
    m_runner.run(*checked.request);
}

void NetworkRequests::answer(const std::string& request, const std::string& refusal)
{
    // An empty refusal means the request was accepted.
    const bool accepted = refusal.empty();
    const network::RequestResult result{m_settings.station, isoTime(m_clock.now()).toStdString(),
                                        request, accepted, refusal};
    if (!m_client.publish(m_resultTopic, QByteArray::fromStdString(network::toJson(result)),
                          kResultQos, false))
        qWarning("MQTT: %s", qPrintable(m_client.errorString()));
    const QString where = QStringLiteral("Fernauftrag über MQTT (%1)").arg(m_topic);
    const QString shown = RequestRunner::shown(QString::fromUtf8(request));
    m_dayLog(accepted ? QStringLiteral("%1: %2 - angenommen").arg(where, shown)
                      : QStringLiteral("%1 abgewiesen, nichts gesendet: %2 - Auftrag: %3")
                            .arg(where, QString::fromStdString(refusal), shown));
}

void NetworkRequests::onRefused(const QString& topic, const QString& reason)
{
    // Refusals for other topics of the shared client are ignored.
    if (topic == m_topic)
        m_dayLog(QStringLiteral("Fernaufträge über MQTT nicht möglich: %1").arg(reason));
}

} // namespace rufana
