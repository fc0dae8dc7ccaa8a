#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rufana::signal {

// The 7-bit German character set of FMS short texts. Texts are code page
// 1252 bytes. Sending maps the German letters onto the codes of the ASCII
// brackets, a carriage return onto 0x0C and drops "#"; receiving maps them
// back ("#" then stands for a line break).
//
//   sent     ä    ö    ü    ß    Ä    Ö    Ü    CR    #
//   code     7B   7C   7D   7E   5B   5C   5D   0C    (dropped)
//
// Every other character below 128 travels unchanged.

// The code a carriage return travels as.
inline constexpr char kFmsLineBreakCode = 0x0C;

struct Fms7BitResult
{
    std::optional<std::string> text; // one byte (below 128) per character sent
    std::string error;               // set when text is empty
};

// Converts a 1252 text for sending. A character of code 128 or more that is
// not one of the seven German letters has no 7-bit code; the text is then
// refused with a message naming the character and its position, rather than
// sending something else in its place.
Fms7BitResult toFms7Bit(std::string_view text1252);

// One received 7-bit character as a 1252 character: the brackets back to the
// German letters and "#" to a carriage return; everything else unchanged.
char fromFms7Bit(char code);

// `CharBits`: the character's low seven bits, least significant first, then
// an even-parity bit ("0" when the seven bits hold an even number of "1").
std::string CharBits(char c);

} // namespace rufana::signal
