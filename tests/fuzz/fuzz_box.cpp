// The serial box's byte stream: cut into lines, each read in the form of the
// line rate taken from the first byte, and handed to the formatter of its
// kind under switches from the next bytes. Long remote requests are shown as
// confirmed short texts.

#include "FormatContexts.h"
#include "FuzzSupport.h"
#include "evaluation/BoxProtocol.h"
#include "evaluation/FmsMessage.h"

using namespace rufana;
using namespace rufana::evaluation;

namespace {

void checkLines(const std::vector<DisplayLine>& lines, bool channelless)
{
    for (const DisplayLine& line : lines) {
        FUZZ_CHECK(!fuzz::hasLineBreak(line.text));
        if (channelless)
            FUZZ_CHECK(line.channel == kNoChannel);
        else
            FUZZ_CHECK(line.channel == 6 || line.channel == 7);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t mode = input.byte();
    const int baudRate = input.flag(mode, 0) ? 19200 : 4800;
    fuzz::ContextData& contexts = fuzz::contextFrom(input);
    const FormatContext& context = contexts.context;
    const std::string_view bytes = input.rest();

    BoxLineAssembler whole;
    const std::vector<std::string> lines = whole.feed(bytes);

    // The port delivers bytes in any pieces; the same lines come out.
    BoxLineAssembler pieces;
    const std::size_t split = (static_cast<std::size_t>(mode >> 1) * 131) % (bytes.size() + 1);
    std::vector<std::string> pieced = pieces.feed(bytes.substr(0, split));
    for (std::string& line : pieces.feed(bytes.substr(split)))
        pieced.push_back(std::move(line));
    FUZZ_CHECK(pieced == lines);

    for (const std::string& raw : lines) {
        FUZZ_CHECK(!raw.empty() && raw.front() == '$');
        FUZZ_CHECK(raw.size() <= BoxLineAssembler::kMaxLineLength);
        FUZZ_CHECK(raw.find('\r') == std::string::npos && raw.find('\n') == std::string::npos);

        const BoxLineParse parse = ParseBoxLine(raw, baudRate);
        if (!parse.line) {
            FUZZ_CHECK(!parse.reason.empty());
            continue;
        }
        const BoxLine& line = *parse.line;
        FUZZ_CHECK(line.channel == 6 || line.channel == 7);
        if (line.kind == BoxLineKind::Squelch) {
            FUZZ_CHECK(line.receiver == line.channel - 5);
            FUZZ_CHECK(line.text.size() == 5);
            continue;
        }
        // "$" r "RX" kind payload, cut to what the handlers take, one CR.
        FUZZ_CHECK(line.text.size() >= 7 && line.text.size() <= 121);
        FUZZ_CHECK(line.text.back() == '\r');
        FUZZ_CHECK(line.text.find('\r') == line.text.size() - 1);
        FUZZ_CHECK(line.text.substr(2, 2) == "RX");

        switch (line.kind) {
        case BoxLineKind::Fms: {
            const FmsParse fms = ParseBoxFms(line.text, line.channel);
            if (fms.telegram) {
                FUZZ_CHECK(fms.telegram->identifier.size() == 8);
                FUZZ_CHECK(fms.telegram->tacticalNumber >= 1 && fms.telegram->tacticalNumber <= 4);
                FUZZ_CHECK(fms.telegram->directionLetter == 'F' ||
                           fms.telegram->directionLetter == 'L');
                FUZZ_CHECK(fms.telegram->channel == line.channel);
            } else {
                FUZZ_CHECK(!fms.reason.empty());
            }
            fuzz::checkFormatted(FormatBoxFms(line.text, line.channel, context), 7);
            break;
        }
        case BoxLineKind::ShortText:
        case BoxLineKind::ShortTextConfirmation:
            checkLines(BoxShortTextLines(line, context.now), false);
            break;
        case BoxLineKind::ToneCall:
            fuzz::checkFormatted(FormatBoxToneCall(line, context), 7);
            break;
        case BoxLineKind::FiveTone:
            fuzz::checkFormatted(FormatBoxFiveTone(line, context), 7);
            break;
        case BoxLineKind::Squelch:
            break;
        }
    }

    // A long remote request is shown as the box confirms a short text.
    const std::vector<DisplayLine> remote = RemoteShortTextLines(bytes);
    FUZZ_CHECK(!remote.empty());
    checkLines(remote, true);
    return 0;
}
