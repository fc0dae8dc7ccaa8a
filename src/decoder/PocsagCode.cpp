#include "decoder/PocsagCode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <string_view>

namespace rufana::decoder {

namespace {

constexpr std::uint32_t kGenerator = 0x769; // x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1
constexpr int kCodeBits = 31;
constexpr int kCheckBits = 10;

// The remainder of the 31-bit word (highest power first) divided by the
// generator: zero for a code word.
std::uint32_t syndromeOf(std::uint32_t bits31)
{
    for (int bit = kCodeBits - 1; bit >= kCheckBits; --bit) {
        if (bits31 & (1U << bit))
            bits31 ^= kGenerator << (bit - kCheckBits);
    }
    return bits31;
}

// For each syndrome, the one or two wrong bits that cause it (0: none does).
using ErrorTable = std::array<std::uint32_t, 1U << kCheckBits>;

ErrorTable makeErrorTable()
{
    ErrorTable table{};
    for (int i = 0; i < kCodeBits; ++i) {
        table[syndromeOf(1U << i)] = 1U << i;
        for (int j = i + 1; j < kCodeBits; ++j)
            table[syndromeOf((1U << i) | (1U << j))] = (1U << i) | (1U << j);
    }
    return table;
}

const ErrorTable& errorTable()
{
    static const ErrorTable table = makeErrorTable();
    return table;
}

constexpr std::array<std::string_view, 32> kControlNames = {
    "<NUL>", "<SOH>", "<STX>", "<ETX>", "<EOT>", "<ENQ>", "<ACK>", "<BEL>",
    "<BS>",  "<HT>",  "<LF>",  "<VT>",  "<FF>",  "<CR>",  "<SO>",  "<SI>",
    "<DLE>", "<DC1>", "<DC2>", "<DC3>", "<DC4>", "<NAK>", "<SYN>", "<ETB>",
    "<CAN>", "<EM>",  "<SUB>", "<ESC>", "<FS>",  "<GS>",  "<RS>",  "<US>"};

constexpr int kChunkBits = 20;
// The least sure bits turned in search of a better explanation.
constexpr int kTrialBits = 8;
// How much likelier (as a natural log) a correction must be than any other
// code word found.
constexpr double kLikelihoodMargin = 6;

// The message's data bits in sending order.
std::vector<bool> bitsOf(const std::vector<std::uint32_t>& chunks)
{
    std::vector<bool> bits;
    bits.reserve(chunks.size() * kChunkBits);
    for (const std::uint32_t chunk : chunks) {
        for (int i = kChunkBits - 1; i >= 0; --i)
            bits.push_back(((chunk >> i) & 1U) != 0);
    }
    return bits;
}

// Characters of `width` bits, the first sent least significant.
std::vector<int> charactersOf(const std::vector<bool>& bits, std::size_t width)
{
    std::vector<int> out;
    for (std::size_t at = 0; at + width <= bits.size(); at += width) {
        int value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= bits[at + i] ? 1 << i : 0;
        out.push_back(value);
    }
    return out;
}

} // namespace

std::optional<PocsagWord> correctPocsagWord(std::uint32_t received)
{
    std::uint32_t bits31 = received >> 1;
    int flipped = 0;
    if (const std::uint32_t syndrome = syndromeOf(bits31); syndrome != 0) {
        const std::uint32_t error = errorTable()[syndrome];
        if (error == 0)
            return std::nullopt;
        bits31 ^= error;
        flipped = std::popcount(error);
    }
    std::uint32_t word = (bits31 << 1) | (received & 1U);
    if (std::popcount(word) % 2 != 0) {
        // The parity bit is wrong as well: with two bits already corrected
        // that makes three, and the correction may itself have been wrong.
        if (flipped == 2)
            return std::nullopt;
        word ^= 1U;
        ++flipped;
    }
    return PocsagWord{word, flipped};
}

std::optional<PocsagWord> correctPocsagWord(std::uint32_t received,
                                            const PocsagReliability& reliability)
{
    const std::optional<PocsagWord> corrected = correctPocsagWord(received);
    if (!corrected || corrected->flipped == 0)
        return corrected;
    const auto cost = [&](std::uint32_t word) {
        double sum = 0;
        for (std::uint32_t diff = word ^ received; diff != 0; diff &= diff - 1)
            sum += reliability[static_cast<std::size_t>(std::countr_zero(diff))];
        return sum;
    };
    const double own = cost(corrected->word);
    // The idle word fills most of every batch, so it is what noise most often
    // damages into another word.
    if (corrected->word != kPocsagIdle && cost(kPocsagIdle) < own + kLikelihoodMargin)
        return std::nullopt;
    std::array<int, 32> order{};
    std::iota(order.begin(), order.end(), 0);
    std::partial_sort(order.begin(), order.begin() + kTrialBits, order.end(), [&](int a, int b) {
        return reliability[static_cast<std::size_t>(a)] < reliability[static_cast<std::size_t>(b)];
    });
    for (unsigned pattern = 1; pattern < (1U << kTrialBits); ++pattern) {
        std::uint32_t flip = 0;
        for (int i = 0; i < kTrialBits; ++i) {
            if (pattern & (1U << i))
                flip |= 1U << order[static_cast<std::size_t>(i)];
        }
        const std::optional<PocsagWord> other = correctPocsagWord(received ^ flip);
        if (other && other->word != corrected->word && cost(other->word) < own + kLikelihoodMargin)
            return std::nullopt;
    }
    return corrected;
}

std::string pocsagText(const std::vector<std::uint32_t>& chunks, int function)
{
    const std::vector<bool> bits = bitsOf(chunks);
    std::string text;
    if (function == 0) {
        static constexpr std::string_view kDigits = "0123456789.U -][";
        for (const int value : charactersOf(bits, 4))
            text += kDigits[static_cast<std::size_t>(value)];
    } else {
        for (const int value : charactersOf(bits, 7)) {
            if (value < 32)
                text += kControlNames[static_cast<std::size_t>(value)];
            else if (value == 127)
                text += "<DEL>";
            else
                text += static_cast<char>(value);
        }
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    text.erase(0, first);
    text.erase(text.find_last_not_of(' ') + 1);
    static constexpr std::string_view kNul = "<NUL>";
    while (text.ends_with(kNul))
        text.resize(text.size() - kNul.size());
    return text;
}

} // namespace rufana::decoder
