#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::decoder {

// Reading WAV files for the decoder: RIFF/WAVE with PCM of 8, 16, 24 or 32
// bits or 32-bit float, one or more channels, any rate (WAVE_FORMAT_EXTENSIBLE
// too). A file that is not that is refused with a one-line reason.

struct WavFormat
{
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floatingPoint = false;
    std::size_t dataOffset = 0; // of the first sample byte in the file
    std::size_t dataBytes = 0;  // as the header says; the file may end sooner

    int frameBytes() const { return channels * (bitsPerSample / 8); }
};

struct WavHeaderResult
{
    bool ok = false;
    WavFormat format;
    std::string error;
};

// The header from the file's first bytes; the "data" chunk header must lie
// within them (a megabyte is plenty for any real file).
WavHeaderResult parseWavHeader(std::string_view head);

// Whole frames of sample bytes in the file's format as floats in -1..1,
// channel by channel: out[c] receives channel c. A partial frame at the end
// is left for the next call; the number of bytes used is returned.
std::size_t convertFrames(const WavFormat& format, std::string_view bytes,
                          std::vector<std::vector<float>>& out);

} // namespace rufana::decoder
