/*
 * Reads the decoder service's configuration text into a DecoderConfig in a single pass over its
 * lines. The credential keys fill their fields directly, and channelN and channelN.name lines
 * update that channel's setup, starting from what is already known about it. The mqtt.* lines are
 * only collected during the pass and are checked together after the last line, so their order in
 * the file does not matter. Each line that is not understood adds a "line N: " message to errors,
 * and parsing carries on.
 */
#include "decoder/DecoderConfig.h"

#include "network/Topics.h"
#include "settings/TelnetIni.h"
#include "settings/Text.h"
#include "signal/ToneTable.h"

#include <sstream>

namespace rufana::decoder {

namespace {

// Only "channel" followed by exactly one digit below kMaxChannels qualifies: "channel3" gives 3,
// while "channel4" and "channel10" give none.
std::optional<int> channelNumber(std::string_view key)
{
    if (!key.starts_with("channel") || key.size() != 8)
        return std::nullopt;
    const char digit = key[7];
    if (digit < '0' || digit >= '0' + kMaxChannels)
        return std::nullopt;
    return digit - '0';
}

// Switches every decoder off first, so a line replaces the channel's defaults instead of adding to
// them, and "off" on its own leaves nothing on. Returns an empty string on success, otherwise the
// first problem; setup may then be partly changed.
std::string parseChannel(std::string_view value, ChannelSetup& setup)
{
    setup.toneSet = 0;
    setup.fms = setup.pocsag512 = setup.pocsag1200 = setup.pocsag2400 = false;
    std::istringstream words{std::string(value)};
    std::string word;
    while (words >> word) {
        if (word == "off")
            continue;
        if (word == "FMS") {
            setup.fms = true;
        } else if (word == "POCSAG512") {
            setup.pocsag512 = true;
        } else if (word == "POCSAG1200") {
            setup.pocsag1200 = true;
        } else if (word == "POCSAG2400") {
            setup.pocsag2400 = true;
        } else if (const std::optional<int> set = signal::ToneSetNumber(word);
                   set && *set != signal::kEigenToneSet) {
            // A second five-tone name is an error: "ZVEI1 ZVEI2" fails at the second word. A name
            // that maps to kEigenToneSet falls through and is reported as an unknown decoder.
            if (setup.toneSet != 0)
                return "only one five-tone set per channel";
            setup.toneSet = *set;
        } else {
            return "unknown decoder \"" + word + "\"";
        }
    }
    return {};
}

// The mqtt.* lines as written, each with the line it came from, checked
// together once the whole file is read.
struct MqttLines
{
    struct Value
    {
        std::string text;
        std::string where; // "line N: "
    };
    std::optional<Value> uri, user, password, ca, receiver, store;

    // A repeated key overwrites the earlier value along with its line prefix, so the last line
    // wins. A non-mqtt key gives null, and the parser then tries the channel keys.
    std::optional<Value>* find(std::string_view key)
    {
        if (key == "mqtt")
            return &uri;
        if (key == "mqtt.user")
            return &user;
        if (key == "mqtt.password")
            return &password;
        if (key == "mqtt.ca")
            return &ca;
        if (key == "mqtt.receiver")
            return &receiver;
        if (key == "mqtt.store")
            return &store;
        return nullptr;
    }

    // Without an mqtt line nothing is checked and the result is none, so leftover mqtt.* keys
    // raise no error. Any error added here makes the whole result none, yet every problem found is
    // still reported.
    std::optional<MqttSetup> setup(std::vector<std::string>& errors) const
    {
        if (!uri)
            return std::nullopt;
        const std::size_t before = errors.size();
        MqttSetup setup;
        setup.uri = uri->text;
        setup.tls = uri->text.starts_with("mqtts://");
        if (const std::string problem = brokerAddressProblem(uri->text); !problem.empty())
            errors.push_back(uri->where + problem);
        if (user)
            setup.user = user->text;
        if (password) {
            // An mqtt.user line with an empty value counts as no user here as well.
            if (setup.user.empty())
                errors.push_back(password->where + "mqtt.password without mqtt.user");
            setup.password = password->text;
        }
        if (ca) {
            // A CA beside a plain address would let the operator believe the
            // connection were checked and encrypted.
            if (!setup.tls)
                errors.push_back(ca->where + "mqtt.ca needs an mqtts:// address in mqtt");
            else if (ca->text.empty())
                errors.push_back(ca->where + "mqtt.ca is empty");
            setup.caFile = ca->text;
        }
        if (receiver) {
            if (const std::string problem = network::nameProblem(receiver->text); !problem.empty())
                errors.push_back(receiver->where + "mqtt.receiver: " + problem);
            setup.receiver = receiver->text;
        }
        if (store) {
            if (store->text.empty())
                errors.push_back(store->where + "mqtt.store is empty");
            setup.storeDir = store->text;
        }
        if (errors.size() != before)
            return std::nullopt;
        return setup;
    }
};

} // namespace

std::string brokerAddressProblem(std::string_view uri)
{
    constexpr std::string_view kWanted =
        "mqtt wants mqtt://HOST:PORT or mqtts://HOST:PORT, such as mqtts://broker:8883";
    std::string_view rest;
    if (uri.starts_with("mqtt://"))
        rest = uri.substr(7);
    else if (uri.starts_with("mqtts://"))
        rest = uri.substr(8);
    else
        return std::string(kWanted);
    // An '@' anywhere after the scheme is rejected, even one that is not a login.
    if (rest.find('@') != std::string_view::npos)
        return "the login belongs into mqtt.user and mqtt.password, not into the address in "
               "mqtt";
    std::string_view host = rest;
    std::string_view port;
    if (rest.starts_with('[')) {
        const std::size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return std::string(kWanted);
        host = rest.substr(0, close + 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && !after.starts_with(':'))
            return std::string(kWanted);
        if (!after.empty())
            port = after.substr(1);
    } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty())
            return std::string(kWanted);
    }
    if (host.empty() || host == "[]")
        return std::string(kWanted);
    const bool bracketed = host.starts_with('[');
    for (const char c : host) {
        if (c == '/' || c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' ||
            (c == ':' && !bracketed))
            return std::string(kWanted);
    }
    if (!port.empty()) {
        // Allowing at most five digits keeps the std::stoi call within int range; "99999" passes
        // this test and then fails the range check below.
        if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
            return std::string(kWanted);
        const int number = std::stoi(std::string(port));
        if (number < 1 || number > 65535)
            return "the port in mqtt must be 1 to 65535";
    }
    return {};
}

