// multimon-ng's output as rufana-decoder reads it, and the hex fields of the
// protocol: whatever the decoder reports becomes a line the station formats,
// and only a well-formed hex field is decoded.

#include "FormatContexts.h"
#include "FuzzSupport.h"
#include "decoder/MultimonOutput.h"
#include "decoder/Reports.h"
#include "evaluation/MessageFormat.h"
#include "settings/Hex.h"

#include <cctype>
#include <variant>

using namespace rufana;
using namespace rufana::decoder;

namespace {

std::string upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

void checkMessage(const DecodedMessage& message, int channel)
{
    FUZZ_CHECK(channelOf(message) == channel);
    if (const auto* fms = std::get_if<FmsReport>(&message)) {
        FUZZ_CHECK(fms->identifier.size() == 8);
        FUZZ_CHECK(fms->status >= 0 && fms->status <= 15);
    } else if (const auto* pocsag = std::get_if<PocsagReport>(&message)) {
        FUZZ_CHECK(pocsag->ric >= 0 && pocsag->ric <= 2097151);
        FUZZ_CHECK(pocsag->function >= 0 && pocsag->function <= 3);
    }
    // What --print writes beside the protocol line: the demodulator's text as
    // it printed it, so a line of its own.
    FUZZ_CHECK(readableText(message).find('\n') == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const int channel = input.byte() % 4;
    fuzz::ContextData& contexts = fuzz::contextFrom(input);
    // rufana-decoder cuts multimon-ng's output at each line feed.
    const std::string_view rest = input.rest();
    const std::string_view line = rest.substr(0, rest.find('\n'));

    if (const std::optional<DecodedMessage> message = parseMultimonLine(line, channel)) {
        checkMessage(*message, channel);
        const std::string protocol = messageLine(1765530000, *message);
        FUZZ_CHECK(!fuzz::hasLineBreak(protocol));
        // The station understands every line the decoder sends.
        const evaluation::FormattedMessage formatted =
            evaluation::FormatServiceLine(protocol + "\r\n", contexts.context);
        FUZZ_CHECK(formatted.kind != evaluation::MessageKind::Raw);
        fuzz::checkFormatted(formatted, 5);
    }

    if (const std::optional<std::string> decoded = decodeHex(line)) {
        FUZZ_CHECK(decoded->size() * 2 == line.size());
        FUZZ_CHECK(upperHex(*decoded) == upper(line));
        FUZZ_CHECK(decodeHex(lowerHex(*decoded)) == decoded);
    }
    return 0;
}
