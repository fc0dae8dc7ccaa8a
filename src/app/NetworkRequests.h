#pragma once

#include "app/RequestRunner.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <string>

namespace rufana {

class Clock;
class MqttClient;

// Remote transmit requests over the alarm network (network/Requests.h): the
// station takes one request per message on rufana/v1/<station>/request, in
// the forms of a "ra-tx.dat" line, and answers every one on
// rufana/v1/<station>/request/result with whether it went out or why not.
//
// Off unless switched on: then there is no subscription and nothing runs.
// When on, a request passes the same checks and refusals as a "ra-tx.dat"
// line (RequestRunner), waits while a call holds the transmitter and goes out
// on a tick of tmr2 like a line of the file, one per tick. Every request is
// written to the day log with where it came from.
//
// A request must never go out twice:
// - the subscription is QoS 0, so the broker delivers each message at most
//   once and keeps none for a station that is away (a request is meant for
//   now, not for whenever the station comes back);
// - a retained message is refused: the broker would hand it over again on
//   every reconnect;
// - the same request once more within the duplicate window (a sender's
//   repeat of a message it thought lost) is refused.
class NetworkRequests final : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        std::string station; // the station's name in the topics
        bool enabled = false;
        // The same request again within this time is taken as a second
        // delivery of the first.
        int duplicateWindowMs = 3000;
    };

    // dayLog writes one entry to the day log; the caller puts the date and
    // time in front of it, as with the station's other entries.
    NetworkRequests(MqttClient& client, Settings settings, RemoteRequestActions actions,
                    const Clock& clock, std::function<void(const QString& entry)> dayLog,
                    QObject* parent = nullptr);

    // One tick of tmr2: the next waiting request goes out, unless a call holds
    // the transmitter.
    void checkRemoteRequest();

    // Switched on, with a station name that can stand in a topic.
    bool active() const { return !m_topic.isEmpty(); }
    std::size_t waiting() const { return m_waiting.size(); }

private:
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    void onRefused(const QString& topic, const QString& reason);
    bool isRepeat(const std::string& line);
    void answer(const std::string& request, const std::string& refusal);

    MqttClient& m_client;
    Settings m_settings;
    RequestRunner m_runner;
    const Clock& m_clock;
    std::function<void(const QString&)> m_dayLog;
    QString m_topic;
    QString m_resultTopic;
    std::deque<std::string> m_waiting;
    // Requests of the duplicate window, with when they came.
    std::deque<std::pair<std::string, QDateTime>> m_recent;
};

} // namespace rufana
