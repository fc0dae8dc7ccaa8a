#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rufana::decoder {

// The code words of POCSAG. Every word is 32 bits, sent most significant bit
// first: a flag (0 address, 1 message), 20 data bits, the 10 check bits of
// the BCH(31,21) code with generator x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1,
// and an even parity bit over all 32.
//
//   address word: 0, the RIC's upper 18 bits, the function (2 bits), check, parity
//                 (the RIC's lower 3 bits are the frame the word is sent in)
//   message word: 1, 20 bits of text, check, parity
//   sync word 0x7CD215D8 starts each batch of 16 words, idle word 0x7A89C197
//   fills frames with nothing to say and ends a message.

inline constexpr std::uint32_t kPocsagSync = 0x7CD215D8;
inline constexpr std::uint32_t kPocsagIdle = 0x7A89C197;

struct PocsagWord
{
    std::uint32_t word = 0; // the code word as sent
    int flipped = 0;        // bits corrected, 0 to 2 (the parity bit counts)
};

// The code word a received word was sent as, when at most two of its 32 bits
// are wrong. The ten check bits give a syndrome that names every pattern of
// one or two wrong bits among the first 31 (the code's distance is 5); the
// parity bit then tells a third wrong bit, which is never "corrected": a word
// with three wrong bits is refused, not read as another word.
std::optional<PocsagWord> correctPocsagWord(std::uint32_t received);

// How sure the receiver was of each bit (bit 0 the last one sent): the log of
// how much likelier the bit it decided is than the other one.
using PocsagReliability = std::array<float, 32>;

// As above, but a correction is refused unless the corrected word is clearly
// the likeliest: every other code word near the received bits (the idle word,
// and those reached by turning some of the eight least sure bits before
// correcting) must be at least e^6 (400) times less likely. Where noise made four
// or more bits wrong, the syndrome often names two sure bits that were right,
// and the word sent (an idle word, say) lies among the unsure ones; such a
// word is refused, not read as an address. On a clean signal the bits that
// are wrong were turned as surely as the rest, and no other code word comes
// near: the correction stands.
std::optional<PocsagWord> correctPocsagWord(std::uint32_t received,
                                            const PocsagReliability& reliability);

// The text of a message from its message words' 20 data bits (first bit sent
// as the most significant), in the form the station has always received:
// function 0 is a numeric message (4-bit characters "0123456789.U -][",
// first bit least significant), functions 1-3 alphanumeric (7-bit characters,
// first bit least significant, bits left over at the end dropped), with
// control characters spelled "<NUL>", "<ETX>", ..., "<DEL>". Blanks at both
// ends and the "<NUL>" fill of the last word are dropped.
std::string pocsagText(const std::vector<std::uint32_t>& chunks, int function);

} // namespace rufana::decoder
