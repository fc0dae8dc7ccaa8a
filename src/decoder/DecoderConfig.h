#pragma once

#include "decoder/ServerSession.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::decoder {

// The configuration file of rufana-decoder: UTF-8 text, one "key = value" per
// line, "#" starts a comment line. Credentials live here (or in the station's
// telnet.ini that the file names) and never on the command line, where every
// user of the machine could read them.
//
//   user = User                      the login the service accepts
//   password = Ljvocluk
//   telnet-ini = /path/INIsound/telnet.ini
//                                    or: take user and password from the
//                                    station's connection file (re-read at
//                                    every login; a missing file means the
//                                    station's defaults, as the station
//                                    itself then uses them)
//   channel0 = ZVEI1 FMS POCSAG512 POCSAG1200 POCSAG2400
//                                    what channel 0 decodes: at most one of
//                                    ZVEI1 ZVEI2 ZVEI3 CCIR EEA, and any of
//                                    FMS POCSAG512 POCSAG1200 POCSAG2400;
//                                    "off" for nothing
//   channel0.name = Funk links       the name "203" reports
//
// Channels 0 and 1 are the left and right input channels (2 and 3 a second
// card). Without a line a channel decodes ZVEI1, FMS and POCSAG 512/1200/2400.

struct ChannelSetup
{
    int toneSet = 1; // 1-5 (ZVEI1 ... EEA), 0 for no five-tone
    bool fms = true;
    bool pocsag512 = true;
    bool pocsag1200 = true;
    bool pocsag2400 = true;
    std::string name;

    bool any() const { return toneSet != 0 || fms || pocsag512 || pocsag1200 || pocsag2400; }
    // The "103" bitmask: 1 five-tone, 2 FMS, 4 POCSAG 512, 8 POCSAG 1200,
    // 16 POCSAG 2400.
    unsigned kinds() const;
    // The POCSAG bit rates this channel listens for, lowest first.
    std::vector<int> pocsagBauds() const;
};

inline constexpr int kMaxChannels = 4;

struct DecoderConfig
{
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> telnetIni;
    std::map<int, ChannelSetup> channels; // only the channels the file names
    std::vector<std::string> errors;      // "line N: ..." for every line not understood

    // The channel's settings: the file's, or the defaults.
    ChannelSetup channel(int number) const;
};

DecoderConfig parseDecoderConfig(std::string_view text);

// Credentials from a telnet.ini's bytes: its user and password as the
// station reads and sends them. Missing bytes mean the station's defaults.
Credentials credentialsFromTelnetIni(std::optional<std::string_view> bytes);

} // namespace rufana::decoder
