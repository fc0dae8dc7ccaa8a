/*
 * Reads the station's MQTT settings from the platform ini and collects each problem as a German
 * sentence instead of failing. A bad broker address, station name or receiver name makes the
 * settings unusable, which keeps enabled false. A bad duplicate window or requests value is
 * reported, but the default stays in force and the network stays enabled.
 */
#include "network/StationSettings.h"

#include "network/Topics.h"

#include <algorithm>
#include <charconv>

namespace rufana::network {

namespace {

std::string trimmed(std::string_view s)
{
    // Only spaces and tabs are trimmed.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) {
        // Lowers ASCII letters only, independent of the locale, so the bytes of UTF-8 text are
        // left unchanged.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return s;
}

bool knownScheme(const std::string& uri)
{
    const std::string l = lower(uri);
    for (std::string_view scheme : {"mqtt://", "mqtts://", "tcp://", "ssl://"}) {
        if (l.starts_with(scheme) && l.size() > scheme.size())
            return true;
    }
    return false;
}

} // namespace

StationNetworkSettings ReadStationNetwork(const PlatformIni& ini, std::string_view hostName)
{
    StationNetworkSettings s;
    s.broker = trimmed(ini.value("mqtt_broker"));
    // User and password are not trimmed, so blanks in them are kept.
    s.user = ini.value("mqtt_user");
    s.password = ini.value("mqtt_password");
    s.caFile = trimmed(ini.value("mqtt_ca"));
    s.station = trimmed(ini.value("mqtt_station"));
    // The host name is used only when mqtt_station is empty, and it goes through the same name
    // check below.
    if (s.station.empty())
        s.station = std::string(hostName);
    bool usable = true;

    if (!s.broker.empty() && !knownScheme(s.broker)) {
        s.problems.push_back("MQTT-Broker \"" + s.broker +
                             "\" ist keine Adresse der Form mqtt://Rechner:1883 oder "
                             "mqtts://Rechner:8883.");
        usable = false;
    }
    if (std::string problem = nameProblem(s.station); !problem.empty()) {
        s.problems.push_back("MQTT-Stationsname (mqtt_station): " + problem);
        usable = false;
    }

    const std::string receivers = trimmed(ini.value("mqtt_receivers"));
    // Exactly "*" after trimming selects every receiver. Anything else is a comma-separated list
    // in which empty entries are skipped and duplicates are kept once, e.g. " a, ,b,a " gives a
    // and b.
    if (receivers == "*") {
        s.allReceivers = true;
    } else {
        std::string_view rest = receivers;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string name = trimmed(rest.substr(0, comma));
            // Without a comma the whole rest was the last name, and the loop ends.
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
            if (name.empty())
                continue;
            if (std::string problem = nameProblem(name); !problem.empty()) {
                s.problems.push_back("MQTT-Empf\xC3\xA4nger (mqtt_receivers): " + problem);
                usable = false;
            } else if (std::find(s.receivers.begin(), s.receivers.end(), name) ==
                       s.receivers.end()) {
                s.receivers.push_back(name);
            }
        }
    }

    const std::string window = trimmed(ini.value("mqtt_duplicate_window_s"));
    if (!window.empty()) {
        int seconds = -1;
        const auto [end, error] =
            std::from_chars(window.data(), window.data() + window.size(), seconds);
        // from_chars must consume the whole text, so "5s" or "+5" is refused and the default of 3
        // seconds stays. "-5" parses but fails the range test.
        if (error != std::errc{} || end != window.data() + window.size() || seconds < 0 ||
            seconds > StationNetworkSettings::kMaxDuplicateWindowS) {
            s.problems.push_back("MQTT-Doppelfenster (mqtt_duplicate_window_s) \"" + window +
                                 "\" ist keine Zahl von 0 bis 60 Sekunden; es gelten 3 Sekunden.");
        } else {
            s.duplicateWindowS = seconds;
        }
    }

    // Compared without regard to case; empty or "off" leaves requests off without a problem.
    const std::string requests = lower(trimmed(ini.value("mqtt_requests")));
    if (requests == "on") {
        s.requests = true;
    } else if (!requests.empty() && requests != "off") {
        s.problems.push_back("MQTT-Fernauftr\xC3\xA4ge (mqtt_requests) \"" + requests +
                             "\" ist weder on noch off; sie bleiben aus.");
    }

    // A missing broker disables the network without a problem, while a bad broker disables it with
    // one.
    s.enabled = !s.broker.empty() && usable;
    return s;
}

} // namespace rufana::network
