// ra-tx.dat: the file taken one request a tick until nothing is left, and
// each request read; a request is either understood whole or refused with a
// reason.

#include "FuzzSupport.h"
#include "signal/RemoteRequest.h"

using namespace rufana;
using namespace rufana::signal;

namespace {

bool isDigits(std::string_view text)
{
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

void checkRequest(std::string_view line)
{
    const RemoteRequestResult result = ParseRemoteRequest(line);
    if (!result.request) {
        FUZZ_CHECK(!result.error.empty());
        return;
    }
    FUZZ_CHECK(result.error.empty());
    const RemoteRequest& r = *result.request;
    switch (r.kind) {
    case RemoteRequestKind::End:
        break;
    case RemoteRequestKind::ToneCall:
        FUZZ_CHECK(r.toneCall == 1 || r.toneCall == 2);
        break;
    case RemoteRequestKind::Fms:
        FUZZ_CHECK(r.fmsFields.size() == 9);
        break;
    case RemoteRequestKind::FiveTone:
        FUZZ_CHECK(r.code.size() == 5 && isDigits(r.code));
        FUZZ_CHECK(r.option >= 1 && r.option <= 4);
        break;
    }
    FUZZ_CHECK(!fuzz::hasLineBreak(RemoteFiveToneBoxLine(r)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string file(reinterpret_cast<const char*>(data), size);
    // Each tick takes one line and leaves less in the file.
    for (std::size_t ticks = 0; !file.empty(); ++ticks) {
        FUZZ_CHECK(ticks <= size);
        RemoteRequestLine taken = TakeRemoteRequestLine(file);
        FUZZ_CHECK(taken.rest.size() < file.size());
        FUZZ_CHECK(std::string_view(file).ends_with(taken.rest));
        if (taken.line.empty()) {
            FUZZ_CHECK(taken.rest.empty());
            break;
        }
        FUZZ_CHECK(!fuzz::hasLineBreak(taken.line));
        checkRequest(taken.line);
        file = std::move(taken.rest);
    }
    checkRequest(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
