#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rufana::wire {

// The message lines of the decoder-service protocol. Positions are 1-based
// byte positions, as both ends count them; every field follows a colon.
//
//   300:TTTTTTTTTT:C:NNNNN:K:HEX...              five-tone
//   310:TTTTTTTTTT:C:IIIIIIII:S:B:D:T[:HEX...]   FMS
//   320:TTTTTTTTTT:C:AAAAAAA:F:[HEX...]          POCSAG
//
//   T  the moment of decoding, unix time in whole seconds, ten digits
//      (until 2286)
//   C  channel 0-5 (6 and 7 are the serial box's receivers, never sent)
//   five-tone: N the five digits (the repeat tone resolved; the extra tones
//      of a set as capitals), K the follow-up (FiveToneKind), then the
//      service's own text in hex, empty as this service sends it
//   FMS: I the identifier in capital hex (BOS, Land, Ort 2, Fahrzeug 4),
//      S status 0-F, B stage (1 for stage 2), D direction (0 towards the
//      control centre "L", 1 towards the vehicle "F"), T the tactical digit
//      (tacticalDigit), then the short text in capital hex; without a text
//      the line ends after T
//   POCSAG: A the address (RIC) in seven digits, F function 0-3 (A-D), then
//      the text in capital hex, empty for a tone-only call
//
// Lines are built here without their CR LF; the sender adds it.

struct Field
{
    std::size_t position = 0; // of the first byte
    std::size_t length = 0;

    // The colon in front of the field.
    constexpr std::size_t colon() const { return position - 1; }
    constexpr std::size_t last() const { return position + length - 1; }
};

inline constexpr Field kTimeField{5, 10};
inline constexpr Field kChannelField{16, 1};

inline constexpr Field kFiveToneCodeField{18, 5};
inline constexpr Field kFiveToneKindField{24, 1};
inline constexpr std::size_t kFiveToneTextPosition = 26;

inline constexpr Field kFmsIdentifierField{18, 8};
inline constexpr Field kFmsStatusField{27, 1};
inline constexpr Field kFmsStageField{29, 1};
inline constexpr Field kFmsDirectionField{31, 1};
inline constexpr Field kFmsTacticalField{33, 1};
inline constexpr std::size_t kFmsTextPosition = 35;

inline constexpr Field kPocsagAddressField{18, 7};
inline constexpr Field kPocsagFunctionField{26, 1};
inline constexpr std::size_t kPocsagTextPosition = 28;

// The highest channel a service line may name.
inline constexpr int kMaxServiceChannel = 5;

// The follow-up that tells what a five-tone call was for (field K).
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

// The tactical digit carries the two TKI bits of the control nibble in the
// order they were sent, first bit high, so TKI I, II, III, IV travel as
// 0, 2, 1, 3. `tki` is 1-4; the digit is 0-3.
int tacticalDigit(int tki);
int tkiOfTacticalDigit(int digit);

std::string fiveToneLine(std::int64_t unixTime, int channel, std::string_view digits,
                         FiveToneKind kind);

struct FmsFields
{
    std::string identifier;               // eight capital hex digits
    int status = 0;                       // 0-15
    int stage = 0;                        // 0 or 1
    int direction = 0;                    // 0 "L", 1 "F"
    int tactical = 0;                     // the tactical digit 0-3 (tacticalDigit)
    std::optional<std::string> shortText; // only for a short text, as bytes
};
std::string fmsLine(std::int64_t unixTime, int channel, const FmsFields& fields);

// `text` as the demodulator printed it; empty for a tone-only call.
std::string pocsagLine(std::int64_t unixTime, int channel, long ric, int function,
                       std::string_view text);

} // namespace rufana::wire
