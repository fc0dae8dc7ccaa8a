// The WAV header of a file the decoder reads, and its samples: a header is
// taken only when its data chunk lies within the bytes read, and the samples
// come out whole frames at a time, finite and in range.

#include "FuzzSupport.h"
#include "decoder/WavFormat.h"

#include <cmath>

using namespace rufana;
using namespace rufana::decoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view head(reinterpret_cast<const char*>(data), size);
    const WavHeaderResult header = parseWavHeader(head);
    if (!header.ok) {
        FUZZ_CHECK(!header.error.empty() && !fuzz::hasLineBreak(header.error));
        return 0;
    }
    const WavFormat& format = header.format;
    FUZZ_CHECK(format.channels >= 1 && format.frameBytes() > 0);
    FUZZ_CHECK(format.sampleRate >= 4000);
    FUZZ_CHECK(format.dataOffset <= head.size());

    const std::string_view samples = head.substr(format.dataOffset);
    const auto frame = static_cast<std::size_t>(format.frameBytes());
    std::vector<std::vector<float>> whole;
    const std::size_t used = convertFrames(format, samples, whole);
    FUZZ_CHECK(used % frame == 0 && used <= samples.size() && samples.size() - used < frame);
    FUZZ_CHECK(whole.size() == static_cast<std::size_t>(format.channels));
    for (const std::vector<float>& channel : whole) {
        FUZZ_CHECK(channel.size() == used / frame);
        for (const float v : channel)
            FUZZ_CHECK(std::isfinite(v) && std::fabs(v) < 10.0F);
    }

    // Read in two parts, the samples are the same.
    const std::size_t cut = std::min(used, (used / frame / 2) * frame);
    std::vector<std::vector<float>> parts;
    FUZZ_CHECK(convertFrames(format, samples.substr(0, cut), parts) == cut);
    FUZZ_CHECK(convertFrames(format, samples.substr(cut, used - cut), parts) == used - cut);
    FUZZ_CHECK(parts == whole);
    return 0;
}
