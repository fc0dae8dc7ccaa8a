#pragma once

#include "evaluation/AlarmSink.h"
#include "evaluation/DuplicateWindow.h"
#include "evaluation/ReceivedAlarm.h"
#include "network/Payloads.h"
#include "network/StationSettings.h"
#include "platform/MqttClient.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rufana {

class Clock;
struct DataFiles;
class Prompter;
class StationPaths;

// The station in the alarm network (MQTT): receivers on other sites as a
// source of messages beside the decoder service, one alarm for a message
// several receivers heard, and every alarm shown published for displays,
// automations and other stations.
//
// - Source: the messages of the receivers platform.ini names
//   (rufana/v1/<receiver>/message, QoS 1) go, line by line, into the same
//   parse, format, filter, lists, logs, sound and answer as a decoder-service
//   line (the `hear` port, Evaluator::handleHeardLine). A payload that is no
//   message or a line that is no message line leaves one note in the day log;
//   the next message goes on.
// - Hearing filter: every heard line, over TCP or the network, passes the
//   duplicate window first (evaluation::DuplicateWindow). A receiver that
//   heard an alarm already shown is noted in the day log ("... – auch
//   empfangen von <receiver>"), never in the lists.
// - Sink (registered last): an alarm shown goes to rufana/v1/<station>/alarm,
//   an FMS alarm also to the vehicle's retained state
//   rufana/v1/<station>/fms/<identifier>. A line first heard by a network
//   receiver is followed in the day log by "... – empfangen von <receiver>";
//   the line itself stays as the lists show it.
// - State: rufana/v1/<station>/state is "online" while connected, "offline"
//   as the client's will; the indicator beside the decoder service's tells
//   the connection and its reason.
//
// The client works in the background: nothing here waits for the broker, so
// a broker that goes away never holds up the window or the transmitter.
class AlarmNetwork final : public QObject,
                           public evaluation::AlarmSink,
                           public evaluation::HearingFilter
{
    Q_OBJECT
public:
    struct Ports
    {
        Clock& clock;
        Prompter& prompter;
        const StationPaths& paths;
        // The name lists, for the names an alarm is published with.
        const DataFiles& data;
        // A message line (1252 bytes) heard by a receiver of the network,
        // with its id: into the evaluator. False when it is no message line.
        std::function<bool(const std::string& line, std::string_view receiver, std::string_view id)>
            hear;
        // The day logs alone (not the lists): the notes of the network.
        evaluation::AlarmSink& dayLogs;
        // The indicator: 0xRRGGBB or -1 for the button face, and its tooltip.
        std::function<void(int rgb, const QString& tooltip)> showState;
    };

    // Indicator colours.
    static constexpr int kConnectedRgb = 0x00FF00;
    static constexpr int kAwayRgb = 0xFF0000;
    static constexpr int kConnectingRgb = 0xFFFF00;
    static constexpr int kOffRgb = -1;

    explicit AlarmNetwork(Ports ports);
    ~AlarmNetwork() override;

    // Reads the network settings and, with a broker set, connects a client
    // made by `makeClient`; without one nothing is made. Problems of the
    // settings are told to the operator (without waiting) and in the day log.
    void start(const PlatformIni& ini, const std::string& platformIniFile,
               const std::string& hostName,
               const std::function<std::unique_ptr<MqttClient>()>& makeClient);

    // evaluation::HearingFilter.
    bool admit(const evaluation::ReceivedAlarm& alarm, std::string_view id) override;
    // evaluation::AlarmSink: the publisher.
    void take(const evaluation::ReceivedAlarm& alarm) override;

    const network::StationNetworkSettings& settings() const { return m_settings; }
    // Null while the network is off.
    MqttClient* client() const { return m_client.get(); }
    QString stateText() const { return m_stateText; }
    // Every receiver that heard the latest alarm of this message line.
    std::vector<std::string> receiversOf(const std::string& serviceLine) const;

    // The broker's address as shown: the URI without "user:password@".
    static QString shownAddress(const QString& uri);
    // ISO 8601 with the local offset ("2026-12-14T08:15:30+01:00").
    static std::string isoTime(const LocalDateTime& time);
    // The alarm as published; nullopt for what is not published (the
    // station's notes, tone calls and short texts of the box, which have no
    // kind in the payloads, and alarms nothing of which was shown).
    static std::optional<network::AlarmPayload> alarmPayload(const evaluation::ReceivedAlarm& alarm,
                                                             const std::string& station,
                                                             const DataFiles& data);

private:
    void onState(MqttClient::State state, const QString& reason);
    void onMessage(const QString& topic, const QByteArray& payload, bool retained);
    void onRefused(const QString& topic, const QString& reason);
    // One station note into the day log, not the lists (1252 bytes).
    void note(const std::string& line1252);
    void show(int rgb, const QString& tooltip);
    std::int64_t nowMs() const;

    Ports m_ports;
    network::StationNetworkSettings m_settings;
    evaluation::DuplicateWindow m_window;
    std::unique_ptr<MqttClient> m_client;
    QString m_address;
    QString m_stateText;
    int m_rgb = kOffRgb;
    // Topics the broker refused; each is told once.
    QSet<QString> m_refusedTopics;
    QString m_lastReason;
};

} // namespace rufana
