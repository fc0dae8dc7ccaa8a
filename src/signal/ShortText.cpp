/*
 * Codes an FMS short text into bit blocks and renders them. codeShortText checks the address and
 * length, converts the text with toFms7Bit, chooses the block count and splits the text into
 * groups. It then builds a header block holding the address, a first block holding the count and
 * three characters, and later blocks of four characters each. Every block is closed with its check
 * bits and a "0". Only the header carries the preamble and sync word, and renderShortText
 * modulates all blocks as one bit sequence.
 */
#include "signal/ShortText.h"

#include "signal/FmsCharset.h"
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"

#include <algorithm>

namespace rufana::signal {

namespace {

constexpr std::size_t kFirstGroupChars = 3;
constexpr std::size_t kGroupChars = 4;

// The 40 bits of a block followed by its check bits and the closing "0".
std::string closeBlock(std::string bits)
{
    bits += fmsCheckBits(bits);
    bits += '0';
    return bits;
}

std::string padded(std::string_view text, std::size_t width)
{
    std::string group(text.substr(0, width));
    group.resize(width, ' ');
    return group;
}

std::string headerBits(std::string_view address)
{
    std::string data;
    for (char c : address)
        data += NibbleBits(fmsHexValue(c).value_or(0));
    data += kShortTextTrailer;
    std::string bits(kFmsPreamble);
    bits += kFmsSyncWord;
    bits += closeBlock(data);
    return bits;
}

std::string firstBlockBits(const std::string& group, int blockCount)
{
    std::string bits = "0";
    // The block count follows a leading "0" as seven bits, least significant first: 10 gives
    // "0101000".
    for (int i = 0; i < 7; ++i)
        bits += ((blockCount >> i) & 1) ? '1' : '0';
    for (char c : group)
        bits += CharBits(c);
    bits += kShortTextTrailer;
    return closeBlock(bits);
}

std::string laterBlockBits(const std::string& group, bool last)
{
    std::string bits;
    for (char c : group)
        bits += CharBits(c);
    bits += last ? kShortTextLastTrailer : kShortTextTrailer;
    return closeBlock(bits);
}

} // namespace

int shortTextBlockCount(std::size_t length)
{
    // Example: 20 characters give max(2 + 7, ceil(17 / 4) + 1) = max(9, 6) = 9 blocks. The first
    // term makes every text at least 7 blocks long, so short texts are padded out with filler
    // groups.
    const std::size_t plain = length / 7 + 7;
    const std::size_t later =
        length > kFirstGroupChars ? (length - kFirstGroupChars + kGroupChars - 1) / kGroupChars : 0;
    return static_cast<int>(std::max(plain, later + 1));
}

std::vector<std::string> shortTextGroups(std::string_view shortText, int blockCount)
{
    std::vector<std::string> groups;
    if (blockCount < 1)
        return groups;
    groups.reserve(static_cast<std::size_t>(blockCount));
    groups.push_back(padded(shortText, kFirstGroupChars));
    for (int k = 2; k <= blockCount; ++k) {
        // Group k starts at 1-based character 4(k - 1): group 2 takes characters 4-7, group 3
        // characters 8-11.
        const std::size_t start = kGroupChars * static_cast<std::size_t>(k - 1); // 1-based
        // A group that starts past the end of the text is three blanks followed by a NUL
        // character.
        if (start > shortText.size())
            groups.push_back(std::string("   ") + '\0');
        else
            groups.push_back(padded(shortText.substr(start - 1), kGroupChars));
    }
    return groups;
}

ShortTextResult codeShortText(std::string_view address, std::string_view text1252)
{
    if (std::string error = checkFmsAddress(address); !error.empty())
        return {std::nullopt, error};
    // The minimum counts raw bytes including line breaks, while the maximum below counts every
    // byte except CR.
    if (text1252.size() < kShortTextMinChars) {
        return {std::nullopt,
                "Kurztext zu kurz: " + std::to_string(text1252.size()) + " Zeichen, mindestens 4"};
    }
    const auto counted = static_cast<std::size_t>(
        std::count_if(text1252.begin(), text1252.end(), [](char c) { return c != '\r'; }));
    if (counted > kShortTextMaxChars) {
        return {std::nullopt, "Kurztext zu lang: " + std::to_string(counted) +
                                  " Zeichen, hoechstens 99 (ohne Zeilenumbrueche)"};
    }
    Fms7BitResult converted = toFms7Bit(text1252);
    if (!converted.text)
        return {std::nullopt, converted.error};

    ShortTextCoding coding;
    coding.ShortText = std::move(*converted.text);
    coding.BlockCount = shortTextBlockCount(coding.ShortText.size());
    if (coding.BlockCount > kShortTextMaxBlocks) {
        return {std::nullopt, "Kurztext zu lang: " + std::to_string(coding.BlockCount) +
                                  " Bloecke, hoechstens 127"};
    }
    coding.TextBlocks = shortTextGroups(coding.ShortText, coding.BlockCount);
    coding.BitBlocks.reserve(coding.TextBlocks.size() + 1);
    coding.BitBlocks.push_back(headerBits(address));
    coding.BitBlocks.push_back(firstBlockBits(coding.TextBlocks[0], coding.BlockCount));
    for (std::size_t k = 1; k < coding.TextBlocks.size(); ++k) {
        // The block count is at least 7, so there is always a later block to carry the last
        // trailer.
        const bool last = k + 1 == coding.TextBlocks.size();
        coding.BitBlocks.push_back(laterBlockBits(coding.TextBlocks[k], last));
    }
    return {std::move(coding), {}};
}

std::string shortTextBits(const ShortTextCoding& coding)
{
    std::string bits;
    for (const std::string& block : coding.BitBlocks)
        bits += block;
    return bits;
}

std::string renderShortText(SynthesisState& state, const ShortTextCoding& coding)
{
    // All blocks, header included, are modulated as one sequence from state 1, so the carrier
    // phase runs on across block borders.
    return renderFmsBits(state, shortTextBits(coding));
}

} // namespace rufana::signal
