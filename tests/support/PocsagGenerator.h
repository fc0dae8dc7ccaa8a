#pragma once

#include <string>
#include <vector>

namespace rufana::test {

// POCSAG for tests: the code words of one message and their NRZ baseband
// samples, as a receiver's discriminator delivers them (a "1" is the lower
// level). Alphanumeric texts are 7-bit characters, least significant bit
// first; numeric texts use the BCD digits 0-9, blank, "-", "U", "[" and "]".
enum class PocsagText
{
    ToneOnly,
    Numeric,
    Alpha,
};

// Preamble, and batches of the synchronisation word and 16 code words
// (address in its frame, message words, idle words), as bits, first bit first.
std::vector<int> pocsagBits(long ric, int function, PocsagText kind, const std::string& text);

// 16-bit mono samples at `rate` for `baud` (512, 1200, 2400), with 0.3 s of
// silence before and 0.5 s after.
std::vector<float> pocsagSamples(const std::vector<int>& bits, int baud, int rate,
                                 float level = 0.25F);

} // namespace rufana::test
