// WAV files: the header of a file the decoder reads and its samples (a
// header is taken only when its data chunk lies within the bytes read, the
// samples come out whole frames at a time, finite and in range), and the play
// time the workshop reads from the chunks of a test sound or hand-over file.

#include "FuzzSupport.h"
#include "decoder/WavFormat.h"
#include "signal/WavFile.h"

#include <cmath>

using namespace rufana;
using namespace rufana::decoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view head(reinterpret_cast<const char*>(data), size);

    const signal::WavPlayTime play = signal::ReadWavPlayTime(head);
    if (play.ok) {
        FUZZ_CHECK(play.error.empty() && play.byteRate > 0);
        FUZZ_CHECK(play.dataBytes <= head.size());
        // Rounded up: a wait of this length covers the whole sound.
        const std::uint64_t covered = static_cast<std::uint64_t>(play.playMs) * play.byteRate;
        FUZZ_CHECK(play.playMs >= 0 && covered >= play.dataBytes * 1000ULL);
        FUZZ_CHECK(covered < play.dataBytes * 1000ULL + play.byteRate);
    } else {
        FUZZ_CHECK(!play.error.empty() && !play.complete());
    }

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