// For example, toneSet 2 with FMS and POCSAG1200 on and the other rates off gives 1|2|8 = 11.
unsigned ChannelSetup::kinds() const
{
    return (toneSet != 0 ? 1U : 0U) | (fms ? 2U : 0U) | (pocsag512 ? 4U : 0U) |
           (pocsag1200 ? 8U : 0U) | (pocsag2400 ? 16U : 0U);
}

std::vector<int> ChannelSetup::pocsagBauds() const
{
    std::vector<int> bauds;
    if (pocsag512)
        bauds.push_back(512);
    if (pocsag1200)
        bauds.push_back(1200);
    if (pocsag2400)
        bauds.push_back(2400);
    return bauds;
}

// An unnamed channel that is not in the map gets the default decoders and the name "Kanal N", e.g.
// "Kanal 2".
ChannelSetup DecoderConfig::channel(int number) const
{
    const auto it = channels.find(number);
    if (it != channels.end())
        return it->second;
    ChannelSetup setup;
    setup.name = "Kanal " + std::to_string(number);
    return setup;
}

DecoderConfig parseDecoderConfig(std::string_view text)
{
    DecoderConfig config;
    MqttLines mqtt;
    const std::vector<std::string> lines = splitLines(text, 10000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trim(lines[i]);
        // Line numbers start at 1, matching what an editor shows.
        const std::string where = "line " + std::to_string(i + 1) + ": ";
        // Only lines whose first character after trimming is '#' are comments; a '#' after a value
        // stays part of that value.
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            config.errors.push_back(where + "no \"=\"");
            continue;
        }
        const std::string key = trim(std::string_view(line).substr(0, eq));
        const std::string value = trim(std::string_view(line).substr(eq + 1));
        if (key == "user") {
            config.user = value;
        } else if (key == "password") {
            config.password = value;
        } else if (key == "telnet-ini") {
            config.telnetIni = value;
        } else if (std::optional<MqttLines::Value>* slot = mqtt.find(key)) {
            *slot = MqttLines::Value{value, where};
        } else if (const std::optional<int> ch = channelNumber(key)) {
            // Starting from the channel's current setup keeps a name set by an earlier .name line.
            // A line that fails leaves the stored channel unchanged.
            ChannelSetup setup = config.channel(*ch);
            const std::string error = parseChannel(value, setup);
            if (!error.empty())
                config.errors.push_back(where + error);
            else
                config.channels[*ch] = setup;
        } else if (key.ends_with(".name") && channelNumber(key.substr(0, key.size() - 5))) {
            // A name line alone also adds the channel to channels, with its default decoders.
            const int ch = *channelNumber(key.substr(0, key.size() - 5));
            ChannelSetup setup = config.channel(ch);
            setup.name = value;
            config.channels[ch] = setup;
        } else {
            // The value is not repeated: it may be a password in the wrong key.
            config.errors.push_back(where + "unknown key \"" + key + "\"");
        }
    }
    // Errors from the mqtt lines come after all the line-by-line errors.
    config.mqtt = mqtt.setup(config.errors);
    return config;
}

// Without bytes, the default-constructed ConnectionSettings provide the user and password. Both
// are trimmed in either case.
Credentials credentialsFromTelnetIni(std::optional<std::string_view> bytes)
{
    ConnectionSettings settings;
    if (bytes)
        settings = parseTelnetIni(*bytes).settings;
    return Credentials{trim(settings.user), trim(settings.password)};
}

} // namespace rufana::decoder
