#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace rufana::test {

// POCSAG for tests: the code words of messages and their NRZ baseband
// samples, as a receiver's discriminator delivers them (a "1" is the lower
// level). Alphanumeric texts are 7-bit characters, least significant bit
// first; numeric texts use the BCD digits 0-9, blank, "-", "U", "[" and "]".
// Checked against multimon-ng's reading (tests/decoder/tst_pocsagdemodulator).
enum class PocsagText
{
    ToneOnly,
    Numeric,
    Alpha,
};

struct PocsagPage
{
    long ric = 0;
    int function = 0;
    PocsagText kind = PocsagText::ToneOnly;
    std::string text;
};

inline constexpr std::size_t kPocsagPreambleBits = 576;

// Preamble, and batches of the synchronisation word and 16 code words
// (address in its frame, message words, idle words), as bits, first bit first.
std::vector<int> pocsagBits(long ric, int function, PocsagText kind, const std::string& text);

// Several messages in one transmission, one after another: each address in
// the next free word of its own frame (idle words fill the frames between),
// one idle word at least after the last.
std::vector<int> pocsagBits(const std::vector<PocsagPage>& pages);

// Where each code word (not the sync words) starts in pocsagBits' output.
std::vector<std::size_t> pocsagCodeWordStarts(const std::vector<int>& bits);

// 16-bit mono samples at `rate` for `baud` (512, 1200, 2400; a sender whose
// clock is off sends at a little more or less), with 0.3 s of silence
// before and 0.5 s after.
std::vector<float> pocsagSamples(const std::vector<int>& bits, double baud, int rate,
                                 float level = 0.25F);

} // namespace rufana::test
