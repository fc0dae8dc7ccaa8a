#pragma once

#include "wire/MessageLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace rufana::decoder {

// What the decoders find, one report per message, and the protocol lines that
// carry them to clients (wire/MessageLine.h). These are the sending end of
// the wire; the station reads the lines into evaluation's messages. Lines are
// built without their CR LF; the server adds it when it sends.

using wire::FiveToneKind;

struct FiveToneReport
{
    int channel = 0;
    std::string digits; // five digits, the repeat tone already resolved
    FiveToneKind kind = FiveToneKind::Unclear;
    std::string toneSet; // the set it was heard in, for the readable form

    bool operator==(const FiveToneReport&) const = default;
};

// An FMS telegram whose check bits were verified. The fields are numbered as
// clients of the protocol expect them: direction 0 towards the control centre
// ("L"), 1 towards the vehicle ("F"); tactical is the wire's tactical digit
// (wire::tacticalDigit), so TKI I, II, III, IV are 0, 2, 1, 3.
struct FmsReport
{
    int channel = 0;
    std::string identifier; // BOS, Land, Ort (2), Fahrzeug (4), upper-case hex
    int status = 0;         // 0-15, the index in the status or command list
    int stage = 0;          // the control nibble's stage bit: 1 for stage 2
    int direction = 0;
    int tactical = 0;
    std::optional<std::string> shortText; // only for a short text

    bool operator==(const FmsReport&) const = default;
};

struct PocsagReport
{
    int channel = 0;
    long ric = 0;     // 0 to 2097151
    int function = 0; // 0-3 (A-D)
    std::string text; // as the demodulator printed it; empty for a tone-only call
    int baud = 1200;  // 512, 1200 or 2400, for the readable form

    bool operator==(const PocsagReport&) const = default;
};

using DecodedMessage = std::variant<FiveToneReport, FmsReport, PocsagReport>;

int channelOf(const DecodedMessage& message);

// The protocol line, without CR LF.
std::string messageLine(std::int64_t unixTime, const DecodedMessage& message);

// The same message for people: what --print writes beside the line.
std::string readableText(const DecodedMessage& message);

} // namespace rufana::decoder
