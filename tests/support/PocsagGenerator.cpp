/*
 * Builds POCSAG transmissions for tests in three stages. messageWords packs text into 20-bit
 * chunks, and codeWord adds BCH check bits and parity to each chunk. pocsagBits places the address
 * and message words into their frames, fills the batches with idle words and writes them out as
 * bits behind a preamble. pocsagSamples turns those bits into NRZ levels. pocsagCodeWordStarts
 * finds the code word positions again from the same batch layout.
 */
#include "support/PocsagGenerator.h"

#include <cstdint>

namespace rufana::test {

namespace {

constexpr std::uint32_t kSync = 0x7CD215D8;
constexpr std::uint32_t kIdle = 0x7A89C197;

// BCH(31,21) with generator x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1 and an
// even parity bit.
std::uint32_t codeWord(std::uint32_t data21)
{
    constexpr std::uint32_t kGenerator = 0x769;
    // This is long division: the 21 data bits sit in bits 10..30, and each set bit from 30 down to
    // 10 is cleared by XOR with the shifted generator, which leaves the check bits in bits 0..9.
    // Example: data21 = 1 gives remainder 0x369 and word 0x769, which has seven set bits, so
    // parity is 1 and the result is 0xED3.
    std::uint32_t remainder = data21 << 10;
    for (int bit = 30; bit >= 10; --bit) {
        if (remainder & (1U << bit))
            remainder ^= kGenerator << (bit - 10);
    }
    const std::uint32_t word = (data21 << 10) | remainder;
    std::uint32_t parity = 0;
    for (std::uint32_t v = word; v != 0; v >>= 1)
        parity ^= v & 1U;
    // The 31-bit word moves up one place, and bit 0 takes the parity bit, which makes the count of
    // set bits even.
    return (word << 1) | parity;
}

// ToneOnly text yields no words, because neither branch adds bits.
std::vector<std::uint32_t> messageWords(PocsagText kind, const std::string& text)
{
    std::vector<int> bits;
    if (kind == PocsagText::Alpha) {
        for (const char c : text) {
            for (int i = 0; i < 7; ++i)
                bits.push_back((static_cast<unsigned char>(c) >> i) & 1);
        }
    } else if (kind == PocsagText::Numeric) {
        for (const char c : text) {
            int v = 0;
            // A character outside the listed set becomes digit 0.
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c == ' ')
                v = 0xC;
            else if (c == '-')
                v = 0xD;
            else if (c == 'U')
                v = 0xB;
            else if (c == '[')
                v = 0xF;
            else if (c == ']')
                v = 0xE;
            for (int i = 0; i < 4; ++i)
                bits.push_back((v >> i) & 1);
        }
        // Numeric words are filled with blanks.
        while (bits.size() % 20 != 0) {
            for (int i = 0; i < 4; ++i)
                bits.push_back((0xC >> i) & 1);
        }
    }
    // Alphanumeric text is filled with zero bits instead; three characters are 21 bits and become
    // two words, with 19 zero bits.
    while (bits.size() % 20 != 0)
        bits.push_back(0);
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < bits.size(); i += 20) {
        std::uint32_t v = 0;
        // The first bit taken ends up highest of the 20, so a word sent most significant bit first
        // keeps the text's bit order.
        for (std::size_t j = 0; j < 20; ++j)
            v = (v << 1) | static_cast<std::uint32_t>(bits[i + j]);
        // Bit 20 set marks a message word; address words keep it clear as long as ric is below
        // 2^21.
        words.push_back(codeWord((1U << 20) | v));
    }
    return words;
}

} // namespace

std::vector<int> pocsagBits(long ric, int function, PocsagText kind, const std::string& text)
{
    return pocsagBits({PocsagPage{ric, function, kind, text}});
}

std::vector<int> pocsagBits(const std::vector<PocsagPage>& pages)
{
    std::vector<std::uint32_t> words;
    for (const PocsagPage& page : pages) {
        // The address goes in its frame (two words each, eight to a batch).
        while (static_cast<long>((words.size() / 2) % 8) != (page.ric & 7))
            words.push_back(kIdle);
        // Frame n holds words 2n and 2n+1 of a batch. For example, ric 1234567 has ric & 7 = 7, so
        // on an empty list 14 idle words come first and the address becomes word 14. Only ric >> 3
        // and the two function bits go into the address word.
        words.push_back(
            codeWord(static_cast<std::uint32_t>(((page.ric >> 3) << 2) | (page.function & 3))));
        for (const std::uint32_t w : messageWords(page.kind, page.text))
            words.push_back(w);
    }
    // One idle word at least ends the message for every receiver.
    words.push_back(kIdle);
    // Every batch is full, with 16 words.
    while (words.size() % 16 != 0)
        words.push_back(kIdle);
    std::vector<int> bits;
    for (std::size_t i = 0; i < kPocsagPreambleBits; ++i)
        bits.push_back(i % 2 == 0 ? 1 : 0);
    // Each batch goes out as the sync word plus its 16 words, 17 × 32 = 544 bits.
    for (std::size_t b = 0; b < words.size(); b += 16) {
        for (std::size_t w = 0; w <= 16; ++w) {
            const std::uint32_t word = w == 0 ? kSync : words[b + w - 1];
            for (int i = 31; i >= 0; --i)
                bits.push_back(static_cast<int>((word >> i) & 1U));
        }
    }
    return bits;
}

std::vector<std::size_t> pocsagCodeWordStarts(const std::vector<int>& bits)
{
    std::vector<std::size_t> starts;
    // This walks the same layout in 32-bit steps from the end of the preamble, where steps 0, 17,
    // 34 and so on are sync words. For example, 576 is skipped, 608 is the first code word and
    // 1120 is the second batch's sync word.
    for (std::size_t at = kPocsagPreambleBits; at + 32 <= bits.size(); at += 32) {
        if ((at - kPocsagPreambleBits) / 32 % 17 != 0)
            starts.push_back(at);
    }
    return starts;
}

std::vector<float> pocsagSamples(const std::vector<int>& bits, double baud, int rate, float level)
{
    std::vector<float> samples(static_cast<std::size_t>(rate * 3 / 10), 0.0F);
    double due = 0;
    for (const int bit : bits) {
        // The fraction of samples per bit carries forward, so the average matches the baud. At
        // 22050 Hz and 1200 baud that is 18.375 per bit, so bits get 18, 18, 19, 18, 18, 19, 18,
        // 19 samples: 147 for 8 bits.
        due += static_cast<double>(rate) / baud;
        const auto count = static_cast<int>(due);
        due -= count;
        // A 1 becomes -level and a 0 becomes +level.
        samples.insert(samples.end(), static_cast<std::size_t>(count), bit ? -level : level);
    }
    samples.insert(samples.end(), static_cast<std::size_t>(rate / 2), 0.0F);
    return samples;
}

} // namespace rufana::test
