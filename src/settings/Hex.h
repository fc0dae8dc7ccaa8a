#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rufana {

// Hexadecimal text, two digits per byte, high digit first: the FMS fields,
// the decoder service's texts and credentials, and byte codes in messages
// all write and read it through these helpers.

inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

// The capital digit of the low four bits of `value`.
char hexDigit(int value);
bool isHexDigit(char c);
// 0-15 for a digit of either case, -1 for anything else.
int hexDigitValue(char c);
// A small digit "a"-"f" as its capital; every other character unchanged.
char upperHexDigit(char c);

// Two digits per byte, capitals or small letters.
std::string upperHex(std::string_view bytes);
std::string lowerHex(std::string_view bytes);
// The two capital digits of one byte code ("0A").
std::string byteHex(unsigned char code);
// A character as the operator can read it in a message (which is UTF-8),
// also when it is a control byte or a byte of the station's own code page:
// "\"x\"" or "Code 0x0A".
std::string quotedCharacter(char c);

// Strict reading of what a peer sends: an even number of digits in either
// case. Anything else gives nothing, so a malformed field can never turn into
// a different valid one.
std::optional<std::string> decodeHex(std::string_view hex);

// Lenient reading of a received message text, as the station has always read
// it: pairs of digits, small letters folded, a character that is no digit
// counts as 0, and an odd last digit stands alone as the high digit.
std::string HexDecode(std::string_view hex);

} // namespace rufana
