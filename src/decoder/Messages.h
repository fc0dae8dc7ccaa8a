#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace rufana::decoder {

// What the decoders find, one value per message, and the protocol lines that
// carry them to clients. Lines are built without their CR LF; the server adds
// it when it sends.
//
//   300:<unix time>:<channel>:<5 digits>:<kind>:<hex text>
//   310:<unix time>:<channel>:<identifier 8>:<status>:<stage>:<direction>:<tactical>[:<hex text>]
//   320:<unix time>:<channel>:<RIC 7 digits>:<function 0-3>:<hex text>
//
// Hex texts are upper case, two digits per byte. The unix time is the moment
// of decoding in whole seconds (ten digits until 2286).

// The follow-up that tells what a five-tone call was for.
enum class FiveToneKind
{
    Unclear = 0,       // no follow-up, or the next call came at once
    WakeTone = 1,      // 2600 Hz after a pause of 0.5 to 0.65 s
    SirenFire = 2,     // 675 + 1240 Hz
    SirenTest = 3,     // 675 + 1860 Hz
    SirenCivil = 4,    // 675 + 825 Hz
    SirenWarning = 5,  // 675 + 2280 Hz, civil-defence warning
    SirenAllClear = 6, // 675 + 1010 Hz, civil-defence all-clear
};

struct FiveToneMessage
{
    int channel = 0;
    std::string digits; // five digits, the repeat tone already resolved
    FiveToneKind kind = FiveToneKind::Unclear;
    std::string toneSet; // the set it was heard in, for the readable form

    bool operator==(const FiveToneMessage&) const = default;
};

// An FMS telegram whose check bits were verified. The fields are numbered as
// clients of the protocol expect them: direction 0 towards the control centre
// ("L"), 1 towards the vehicle ("F"); tactical is the two TKI bits read in
// sending order, so TKI I, II, III, IV travel as 0, 2, 1, 3 (the evaluator's
// display table turns them back into the numerals).
struct FmsMessage
{
    int channel = 0;
    std::string identifier; // BOS, Land, Ort (2), Fahrzeug (4), upper-case hex
    int status = 0;         // 0-15, the index in the status or command list
    int stage = 0;          // the control nibble's stage bit: 1 for stage 2
    int direction = 0;
    int tactical = 0;
    std::optional<std::string> shortText; // only for a short text

    bool operator==(const FmsMessage&) const = default;
};

struct PocsagMessage
{
    int channel = 0;
    long ric = 0;     // 0 to 2097151
    int function = 0; // 0-3 (A-D)
    std::string text; // as the demodulator printed it; empty for a tone-only call
    int baud = 1200;  // 512, 1200 or 2400, for the readable form

    bool operator==(const PocsagMessage&) const = default;
};

using DecodedMessage = std::variant<FiveToneMessage, FmsMessage, PocsagMessage>;

int channelOf(const DecodedMessage& message);

// The protocol line, without CR LF.
std::string messageLine(std::int64_t unixTime, const DecodedMessage& message);

// The same message for people: what --print writes beside the line.
std::string readableText(const DecodedMessage& message);

} // namespace rufana::decoder
