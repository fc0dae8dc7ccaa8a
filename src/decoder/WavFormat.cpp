/*
 * Reads a WAVE file's header to find the sample format and where the samples start. It also turns
 * raw interleaved sample bytes into one float vector per channel in -1..1. parseWavHeader walks
 * the RIFF chunks in the bytes it is given and stops at the data chunk, so head must reach that
 * far. convertFrames then converts the sample bytes using the format it found.
 */
#include "decoder/WavFormat.h"

#include <cstring>

namespace rufana::decoder {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxChannels = 8;

std::uint32_t u32(std::string_view s, std::size_t at)
{
    std::uint32_t v = 0;
    // Little-endian: the highest byte is shifted in first.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

std::uint16_t u16(std::string_view s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

WavHeaderResult refuse(std::string error)
{
    WavHeaderResult r;
    r.error = std::move(error);
    return r;
}

} // namespace

WavHeaderResult parseWavHeader(std::string_view head)
{
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE")
        return refuse("not a RIFF/WAVE file");
    WavHeaderResult result;
    WavFormat& f = result.format;
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk whose eight-byte header does not fit in head ends the walk, and the result is a
    // refusal.
    while (at + 8 <= head.size()) {
        const std::string_view id = head.substr(at, 4);
        const std::uint32_t size = u32(head, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > head.size())
                return refuse("format chunk too short");
            std::uint16_t tag = u16(head, body);
            f.channels = u16(head, body + 2);
            f.sampleRate = static_cast<int>(u32(head, body + 4));
            f.bitsPerSample = u16(head, body + 14);
            if (tag == kFormatExtensible) {
                // The extensible format keeps its real format code in the sub-format, 24 bytes
                // into the body. A chunk declaring fewer than 40 bytes is refused.
                if (size < 40 || body + 26 > head.size())
                    return refuse("extensible format chunk too short");
                tag = u16(head, body + 24); // first two bytes of the sub-format GUID
            }
            if (tag == kFormatFloat && f.bitsPerSample == 32) {
                f.floatingPoint = true;
            } else if (tag != kFormatPcm || (f.bitsPerSample != 8 && f.bitsPerSample != 16 &&
                                             f.bitsPerSample != 24 && f.bitsPerSample != 32)) {
                return refuse("unsupported sample format (PCM 8/16/24/32 bit or float only)");
            }
            if (f.channels < 1 || f.channels > kMaxChannels)
                return refuse("unsupported number of channels: " + std::to_string(f.channels));
            if (f.sampleRate < 4000 || f.sampleRate > 384000)
                return refuse("unsupported sample rate: " + std::to_string(f.sampleRate));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return refuse("data chunk before the format chunk");
            // The data chunk ends the walk at once, so any chunk after it is never looked at.
            f.dataOffset = body;
            f.dataBytes = size;
            result.ok = true;
            return result;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return refuse(haveFormat ? "no data chunk" : "no format chunk");
}

std::size_t convertFrames(const WavFormat& format, std::string_view bytes,
                          std::vector<std::vector<float>>& out)
{
    const std::size_t frame = static_cast<std::size_t>(format.frameBytes());
    if (frame == 0)
        return 0;
    // Only whole frames are converted. The returned byte count lets the caller keep a partial
    // frame for the next call.
    const std::size_t frames = bytes.size() / frame;
    const int width = format.bitsPerSample / 8;
    out.resize(static_cast<std::size_t>(format.channels));
    for (auto& channel : out)
        channel.reserve(channel.size() + frames);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < format.channels; ++c) {
            float v = 0;
            switch (width) {
            case 1:
                // 8-bit samples are unsigned around 128: 0 gives -1 and 255 gives about 0.992.
                v = (static_cast<int>(p[0]) - 128) / 128.0F;
                break;
            case 2:
                v = static_cast<std::int16_t>(p[0] | p[1] << 8) / 32768.0F;
                break;
            case 3:
                // The three bytes go into the top of a 32-bit word so that the sign bit lands at
                // bit 31. Bytes 00 00 80 give 0x80000000, which is -1.
                v = static_cast<float>(static_cast<std::int32_t>(
                        static_cast<std::uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24))) /
                    2147483648.0F;
                break;
            case 4:
                if (format.floatingPoint) {
                    std::memcpy(&v, p, 4);
                    if (!(v > -10.0F && v < 10.0F))
                        v = 0; // NaN and wild values from a broken file
                } else {
                    v = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(
                            p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24))) /
                        2147483648.0F;
                }
                break;
            default:
                break;
            }
            out[static_cast<std::size_t>(c)].push_back(v);
            // The pointer steps one sample width per channel, following the interleaved layout of
            // a frame.
            p += width;
        }
    }
    return frames * frame;
}

} // namespace rufana::decoder
