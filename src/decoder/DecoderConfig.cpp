#include "decoder/DecoderConfig.h"

#include "settings/TelnetIni.h"
#include "settings/Text.h"
#include "signal/ToneTable.h"

#include <sstream>

namespace rufana::decoder {

namespace {

std::optional<int> channelNumber(std::string_view key)
{
    if (!key.starts_with("channel") || key.size() != 8)
        return std::nullopt;
    const char digit = key[7];
    if (digit < '0' || digit >= '0' + kMaxChannels)
        return std::nullopt;
    return digit - '0';
}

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
            if (setup.toneSet != 0)
                return "only one five-tone set per channel";
            setup.toneSet = *set;
        } else {
            return "unknown decoder \"" + word + "\"";
        }
    }
    return {};
}

} // namespace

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
    const std::vector<std::string> lines = splitLines(text, 10000);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = trim(lines[i]);
        const std::string where = "line " + std::to_string(i + 1) + ": ";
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
        } else if (const std::optional<int> ch = channelNumber(key)) {
            ChannelSetup setup = config.channel(*ch);
            const std::string error = parseChannel(value, setup);
            if (!error.empty())
                config.errors.push_back(where + error);
            else
                config.channels[*ch] = setup;
        } else if (key.ends_with(".name") && channelNumber(key.substr(0, key.size() - 5))) {
            const int ch = *channelNumber(key.substr(0, key.size() - 5));
            ChannelSetup setup = config.channel(ch);
            setup.name = value;
            config.channels[ch] = setup;
        } else {
            // The value is not repeated: it may be a password in the wrong key.
            config.errors.push_back(where + "unknown key \"" + key + "\"");
        }
    }
    return config;
}

Credentials credentialsFromTelnetIni(std::optional<std::string_view> bytes)
{
    ConnectionSettings settings;
    if (bytes)
        settings = parseTelnetIni(*bytes).settings;
    return Credentials{trim(settings.user), trim(settings.password)};
}

} // namespace rufana::decoder
