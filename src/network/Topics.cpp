/*
 * Builds and checks the alarm network's topic strings. Each name passes nameProblem before it
 * becomes a topic level, so the builders return nullopt rather than a topic with an extra level or
 * a wildcard. topicMatches applies the broker's filter rules one level at a time, and
 * receiverOfMessageTopic turns a message topic back into its receiver's name.
 */
#include "network/Topics.h"

namespace rufana::network {

namespace {

// Joins the root and each level with '/', for example {"w1", "alarm"} gives "rufana/v1/w1/alarm".
// The levels are not checked here, so every caller validates them first.
std::string topic(std::initializer_list<std::string_view> levels)
{
    std::string out(kTopicRoot);
    for (std::string_view level : levels) {
        out += '/';
        out += level;
    }
    return out;
}

} // namespace

std::string nameProblem(std::string_view name)
{
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty())
        return "Name für das Alarmnetz fehlt";
    // The length is counted in bytes, so a UTF-8 letter beyond ASCII counts two or more towards
    // the limit.
    if (name.size() > kMaxNameLength)
        return "Name für das Alarmnetz zu lang (höchstens " + std::to_string(kMaxNameLength) +
               " Zeichen): " + quoted;
    if (name.front() == '$')
        return "Name für das Alarmnetz darf nicht mit $ beginnen: " + quoted;
    // Reading unsigned char keeps UTF-8 bytes at 0x80 and above out of the c <= ' ' test; as
    // signed char they would be negative and rejected.
    for (unsigned char c : name) {
        if (c == '/' || c == '+' || c == '#')
            return "Name für das Alarmnetz enthält / + oder #: " + quoted;
        if (c <= ' ' || c == 0x7f)
            return "Name für das Alarmnetz enthält Leer- oder Steuerzeichen: " + quoted;
    }
    return {};
}

bool isValidName(std::string_view name)
{
    return nameProblem(name).empty();
}

std::optional<std::string> messageTopic(std::string_view receiver)
{
    if (!isValidName(receiver))
        return std::nullopt;
    return topic({receiver, "message"});
}

std::optional<std::string> alarmTopic(std::string_view station)
{
    if (!isValidName(station))
        return std::nullopt;
    return topic({station, "alarm"});
}

std::optional<std::string> vehicleStateTopic(std::string_view station, std::string_view identifier)
{
    if (!isValidName(station) || !isValidName(identifier))
        return std::nullopt;
    return topic({station, "fms", identifier});
}

std::optional<std::string> nodeStateTopic(std::string_view node)
{
    if (!isValidName(node))
        return std::nullopt;
    return topic({node, "state"});
}

std::optional<std::string> messageSubscription(std::string_view receiver)
{
    // "*" is taken as the wildcard before validation, so a receiver literally named "*" cannot get
    // a subscription of its own.
    if (receiver == "*")
        return topic({"+", "message"});
    return messageTopic(receiver);
}

bool topicMatches(std::string_view filter, std::string_view topic)
{
    for (;;) {
        const std::size_t fEnd = filter.find('/');
        const std::string_view fLevel = filter.substr(0, fEnd);
        // "#" takes any rest only when it is the filter's last level; "a/#/b" matches nothing.
        if (fLevel == "#")
            return fEnd == std::string_view::npos;
        const std::size_t tEnd = topic.find('/');
        const std::string_view tLevel = topic.substr(0, tEnd);
        if (fLevel != "+" && fLevel != tLevel)
            return false;
        // fEnd == tEnd here means both ran out together, which is an exact match of the last
        // levels.
        if (fEnd == std::string_view::npos || tEnd == std::string_view::npos) {
            // "a/#" also takes "a" itself.
            return fEnd == tEnd ||
                   (tEnd == std::string_view::npos && filter.substr(fEnd + 1) == "#");
        }
        filter.remove_prefix(fEnd + 1);
        topic.remove_prefix(tEnd + 1);
    }
}

std::optional<std::string> receiverOfMessageTopic(std::string_view t)
{
    const std::string prefix = std::string(kTopicRoot) + "/";
    constexpr std::string_view suffix = "/message";
    // The size test demands at least one byte between prefix and suffix, so "rufana/v1//message"
    // is rejected.
    if (t.size() <= prefix.size() + suffix.size() || !t.starts_with(prefix) || !t.ends_with(suffix))
        return std::nullopt;
    std::string_view name = t.substr(prefix.size(), t.size() - prefix.size() - suffix.size());
    // A middle part with '/' such as "a/b" from "rufana/v1/a/b/message" fails validation, so only
    // one-level names come back.
    if (!isValidName(name))
        return std::nullopt;
    return std::string(name);
}

} // namespace rufana::network
