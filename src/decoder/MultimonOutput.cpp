/*
 * Reads multimon-ng output lines as the service's messages. parseMultimonLine trims the line end
 * and passes the line on by its prefix: FMS hex goes through fmsFromHex, which reorders the digits
 * into a bit text for fmsFromBits, and POCSAG lines go to parsePocsag. Small cursor helpers move a
 * string_view forward past blanks, numbers and fixed prefixes. fmsBitsOf builds the same kind of
 * bit text from nibble values.
 */
#include "decoder/MultimonOutput.h"

#include "decoder/FmsDemodulator.h"
#include "settings/Hex.h"
#include "signal/FmsTelegram.h"

#include <charconv>

namespace rufana::decoder {

namespace {

// Twelve digits carry the 48 received bits.
constexpr int kFmsHexDigits = 12;
// 2^21 - 1: the 18 address bits plus the 3 frame bits.
constexpr long kMaxRic = 2097151;

std::string_view skipBlanks(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// A decimal number at the front of s; s is moved past it.
std::optional<long> takeNumber(std::string_view& s)
{
    s = skipBlanks(s);
    long value = 0;
    // from_chars takes neither a '+' nor blanks; no digits, or a value too large for long, gives
    // nullopt.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end == s.data())
        return std::nullopt;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return value;
}

// Blanks are skipped even when the prefix is missing, so the alternatives tried at the text prefix
// each start at the same point.
bool takePrefix(std::string_view& s, std::string_view prefix)
{
    s = skipBlanks(s);
    if (!s.starts_with(prefix))
        return false;
    s.remove_prefix(prefix.size());
    return true;
}

std::optional<DecodedMessage> parsePocsag(std::string_view line, int channel)
{
    int baud = 0;
    // For example, "POCSAG1200: Address: 123" sets baud to 1200 and leaves " Address: 123".
    for (const int rate : {512, 1200, 2400}) {
        const std::string prefix = "POCSAG" + std::to_string(rate) + ":";
        if (line.starts_with(prefix)) {
            baud = rate;
            line.remove_prefix(prefix.size());
        }
    }
    if (baud == 0 || !takePrefix(line, "Address:"))
        return std::nullopt;
    const std::optional<long> ric = takeNumber(line);
    if (!ric || *ric < 0 || *ric > kMaxRic || !takePrefix(line, "Function:"))
        return std::nullopt;
    const std::optional<long> function = takeNumber(line);
    if (!function || *function < 0 || *function > 3)
        return std::nullopt;
    PocsagReport message{channel, *ric, static_cast<int>(*function), {}, baud};
    line = skipBlanks(line);
    // Nothing after the function means a tone-only call, and the text stays empty.
    if (!line.empty()) {
        if (!takePrefix(line, "Alpha:") && !takePrefix(line, "Numeric:") &&
            !takePrefix(line, "Skyper:"))
            return std::nullopt;
        line = skipBlanks(line);
        std::string text(line);
        // multimon-ng shows the zero bits that fill the last code word as
        // <NUL>; they are not part of the message.
        static constexpr std::string_view kNul = "<NUL>";
        // Repeated fill is removed, so "Hallo<NUL><NUL>" becomes "Hallo".
        while (text.size() >= kNul.size() && text.ends_with(kNul))
            text.resize(text.size() - kNul.size());
        message.text = std::move(text);
    }
    return message;
}

} // namespace

std::string fmsBitsOf(const std::vector<int>& nibbles)
{
    std::string data;
    // Each value is masked to 0-15, so 17 is taken as 1.
    for (const int value : nibbles)
        data += signal::NibbleBits(value & 0x0F);
    return data + signal::fmsCheckBits(data);
}

std::optional<FmsReport> fmsFromHex(std::string_view hex, int channel)
{
    if (hex.size() != kFmsHexDigits)
        return std::nullopt;
    // Printed from the last received nibble to the first.
    std::string bits;
    // The last digit is read first and each digit's bits are taken least significant first: 'd'
    // (13) adds "1011".
    for (int i = kFmsHexDigits - 1; i >= 0; --i) {
        const int value = hexDigitValue(hex[static_cast<std::size_t>(i)]);
        if (value < 0)
            return std::nullopt;
        for (int bit = 0; bit < 4; ++bit)
            bits.push_back((value >> bit) & 1 ? '1' : '0');
    }
    return fmsFromBits(bits, channel);
}

std::optional<DecodedMessage> parseMultimonLine(std::string_view line, int channel)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    if (line.starts_with("FMS: ")) {
        std::string_view rest = line.substr(5);
        // On a short line the hex part is shorter and the rest is empty, so the exact comparison
        // below refuses it; any added remark also fails that comparison.
        const std::string_view hex = rest.substr(0, kFmsHexDigits);
        rest.remove_prefix(hex.size());
        if (rest != " CRC correct")
            return std::nullopt;
        if (std::optional<FmsReport> fms = fmsFromHex(hex, channel))
            return *fms;
        return std::nullopt;
    }
    if (line.starts_with("POCSAG"))
        return parsePocsag(line, channel);
    return std::nullopt;
}

} // namespace rufana::decoder
