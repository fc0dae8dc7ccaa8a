/*
 * Joins the station to an MQTT alarm network as a message source, a duplicate filter and a
 * publisher. start reads the settings, builds the duplicate window and, only when the network is
 * enabled, makes and connects the client. Received messages pass the receiver and retained checks
 * in onMessage and then go to the hear port. admit runs every heard line through the shared
 * DuplicateWindow, which take fills with the line that was shown, so a later duplicate can be
 * noted under that line. take publishes each shown alarm, and for FMS also a retained vehicle
 * state. onState and onRefused keep the indicator and the day-log notes current.
 */
#include "app/AlarmNetwork.h"

#include "app/Text1252.h"
#include "evaluation/FiveToneMessage.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/OutputGate.h"
#include "evaluation/PocsagMessage.h"
#include "network/Topics.h"
#include "network/WireFields.h"
#include "platform/Clock.h"
#include "platform/FilePermissions.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/Hex.h"
#include "settings/StationPaths.h"
#include "wire/MessageLine.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

namespace rufana {

namespace {

const QString kTitle = QStringLiteral("Rufana Hinweis");
const QString kIndicatorName = QStringLiteral("Alarmnetz (MQTT)");
// Where the client keeps what the broker has not acknowledged yet, below the
// station directory.
constexpr std::string_view kStoreDir = "MQTT";
// " – " in the station's code page.
constexpr std::string_view kDash = " \x96 ";

std::string utf8(const std::string& cp1252)
{
    return cp1252ToUtf8(cp1252);
}

std::string field(const std::string& line, const wire::Field& f)
{
    // Field positions start at 1: position 3 with length 2 on "ABCDE" gives "CD". A field starting
    // past the end is empty, and one running past the end is cut short.
    return f.position <= line.size() ? line.substr(f.position - 1, f.length) : std::string();
}

std::string trimmedName(std::string s)
{
    // Strips trailing spaces and tabs but only leading spaces.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    while (!s.empty() && s.front() == ' ')
        s.erase(s.begin());
    return s;
}

// The fields of a received message, texts in UTF-8: from the service line,
// or from what the formatter made of a box line (the box reports no stage
// and no text with a status).
std::optional<network::KindFields> kindFields(const evaluation::ReceivedAlarm& alarm)
{
    const std::string& raw = alarm.raw;
    const bool box = alarm.source == evaluation::AlarmSource::SerialBox;
    switch (alarm.kind) {
    case evaluation::MessageKind::FiveTone:
        // The formatter's code and the text of the call's follow-up.
        // The follow-up in the network's words, as the receiver sends it;
        // the box reports none.
        return network::FiveToneFields{
            alarm.message.filterCode,
            box ? std::string()
                : network::followUpNameOfDigit(field(raw, wire::kFiveToneKindField).c_str()[0])};
    case evaluation::MessageKind::Fms: {
        const evaluation::FmsParse parsed =
            box ? evaluation::ParseBoxFms(raw, alarm.channel) : evaluation::ParseServiceFms(raw);
        if (!parsed.telegram)
            return std::nullopt;
        const evaluation::FmsTelegram& t = *parsed.telegram;
        return network::FmsFields{
            t.identifier,
            std::string(1, t.status),
            network::fmsDirectionName(t.directionLetter == 'L' ? 0 : 1),
            network::tkiName(t.tacticalNumber),
            box ? std::string()
                : network::fmsStageName(field(raw, wire::kFmsStageField) == "1" ? 1 : 0),
            box ? std::string() : utf8(HexDecode(t.freeTextHex))};
    }
    case evaluation::MessageKind::Pocsag: {
        // POCSAG from the box is never published.
        if (box)
            return std::nullopt;
        const std::string function = field(raw, wire::kPocsagFunctionField);
        // The text runs from its 1-based position to the end of the line; a shorter line gives an
        // empty text.
        const std::string text = raw.size() >= wire::kPocsagTextPosition
                                     ? raw.substr(wire::kPocsagTextPosition - 1)
                                     : std::string();
        return network::PocsagFields{field(raw, wire::kPocsagAddressField),
                                     function.empty() ? 0 : function.front() - '0',
                                     utf8(evaluation::DecodePocsagText(text).text)};
    }
    default:
        return std::nullopt;
    }
}

// The names the name lists give the vehicle or the five-tone code.
std::vector<std::string> namesFor(const network::KindFields& fields, const DataFiles& data)
{
    std::vector<std::string> names;
    // Searches the four lists in this order; each name is kept once, in the order it was first
    // found.
    for (const NameList* list : {&data.feuer, &data.rdh, &data.tor, &data.person}) {
        for (const NameRecord& record : list->records) {
            const NameSelection s = applyNameRecord(record.text);
            bool match = false;
            if (const auto* fms = std::get_if<network::FmsFields>(&fields))
                match =
                    s.fmsStartCode.size() >= 8 && s.fmsStartCode.substr(0, 8) == fms->identifier;
            else if (const auto* tone = std::get_if<network::FiveToneFields>(&fields))
                match = s.fiveToneCode == tone->code;
            // Duplicates are compared after the UTF-8 conversion, the same form that is stored.
            const std::string name = trimmedName(s.edtext);
            if (match && !name.empty() &&
                std::find(names.begin(), names.end(), utf8(name)) == names.end())
                names.push_back(utf8(name));
        }
    }
    return names;
}

QByteArray bytes(std::string_view s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

AlarmNetwork::AlarmNetwork(Ports ports) : m_ports(std::move(ports)) {}

AlarmNetwork::~AlarmNetwork()
{
    // Going away on purpose: the will is not sent, so the station says so.
    if (m_client && m_client->state() == MqttClient::State::Connected) {
        // Publishes "offline" retained at QoS 1 only while connected, since the will covers an
        // unplanned loss.
        if (const auto topic = network::nodeStateTopic(m_settings.station))
            m_client->publish(QString::fromStdString(*topic), bytes(network::kOffline), 1, true);
    }
    if (m_client) {
        // The sinks and windows it would tell are going too.
        m_client->disconnect(this);
        m_client->disconnectFrom();
    }
}

void AlarmNetwork::start(const PlatformIni& ini, const std::string& platformIniFile,
                         const std::string& hostName,
                         const std::function<std::unique_ptr<MqttClient>()>& makeClient)
{
    m_settings = network::ReadStationNetwork(ini, hostName);
    // The window is set in seconds and used in milliseconds, widened to 64 bits before
    // multiplying: 30 s becomes 30000.
    m_window =
        evaluation::DuplicateWindow(static_cast<std::int64_t>(m_settings.duplicateWindowS) * 1000);
    // Each settings problem goes to the debug log, the day log and the operator.
    for (const std::string& problem : m_settings.problems) {
        qWarning("%s", problem.c_str());
        note(utf8ToCp1252(problem));
        m_ports.prompter.inform(QString::fromStdString(problem), kTitle);
    }
    if (!m_settings.enabled || !makeClient) {
        // With no broker the tooltip says the network is not set up; otherwise it shows the first
        // problem, if there is one.
        const QString why = m_settings.broker.empty()
                                ? QStringLiteral("nicht eingerichtet (mqtt_broker in "
                                                 "INIsound/platform.ini)")
                                : QStringLiteral("aus: ") +
                                      QString::fromStdString(m_settings.problems.empty()
                                                                 ? std::string()
                                                                 : m_settings.problems.front());
        show(kOffRgb, kIndicatorName + QStringLiteral(": ") + why);
        return;
    }
    if (!m_settings.password.empty()) {
        // The permissions of platform.ini are checked only when it holds a password; an empty
        // result means there is nothing to report.
        const QString warning = ownerOnlyProblem(QString::fromStdString(platformIniFile));
        if (!warning.isEmpty()) {
            qWarning("%s", qPrintable(warning));
            note(toCp1252(warning));
            m_ports.prompter.inform(warning, kTitle);
        }
    }

    m_client = makeClient();
    // If the factory returns null, the indicator is not updated.
    if (!m_client)
        return;
    // Connected before connectTo so that the first state change already reaches onState.
    connect(m_client.get(), &MqttClient::stateChanged, this, &AlarmNetwork::onState);
    connect(m_client.get(), &MqttClient::messageReceived, this, &AlarmNetwork::onMessage);
    connect(m_client.get(), &MqttClient::refused, this, &AlarmNetwork::onRefused);

    MqttClient::Settings s;
    s.uri = QString::fromStdString(m_settings.broker);
    s.user = QString::fromStdString(m_settings.user);
    s.password = QString::fromStdString(m_settings.password);
    // A relative CA file is resolved below the station directory, like the store.
    if (!m_settings.caFile.empty()) {
        const std::filesystem::path ca(m_settings.caFile);
        s.caFile = QString::fromStdString(
            ca.is_absolute() ? ca.string() : m_ports.paths.resolve(m_settings.caFile).string());
    }
    // The broker keeps the station's session by its client id: a receiver
    // on the same machine (named after the host too) must not share it.
    s.clientId = QStringLiteral("rufana-station-") + QString::fromStdString(m_settings.station);
    const std::filesystem::path store = m_ports.paths.resolve(kStoreDir);
    QDir().mkpath(QString::fromStdString(store.string()));
    s.storeDir = QString::fromStdString(store.string());
    s.willTopic = QString::fromStdString(*network::nodeStateTopic(m_settings.station));
    s.willPayload = bytes(network::kOffline);
    // Tooltips and notes show this address, so credentials in the URI never appear in them.
    m_address = shownAddress(s.uri);

    // Subscriptions are registered before connectTo, either one wildcard subscription or one per
    // listed receiver.
    if (m_settings.allReceivers) {
        m_client->subscribe(QString::fromStdString(*network::messageSubscription("*")), 1);
    } else {
        for (const std::string& receiver : m_settings.receivers)
            m_client->subscribe(QString::fromStdString(*network::messageSubscription(receiver)), 1);
    }
    show(kConnectingRgb,
         kIndicatorName + QStringLiteral(": Verbindung zu %1 wird aufgebaut").arg(m_address));
    m_client->connectTo(s);
}

// ---- source ----------------------------------------------------------------

void AlarmNetwork::onMessage(const QString& topic, const QByteArray& payload, bool retained)
{
    // Topics not in the message form are ignored.
    const std::optional<std::string> receiver =
        network::receiverOfMessageTopic(topic.toStdString());
    if (!receiver)
        return;
    // Unless allReceivers is set, a message from a receiver that is not listed is dropped even
    // though it arrived.
    if (!m_settings.allReceivers &&
        std::find(m_settings.receivers.begin(), m_settings.receivers.end(), *receiver) ==
            m_settings.receivers.end())
        return;
    const std::string from = utf8ToCp1252(*receiver);
    // A message kept by the broker is old: taken at every connect, it would
    // raise the same alarm again and again.
    if (retained) {
        note("MQTT-Meldung von " + from + " ist gespeichert (retained) und wird nicht ausgewertet");
        return;
    }
    const network::Read<network::ReceivedMessage> read =
        network::readMessage(payload.toStdString());
    if (!read.value) {
        note("MQTT-Meldung von " + from + " verworfen: " + utf8ToCp1252(read.error));
        return;
    }
    const std::string line = utf8ToCp1252(read.value->line);
    // The line goes to the evaluator in 1252 bytes; a false result means it is not a message line,
    // and that gets a note.
    if (!m_ports.hear(line, *receiver, read.value->id))
        note("MQTT-Meldung von " + from + " ist keine Meldezeile: " + line);
}

// ---- hearing filter --------------------------------------------------------

bool AlarmNetwork::admit(const evaluation::ReceivedAlarm& alarm, std::string_view id)
{
    // Only the first receiver counts for the window; an alarm with none uses an empty name.
    const std::string receiver = alarm.receivers.empty() ? std::string() : alarm.receivers.front();
    // The key is the line's hearing key, with the receiver, the message id and the current time in
    // ms.
    const evaluation::DuplicateWindow::Decision decision =
        m_window.hear({evaluation::HearingKey(alarm.raw), receiver, std::string(id), nowMs()});
    switch (decision.verdict) {
    case evaluation::DuplicateWindow::Verdict::Alarm:
        return true;
    case evaluation::DuplicateWindow::Verdict::Duplicate:
        // A duplicate is noted only once take has recorded a shown line for its key.
        if (!decision.display.empty())
            note(decision.display + std::string(kDash) + "auch empfangen von " +
                 utf8ToCp1252(receiver));
        return false;
    case evaluation::DuplicateWindow::Verdict::Redelivery:
        return false;
    }
    // Covers any verdict outside the three cases above.
    return false;
}

std::vector<std::string> AlarmNetwork::receiversOf(const std::string& serviceLine) const
{
    return m_window.receivers(evaluation::HearingKey(serviceLine));
}

// ---- publisher -------------------------------------------------------------

void AlarmNetwork::take(const evaluation::ReceivedAlarm& alarm)
{
    // Station alarms are the station's own notes, which note() produces; they are neither recorded
    // nor published.
    if (alarm.source == evaluation::AlarmSource::Station)
        return;
    if (alarm.source == evaluation::AlarmSource::DecoderService && !alarm.receivers.empty()) {
        const std::string display = alarm.shown.empty() ? std::string() : alarm.shown.front().line;
        // Records the shown line under the line's key, so that admit can name it when a duplicate
        // arrives later.
        m_window.shown(evaluation::HearingKey(alarm.raw), display);
        const std::string& receiver = alarm.receivers.front();
        // Lines from the local receiver, or with nothing shown, get no "received from" note.
        if (receiver != evaluation::kLocalReceiver && !display.empty())
            note(display + std::string(kDash) + "empfangen von " + utf8ToCp1252(receiver));
    }

    // The window is kept current even while the network is off; only publishing needs the client.
    if (!m_client)
        return;
    const std::optional<network::AlarmPayload> payload =
        alarmPayload(alarm, m_settings.station, m_ports.data);
    if (!payload)
        return;
    const QString topic = QString::fromStdString(*network::alarmTopic(m_settings.station));
    // Alarms go out at QoS 1 and are not retained; a failed publish is only logged.
    if (!m_client->publish(topic, QByteArray::fromStdString(network::toJson(*payload)), 1, false))
        qWarning("%s", qPrintable(m_client->errorString()));

    // The vehicle state is retained, so a new subscriber sees each vehicle's last status at once.
    if (const auto* fms = std::get_if<network::FmsFields>(&payload->fields)) {
        const std::optional<std::string> stateTopic =
            network::vehicleStateTopic(m_settings.station, fms->identifier);
        if (!stateTopic)
            return;
        // The telegram's free text is preferred, with the formatter's status text as the fallback.
        const std::string text = !fms->text.empty() ? fms->text : utf8(alarm.message.statusText);
        const network::VehicleState state{m_settings.station, fms->identifier, fms->status,
                                          payload->time, text};
        if (!m_client->publish(QString::fromStdString(*stateTopic),
                               QByteArray::fromStdString(network::toJson(state)), 1, true))
            qWarning("%s", qPrintable(m_client->errorString()));
    }
}

std::optional<network::AlarmPayload>
AlarmNetwork::alarmPayload(const evaluation::ReceivedAlarm& alarm, const std::string& station,
                           const DataFiles& data)
{
    if (alarm.source == evaluation::AlarmSource::Station || alarm.shown.empty())
        return std::nullopt;
    std::optional<network::KindFields> fields = kindFields(alarm);
    if (!fields)
        return std::nullopt;
    network::AlarmPayload payload;
    payload.station = station;
    payload.time = isoTime(alarm.time);
    payload.fields = std::move(*fields);
    // Each shown line is converted to UTF-8, and the lines are joined with newlines.
    for (const evaluation::GateDecision& shown : alarm.shown) {
        if (!payload.display.empty())
            payload.display += '\n';
        payload.display += utf8(shown.line);
    }
    payload.names = namesFor(payload.fields, data);
    payload.receivers = alarm.receivers;
    // The box's receivers by their channel ("FK1", "FK2").
    if (alarm.source == evaluation::AlarmSource::SerialBox)
        payload.receivers = {evaluation::ChannelLabel(alarm.channel)};
    return payload;
}

// ---- state -----------------------------------------------------------------

void AlarmNetwork::onState(MqttClient::State state, const QString& reason)
{
    switch (state) {
    case MqttClient::State::Connected:
        // "online" is published retained at every connect and replaces the will's "offline".
        if (const auto topic = network::nodeStateTopic(m_settings.station))
            m_client->publish(QString::fromStdString(*topic), bytes(network::kOnline), 1, true);
        show(kConnectedRgb, kIndicatorName + QStringLiteral(": verbunden mit %1").arg(m_address));
        break;
    case MqttClient::State::Connecting:
        // Connecting with no reason is the first attempt (yellow); with a reason it is a retry
        // after a loss (red).
        show(reason.isEmpty() ? kConnectingRgb : kAwayRgb,
             reason.isEmpty()
                 ? kIndicatorName +
                       QStringLiteral(": Verbindung zu %1 wird aufgebaut").arg(m_address)
                 : kIndicatorName +
                       QStringLiteral(": keine Verbindung zu %1, neuer Versuch läuft (%2)")
                           .arg(m_address, reason));
        break;
    case MqttClient::State::Disconnected:
        show(kAwayRgb, kIndicatorName + QStringLiteral(": getrennt von %1").arg(m_address) +
                           (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
        break;
    }
    // An unattended station's log tells why the network was away, once per
    // reason rather than at every new attempt.
    if (reason != m_lastReason) {
        m_lastReason = reason;
        if (!reason.isEmpty())
            note(toCp1252(kIndicatorName + QStringLiteral(": ") + reason));
        else if (state == MqttClient::State::Connected)
            note(toCp1252(kIndicatorName + QStringLiteral(": wieder verbunden mit ") + m_address));
    }
}

// The broker's access list refuses one of the station's topics: the
// connection stands and everything else flows, so the indicator keeps its
// colour. The operator is told once per topic, not at every alarm the broker
// drops again.
void AlarmNetwork::onRefused(const QString& topic, const QString& reason)
{
    if (m_refusedTopics.contains(topic))
        return;
    m_refusedTopics.insert(topic);
    qWarning("%s", qPrintable(reason));
    note(toCp1252(kIndicatorName + QStringLiteral(": ") + reason));
    m_ports.prompter.inform(reason, kTitle);
    // The colour stays as it is, and the reason is appended to the current tooltip.
    show(m_rgb, m_stateText + QStringLiteral("; ") + reason);
}

void AlarmNetwork::show(int rgb, const QString& tooltip)
{
    m_rgb = rgb;
    m_stateText = tooltip;
    // showState is optional; the colour and text are stored either way, for onRefused and
    // stateText.
    if (m_ports.showState)
        m_ports.showState(rgb, tooltip);
}

void AlarmNetwork::note(const std::string& line1252)
{
    const QDateTime now = m_ports.clock.now();
    const LocalDateTime at{now.date().year(), now.date().month(),  now.date().day(),
                           now.time().hour(), now.time().minute(), now.time().second()};
    // A note becomes a station alarm with no channel. It passes the gate with default switches and
    // then goes to the day logs alone.
    evaluation::ReceivedAlarm alarm =
        evaluation::StationAlarm({{line1252, evaluation::kNoChannel}}, at);
    evaluation::PassGate(alarm, evaluation::SourceSwitches{}, false);
    m_ports.dayLogs.take(alarm);
}

std::int64_t AlarmNetwork::nowMs() const
{
    return m_ports.clock.now().toMSecsSinceEpoch();
}

QString AlarmNetwork::shownAddress(const QString& uri)
{
    QUrl url(uri);
    // An invalid URI is shown as given.
    if (!url.isValid())
        return uri;
    url.setUserInfo({});
    return url.toString();
}

std::string AlarmNetwork::isoTime(const LocalDateTime& t)
{
    // Built in local time, so the offset comes from the system's zone for that date.
    const QDateTime local(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    const int offset = local.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    // An offset of 3600 s gives minutes = 60 and "+01:00"; -16200 s gives minutes = 270 and
    // "-04:30".
    const QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
                         QStringLiteral("%1%2:%3")
                             .arg(offset < 0 ? '-' : '+')
                             .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return text.toStdString();
}

} // namespace rufana
