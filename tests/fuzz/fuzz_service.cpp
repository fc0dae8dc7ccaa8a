// Decoder-service lines as the station receives them: the byte stream cut
// into lines, each classified, read as an information line and formatted
// under switches taken from the input's first bytes.

#include "FormatContexts.h"
#include "FuzzSupport.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/ServiceProtocol.h"

using namespace rufana;
using namespace rufana::evaluation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::size_t splitByte = input.byte();
    fuzz::ContextData& contexts = fuzz::contextFrom(input);
    const std::string_view bytes = input.rest();

    LineAssembler whole;
    const std::vector<std::string> lines = whole.feed(bytes);
    FUZZ_CHECK(whole.pendingBytes() <= LineAssembler::kMaxLineBytes);

    // However the stream is cut into receives, the same lines come out.
    LineAssembler pieces;
    const std::size_t split = bytes.empty() ? 0 : (splitByte * 257) % (bytes.size() + 1);
    std::vector<std::string> pieced = pieces.feed(bytes.substr(0, split));
    for (std::string& line : pieces.feed(bytes.substr(split)))
        pieced.push_back(std::move(line));
    FUZZ_CHECK(pieced == lines);
    FUZZ_CHECK(pieces.pendingBytes() == whole.pendingBytes());
    FUZZ_CHECK(pieces.droppedLines() == whole.droppedLines());

    for (const std::string& line : lines) {
        FUZZ_CHECK(!line.empty() && line.size() <= LineAssembler::kMaxLineBytes);
        FUZZ_CHECK(!fuzz::hasLineBreak(line));

        const LineKind kind = classifyLine(line);
        if (kind == LineKind::Info) {
            const InfoLine info = parseInfoLine(line);
            FUZZ_CHECK(info.listEntry || info.token);
            if (info.token)
                FUZZ_CHECK(info.token->size() <= 4);
        }

        const FormattedMessage message = FormatServiceLine(line + "\r\n", contexts.context);
        fuzz::checkFormatted(message, 5);
        FUZZ_CHECK(message.edRX == line);
        if (kind != LineKind::FiveTone && kind != LineKind::Fms && kind != LineKind::Pocsag)
            FUZZ_CHECK(message.kind == MessageKind::Raw);
    }

    // The formatter also takes a line as it stands, line ends inside and all.
    fuzz::checkFormatted(FormatServiceLine(bytes, contexts.context), 5);
    return 0;
}
