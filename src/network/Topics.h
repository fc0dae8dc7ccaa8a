#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rufana::network {

// The topics of the alarm network. Every topic starts with the protocol's
// version, so that a later incompatible payload can live beside this one on
// the same broker:
//
//   rufana/v1/<receiver>/message      every decoded message, QoS 1
//   rufana/v1/<station>/alarm         every alarm a station shows, QoS 1
//   rufana/v1/<station>/fms/<id>      a vehicle's last status, retained
//   rufana/v1/<node>/state            "online" / "offline" (the will), retained
inline constexpr std::string_view kTopicRoot = "rufana/v1";

// Receiver, station and node names and FMS identifiers come from
// configuration files and from the air. One of them becomes exactly one topic
// level: it must not be empty, longer than kMaxNameLength bytes, contain the
// level separator '/', the wildcards '+' and '#', a control character or a
// space, nor start with '$' (the broker's own topics). Letters beyond ASCII are
// taken as they come (UTF-8).
inline constexpr std::size_t kMaxNameLength = 64;

// Empty when the name may stand as a topic level; otherwise the reason, in
// German, with the name.
std::string nameProblem(std::string_view name);
bool isValidName(std::string_view name);

// The topics for a name; nullopt when the name (or identifier) is not valid.
std::optional<std::string> messageTopic(std::string_view receiver);
std::optional<std::string> alarmTopic(std::string_view station);
std::optional<std::string> vehicleStateTopic(std::string_view station, std::string_view identifier);
std::optional<std::string> nodeStateTopic(std::string_view node);

// The subscription for the messages of one receiver, or of every receiver
// ("rufana/v1/+/message") when receiver is "*".
std::optional<std::string> messageSubscription(std::string_view receiver);

// True when the topic filter (with "+" for one level and a final "#" for any
// rest) takes the topic, as the broker decides it.
bool topicMatches(std::string_view filter, std::string_view topic);

// The receiver's name in a message topic; nullopt when topic is none.
std::optional<std::string> receiverOfMessageTopic(std::string_view topic);

} // namespace rufana::network
