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
//   mqtt = mqtts://broker:8883       publish every decoded message to the
//                                    alarm network as well (mqtt://host:1883
//                                    or mqtts://host:8883; the port may be
//                                    left out). No line: no network.
//   mqtt.user = receiver-nord        the broker login; the address itself
//   mqtt.password = ...              never carries one
//   mqtt.ca = /etc/rufana/ca.crt     the CA that signed the broker's
//                                    certificate (mqtts only; without it the
//                                    system's CAs)
//   mqtt.receiver = Empfang-Nord     the receiver's name in the topics;
//                                    default the host name
//   mqtt.store = /var/lib/rufana/mqtt
//                                    the client's file store and the message
//                                    sequence; default "mqtt-store" beside
//                                    this file
//
// The mqtt.* keys without an mqtt line are kept but unused, so commenting out
// the address switches the network off.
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

// The alarm network, as far as the file says it; the defaults that need the
// machine (host name, the file's directory) are filled in by the service.
struct MqttSetup
{
    std::string uri;  // mqtt://host[:port] or mqtts://host[:port], checked
    bool tls = false; // mqtts
    std::string user; // empty: no login
    std::optional<std::string> password;
    std::optional<std::string> caFile;
    std::optional<std::string> receiver; // checked as a topic level
    std::optional<std::string> storeDir;
};

struct DecoderConfig
{
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::optional<std::string> telnetIni;
    std::map<int, ChannelSetup> channels; // only the channels the file names
    std::optional<MqttSetup> mqtt;        // set when the file has an mqtt line
    std::vector<std::string> errors;      // "line N: ..." for every line not understood

    // The channel's settings: the file's, or the defaults.
    ChannelSetup channel(int number) const;
};

DecoderConfig parseDecoderConfig(std::string_view text);

// Empty when `uri` is a broker address the service can use; otherwise why not.
// The address is not repeated: a login written into it would be.
std::string brokerAddressProblem(std::string_view uri);

// Credentials from a telnet.ini's bytes: its user and password as the
// station reads and sends them. Missing bytes mean the station's defaults.
Credentials credentialsFromTelnetIni(std::optional<std::string_view> bytes);

} // namespace rufana::decoder
