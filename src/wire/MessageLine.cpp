/*
 * Formats the three message lines field by field, padding numbers to the widths of the field table
 * and writing texts as capital hex.
 */
#include "wire/MessageLine.h"

#include "settings/Hex.h"
#include "wire/Codes.h"

#include <cstdio>

namespace rufana::wire {

namespace {

std::string number(long long value, int width = 0)
{
    char text[32];
    // A width of 0 pads nothing; with width 10, the time 12345 becomes "0000012345".
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

std::string head(std::string_view code, std::int64_t unixTime, int channel)
{
    return std::string(code) + ":" + number(unixTime, static_cast<int>(kTimeField.length)) + ":" +
           number(channel) + ":";
}

// Swaps the two bits of a value 0-3.
int swappedBits(int value)
{
    return ((value & 1) << 1) | ((value >> 1) & 1);
}

} // namespace

int tacticalDigit(int tki)
{
    // TKI 2 gives (2-1)&3 = 1, swapped to 2; tkiOfTacticalDigit(2) swaps that back to 1 and adds
    // 1, giving 2 again.
    return swappedBits((tki - 1) & 3);
}

int tkiOfTacticalDigit(int digit)
{
    return swappedBits(digit & 3) + 1;
}

std::string fiveToneLine(std::int64_t unixTime, int channel, std::string_view digits,
                         FiveToneKind kind)
{
    return head(kFiveTone, unixTime, channel) + std::string(digits) + ":" +
           number(static_cast<int>(kind)) + ":";
}

std::string fmsLine(std::int64_t unixTime, int channel, const FmsFields& fields)
{
    // Each value is masked to its field, so a stage of 2 is written as 0 and cannot widen the
    // line.
    std::string line = head(kFms, unixTime, channel) + fields.identifier + ":" +
                       hexDigit(fields.status) + ":" + number(fields.stage & 1) + ":" +
                       number(fields.direction & 1) + ":" + number(fields.tactical & 3);
    if (fields.shortText)
        line += ":" + upperHex(*fields.shortText);
    return line;
}

std::string pocsagLine(std::int64_t unixTime, int channel, long ric, int function,
                       std::string_view text)
{
    // RIC 12345 is written as "0012345", and function 6 is masked to 2.
    return head(kPocsag, unixTime, channel) +
           number(ric, static_cast<int>(kPocsagAddressField.length)) + ":" + number(function & 3) +
           ":" + upperHex(text);
}

} // namespace rufana::wire
