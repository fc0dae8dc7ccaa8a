/*
 * Builds a station's request topics, writes and reads the JSON answer to a remote transmit
 * request, and reduces a request payload to its single line. The result topic is the request topic
 * with "/result" appended, so both exist only for a valid station name.
 */
#include "network/Requests.h"

#include "network/Topics.h"

#include <nlohmann/json.hpp>

namespace rufana::network {

using nlohmann::json;

std::optional<std::string> requestTopic(std::string_view station)
{
    // An invalid station name gives no topic, and requestResultTopic passes that on.
    if (!isValidName(station))
        return std::nullopt;
    return std::string(kTopicRoot) + "/" + std::string(station) + "/request";
}

std::optional<std::string> requestResultTopic(std::string_view station)
{
    auto topic = requestTopic(station);
    if (topic)
        *topic += "/result";
    return topic;
}

std::string toJson(const RequestResult& result)
{
    const json j = {{"station", result.station},
                    {"time", result.time},
                    {"request", result.request},
                    {"accepted", result.accepted},
                    {"reason", result.reason}};
    // A request of garbled bytes is echoed with U+FFFD instead of losing the
    // whole answer.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

Read<RequestResult> readRequestResult(std::string_view payload)
{
    // Parsed without exceptions; a discarded or non-object value is refused with one common
    // reason.
    const json j = json::parse(payload, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return {std::nullopt, "MQTT-Auftragsergebnis: kein JSON-Objekt"};
    RequestResult r;
    // All four text fields are required, including reason, which is empty for an accepted request.
    // The first missing or non-text field stops the read.
    for (const auto& [key, target] : {std::pair<const char*, std::string*>{"station", &r.station},
                                      {"time", &r.time},
                                      {"request", &r.request},
                                      {"reason", &r.reason}}) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_string())
            return {std::nullopt, std::string("MQTT-Auftragsergebnis: Feld \"") + key +
                                      "\" fehlt oder ist kein Text"};
        *target = it->get<std::string>();
    }
    const auto accepted = j.find("accepted");
    if (accepted == j.end() || !accepted->is_boolean())
        return {std::nullopt, "MQTT-Auftragsergebnis: Feld \"accepted\" fehlt oder ist nicht "
                              "true/false"};
    r.accepted = accepted->get<bool>();
    // The station name and the time are checked only after every field was found with the right
    // type.
    if (const std::string problem = nameProblem(r.station); !problem.empty())
        return {std::nullopt, "MQTT-Auftragsergebnis: " + problem};
    if (!isIsoTimeWithOffset(r.time))
        return {std::nullopt, "MQTT-Auftragsergebnis: Feld \"time\" ist keine Zeit nach ISO 8601 "
                              "mit Zeitzone"};
    return {std::move(r), {}};
}

Read<std::string> requestLineOf(std::string_view payload)
{
    // Only one trailing line end is removed. For example, "$R1E1\r\n" becomes "$R1E1", while
    // "$R1E1\n\n" keeps a "\n" and is refused below as several lines.
    if (payload.ends_with("\r\n"))
        payload.remove_suffix(2);
    else if (payload.ends_with('\n') || payload.ends_with('\r'))
        payload.remove_suffix(1);
    if (payload.empty())
        return {std::nullopt, "Leere Nachricht statt eines Auftrags"};
    // A second request in the same message would be taken unseen by the
    // sender's eyes; one message carries one request.
    if (payload.find_first_of("\r\n") != std::string_view::npos)
        return {std::nullopt, "Mehr als eine Zeile: eine Nachricht trägt genau einen Auftrag"};
    return {std::string(payload), {}};
}

} // namespace rufana::network
