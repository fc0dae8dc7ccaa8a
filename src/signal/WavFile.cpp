#include "signal/WavFile.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rufana::signal {

namespace {

// Built-in header templates, 47 numbers each: the 44 header bytes in file
// order, then three unused zeros. Sizes are written over offsets 4 and 40,
// the mono rate over 24 and 28. The formatter leaves the rows as they are:
// one row per header line, as the comments read them.
// clang-format off
constexpr std::array<std::uint8_t, 47> kMonoTemplate = {
    82, 73, 70, 70, 0, 0, 0, 0, 87, 65, 86, 69,    // "RIFF" size "WAVE"
    102, 109, 116, 32, 16, 0, 0, 0, 1, 0, 1, 0,    // "fmt " 16, PCM, 1 channel
    17, 43, 0, 0, 17, 43, 0, 0, 1, 0, 8, 0,        // 11025 Hz, 11025 bytes/s, align 1, 8 bits
    100, 97, 116, 97, 0, 0, 0, 0, 0, 0, 0};        // "data" size
constexpr std::array<std::uint8_t, 47> kStereoTemplate = {
    82, 73, 70, 70, 0, 0, 0, 0, 87, 65, 86, 69,    // "RIFF" size "WAVE"
    102, 109, 116, 32, 16, 0, 0, 0, 1, 0, 2, 0,    // "fmt " 16, PCM, 2 channels
    68, 172, 0, 0, 16, 177, 2, 0, 4, 0, 16, 0,     // 44100 Hz, 176400 bytes/s, align 4, 16 bits
    100, 97, 116, 97, 0, 0, 0, 0, 0, 0, 0};        // "data" size
// clang-format on

void putField(std::string& header, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        header[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string fromTemplate(const std::array<std::uint8_t, 47>& bytes, std::size_t sampleByteCount)
{
    std::string header(kWavHeaderSize, '\0');
    for (std::size_t i = 0; i < kWavHeaderSize; ++i)
        header[i] = static_cast<char>(bytes[i]);
    const auto declared = static_cast<std::uint32_t>(sampleByteCount / 4 * 4);
    putField(header, 4, declared + 36);
    putField(header, 40, declared);
    return header;
}

} // namespace

std::string MonoHeader(std::size_t sampleByteCount, int sampleRate)
{
    std::string header = fromTemplate(kMonoTemplate, sampleByteCount);
    putField(header, 24, static_cast<std::uint32_t>(sampleRate));
    putField(header, 28, static_cast<std::uint32_t>(sampleRate));
    return header;
}

std::string StereoHeader(std::size_t sampleByteCount)
{
    return fromTemplate(kStereoTemplate, sampleByteCount);
}

std::string BuildMonoImage(const std::string& sampleBytes, int sampleRate)
{
    return MonoHeader(sampleBytes.size(), sampleRate) + sampleBytes;
}

std::string MonoFileBytes(const std::string& image)
{
    std::string bytes;
    bytes.reserve(image.size() + 21);
    bytes += image;
    bytes += "\r\n";
    bytes += kMonoTrailerText;
    bytes += "\r\n";
    return bytes;
}

std::string TransmitFileBytes(const std::string& sampleBytes, int sampleRate)
{
    return MonoFileBytes(BuildMonoImage(sampleBytes, sampleRate));
}

std::string FmsFileBytes(std::string sampleBytes, FmsTail tail)
{
    // Made in the samples' own buffer (the FMS renderer reserves room for
    // header, tail and line end): a telegram chain is a few hundred
    // kilobytes, and a second buffer of that size costs fresh pages.
    const std::size_t tailBytes = tail == FmsTail::None ? 0 : kFmsTailBytes;
    const std::string header = StereoHeader(sampleBytes.size() + tailBytes);
    sampleBytes.reserve(header.size() + sampleBytes.size() + tailBytes + 2);
    sampleBytes.append(tailBytes, tail == FmsTail::Blanks ? ' ' : '\0');
    sampleBytes += "\r\n";
    sampleBytes.insert(0, header);
    return sampleBytes;
}

WavPlayTime ReadWavPlayTime(std::string_view file)
{
    WavPlayTime result;
    const auto le32 = [&file](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(file[at + i])) << (8 * i);
        return v;
    };
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
        result.error = "Die Datei ist keine WAV-Datei (RIFF/WAVE fehlt).";
        return result;
    }
    bool haveFormat = false;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= file.size() && !(haveFormat && haveData)) {
        const std::string_view id = file.substr(at, 4);
        const std::size_t size = le32(at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            // Byte rate at offset 8 of the chunk.
            if (size < 16 || body + 16 > file.size()) {
                result.error = "Der Format-Abschnitt der WAV-Datei ist unvollständig.";
                return result;
            }
            result.byteRate = le32(body + 8);
            haveFormat = true;
        } else if (id == "data") {
            result.declaredDataBytes = size;
            // A writer that streams leaves the size open (0 or all ones):
            // the samples run to the end of the file.
            const bool open = size == 0 || size == 0xFFFFFFFFU;
            result.dataBytes = open ? file.size() - body : std::min(size, file.size() - body);
            haveData = true;
        }
        // Chunks are padded to an even length.
        if (size > file.size() - body)
            break;
        at = body + size + (size & 1U);
    }
    if (!haveFormat) {
        result.error = "Der WAV-Datei fehlt der Format-Abschnitt (\"fmt \").";
        return result;
    }
    if (!haveData) {
        result.error = "Der WAV-Datei fehlt der Daten-Abschnitt (\"data\").";
        return result;
    }
    if (result.byteRate == 0) {
        result.error = "Die WAV-Datei gibt 0 Bytes je Sekunde an.";
        return result;
    }
    result.ok = true;
    const std::uint64_t bytes = result.dataBytes;
    result.playMs =
        static_cast<std::int64_t>((bytes * 1000 + result.byteRate - 1) / result.byteRate);
    return result;
}

} // namespace rufana::signal
