// The POCSAG demodulator on any samples at any of its rates, and the code
// word correction on any word: no crash, no hang, and every message it
// reports is one the station formats.

#include "FormatContexts.h"
#include "FuzzSupport.h"
#include "decoder/PocsagCode.h"
#include "decoder/PocsagDemodulator.h"
#include "decoder/Reports.h"
#include "evaluation/MessageFormat.h"

#include <array>
#include <bit>
#include <vector>

using namespace rufana;
using namespace rufana::decoder;

namespace {

// Whatever is corrected is a code word, no more than two bits from what came.
void checkCorrection(std::uint32_t received, const PocsagReliability& reliability)
{
    // Correction without reliability: any word it returns differs from the one received in at most
    // two bits.
    const std::optional<PocsagWord> plain = correctPocsagWord(received);
    if (plain) {
        FUZZ_CHECK(plain->flipped <= 2);
        // The bits that differ number exactly as many as flipped reports, so flipped counts the
        // changes made and no others.
        FUZZ_CHECK(std::popcount(plain->word ^ received) == plain->flipped);
        // A corrected word is itself a code word, so correcting it again returns it with no bits
        // flipped.
        const std::optional<PocsagWord> again = correctPocsagWord(plain->word);
        FUZZ_CHECK(again && again->word == plain->word && again->flipped == 0);
    }
    // The check by the bits' reliability only ever refuses.
    if (const std::optional<PocsagWord> weighed = correctPocsagWord(received, reliability))
        FUZZ_CHECK(plain && weighed->word == plain->word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    static constexpr std::array<int, 3> kBauds = {512, 1200, 2400};
    static constexpr std::array<int, 4> kRates = {8000, 11025, 22050, 48000};
    const std::uint8_t switches = input.byte();
    const int baud = kBauds[switches % kBauds.size()];
    // One byte chooses both settings: the baud is switches % 3 and the rate is (switches / 3) % 4.
    // For example, 7 gives 1200 baud and 22050 Hz.
    const int rate = kRates[(switches / kBauds.size()) % kRates.size()];
    // Each feed call takes between 1 and 256 samples, so the demodulator sees the same samples cut
    // into blocks of different sizes.
    const std::size_t piece = 1 + input.byte();
    fuzz::ContextData& contexts = fuzz::contextFrom(input);
    const std::string_view rest = input.rest();

    std::vector<float> samples;
    // Each byte pair is a little-endian signed 16-bit sample scaled to [-1, 1). The bytes 0x00,
    // 0x80 give -32768 / 32768 = -1.0. An odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
        const auto low = static_cast<std::uint8_t>(rest[i]);
        const auto high = static_cast<std::int8_t>(rest[i + 1]);
        samples.push_back(static_cast<float>(high * 256 + low) / 32768.0F);
    }
    PocsagDemodulator demodulator(1, baud, rate);
    std::vector<PocsagReport> messages;
    for (std::size_t at = 0; at < samples.size(); at += piece)
        demodulator.feed(samples.data() + at, std::min(piece, samples.size() - at), messages);
    for (const PocsagReport& message : messages) {
        FUZZ_CHECK(message.channel == 1 && message.baud == baud);
        // 2097151 is the largest value that fits in 21 bits.
        FUZZ_CHECK(message.ric >= 0 && message.ric <= 2097151);
        FUZZ_CHECK(message.function >= 0 && message.function <= 3);
        FUZZ_CHECK(!fuzz::hasLineBreak(readableText(message)));
        // With a fixed time, each reported message must become a line that the formatter
        // recognises and does not leave raw.
        const std::string line = messageLine(1765530000, message);
        FUZZ_CHECK(!fuzz::hasLineBreak(line));
        const evaluation::FormattedMessage formatted =
            evaluation::FormatServiceLine(line + "\r\n", contexts.context);
        FUZZ_CHECK(formatted.kind != evaluation::MessageKind::Raw);
        fuzz::checkFormatted(formatted, 5);
    }

    PocsagReliability reliability{};
    // The same bytes are read again as big-endian 32-bit words, four bytes to a word. A remainder
    // of fewer than four bytes is skipped.
    for (std::size_t i = 0; i + 4 <= rest.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 4; ++b)
            word = (word << 8) | static_cast<std::uint8_t>(rest[i + b]);
        for (std::size_t b = 0; b < reliability.size(); ++b)
            reliability[b] = static_cast<float>((word >> (b % 8)) & 7U);
        checkCorrection(word, reliability);
    }
    return 0;
}
