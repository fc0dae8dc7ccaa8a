#pragma once

#include "signal/Synthesis.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::signal {

// FMS short texts ("Kurztext") sent through the sound card: one continuous
// FMS transmission of a header telegram with the vehicle address and N text
// blocks with the characters.
//
// Header (68 bits): preamble, sync word, `NibbleBits` of address positions
// 1-8, "01010111", 7 check bits, "0".
// Block 1 (48 bits): "0", N as 7 bits least significant first, `CharBits`
// of characters 1-3, "01010111", 7 check bits, "0".
// Block k = 2..N (48 bits): `CharBits` of the group's 4 characters,
// "01010111" ("11010111" for block N), 7 check bits, "0".
// Check bits are those of the FMS telegram, over the block's first 40 bits.

inline constexpr std::size_t kShortTextMinChars = 4;
// Carriage returns do not count against this limit.
inline constexpr std::size_t kShortTextMaxChars = 99;
inline constexpr int kShortTextMaxBlocks = 127; // the count travels in 7 bits
inline constexpr std::string_view kShortTextTrailer = "01010111";
inline constexpr std::string_view kShortTextLastTrailer = "11010111";

// `BlockCount` for a converted text of the given length: length / 7 + 7
// (fraction dropped), raised where that is too few for every character to
// travel (block 1 carries 3 characters, every further block 4). The plain
// formula holds only 27 + 4 x (length / 7) characters and would silently cut
// the end of texts of 60-62 and of 64 or more characters; texts that fit it
// get exactly its count, so their transmission is unchanged.
int shortTextBlockCount(std::size_t length);

// `TextBlocks`: group 1 = characters 1-3; group k >= 2 = the 4 characters
// from position 4 x (k - 1) (1-based), padded with blanks. A group that
// starts beyond the end of the text is three blanks and a character of code
// 0, as receivers know it.
std::vector<std::string> shortTextGroups(std::string_view shortText, int blockCount);

struct ShortTextCoding
{
    std::string ShortText; // the converted text, 7-bit codes
    int BlockCount = 0;
    std::vector<std::string> TextBlocks; // BlockCount groups
    std::vector<std::string> BitBlocks;  // 0 = header telegram, 1..BlockCount = text blocks
};

struct ShortTextResult
{
    std::optional<ShortTextCoding> coding;
    std::string error; // one line; set when coding is empty
};

// Codes a short text for the given eight-character address (BOS, Land, Ort,
// Fahrzeug). text1252 is what the operator typed, as 1252 bytes: at least 4
// characters, at most 99 besides carriage returns, and only characters the
// 7-bit set can carry. Anything else is refused with a message.
ShortTextResult codeShortText(std::string_view address, std::string_view text1252);

// The bit blocks joined in sending order.
std::string shortTextBits(const ShortTextCoding& coding);

// The whole transmission as one continuous modulation (the modulator state
// carries over from block to block) in stereo sample bytes, returned as by
// renderFmsBits.
std::string renderShortText(SynthesisState& state, const ShortTextCoding& coding);

} // namespace rufana::signal
