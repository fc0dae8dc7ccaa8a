#pragma once

#include <string_view>

namespace rufana::wire {

// The codes of the decoder service's TCP text protocol. Every line is 1252
// bytes ended by CR LF (a bare LF or CR is accepted too); a command or answer
// is the first three characters of its line.
//
// Client to service:
//   "210"                              open the session: the information block
//   "220:<hex user>:<hex password>:<token>"   login, hex in capitals
//   "202"                              connection test
//   "203"                              the channel list
//   "299"                              goodbye
//
// Service to client:
//   "100;<name> <version> READY"       greeting on connect
//   "100"                              positive answer
//   "101:nnn"                          negative answer (codes below)
//   "111:n:..."                        information block (lines below)
//   "103:<channel>:<hex name>:<bitmask>"   one channel of the list
//   "199"                              goodbye, then the service closes
//   "300:..." "310:..." "320:..."      messages (MessageLine.h)

inline constexpr std::string_view kOpenSession = "210";
inline constexpr std::string_view kLogin = "220";
inline constexpr std::string_view kConnectionTest = "202";
inline constexpr std::string_view kChannelList = "203";
inline constexpr std::string_view kGoodbye = "299";

inline constexpr std::string_view kOk = "100";
inline constexpr std::string_view kRefused = "101";
inline constexpr std::string_view kNotLoggedIn = "101:001";
inline constexpr std::string_view kWrongCredentials = "101:003";
inline constexpr std::string_view kUnknownCommand = "101:004";
inline constexpr std::string_view kTooFewArguments = "101:004;TOO FEW ARGUMENTS";
inline constexpr std::string_view kWrongToken = "101:008";
inline constexpr std::string_view kChannelLine = "103";
inline constexpr std::string_view kInfo = "111";
inline constexpr std::string_view kClosing = "199";

// The information block, the answer to "210": the service's name and system
// in hex (small letters), its protocol version, the login token, and the end.
inline constexpr std::string_view kInfoName = "111:1:";
inline constexpr std::string_view kInfoSystem = "111:2:";
inline constexpr std::string_view kInfoVersion = "111:3:";
inline constexpr std::string_view kInfoToken = "111:4:";
inline constexpr std::string_view kInfoOptions = "111:5:";
inline constexpr std::string_view kInfoEnd = "111:0";
// The only token a login may carry ("101:008" otherwise).
inline constexpr std::string_view kLoginToken = "0004";

inline constexpr std::string_view kFiveTone = "300";
inline constexpr std::string_view kFms = "310";
inline constexpr std::string_view kPocsag = "320";

enum class LineKind
{
    Ok,       // "100"
    Refused,  // "101"
    Info,     // "111"
    FiveTone, // "300"
    Fms,      // "310"
    Pocsag,   // "320:"
    Other,
};

// By the first three characters ("320:" by four), as the station always has:
// "1001" is an Ok line.
LineKind classifyLine(std::string_view line);

} // namespace rufana::wire
