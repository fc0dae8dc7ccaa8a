#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rufana::signal {

// RIFF/WAVE images and the exact bytes of the files the station writes.
// Both headers come from fixed 44-byte templates; only the sizes (and the
// mono sample rate) are written into them. The declared data size is the
// sample byte count rounded down to a multiple of 4, as existing station
// files carry it; trailing sample bytes still follow in the file.

// 8-bit mono header: sizes from sampleByteCount, rate and bytes/s = sampleRate.
std::string MonoHeader(std::size_t sampleByteCount, int sampleRate);

// 16-bit stereo header: 44100 Hz and 176400 bytes/s always.
std::string StereoHeader(std::size_t sampleByteCount);

// Mono header + sample bytes (the station's WavImage).
std::string BuildMonoImage(const std::string& sampleBytes, int sampleRate);

// The fixed 17-character text after the samples of every mono file.
inline constexpr char kMonoTrailerText[] = "Erzeugt v. Rufana";

// File bytes of a mono file: image, CR LF, the 17-character text, CR LF.
std::string MonoFileBytes(const std::string& image);

// Bytes of "\inisound\ra.wav" for a mono transmission (WriteTransmitFile).
std::string TransmitFileBytes(const std::string& sampleBytes, int sampleRate);

// What follows the samples of an FMS file. Newer sound paths cut the end of
// a short buffer, so the telegram gets kFmsTailBytes more to play after it;
// the tail counts in the header.
enum class FmsTail
{
    None,    // Windows up to XP: the sound path plays a buffer to its end
    Blanks,  // later Windows: bytes ' ', as stations there write it, so that
             // files exchanged with them stay byte for byte the same
    Silence, // every other system: sample value 0. Bytes ' ' are 16-bit
             // samples at a quarter of full scale, a click after the telegram
};

// The tail a system needs: windowsMajor is the Windows major version and
// counts only on Windows.
constexpr FmsTail fmsTailFor(bool windows, int windowsMajor)
{
    if (!windows)
        return FmsTail::Silence;
    return windowsMajor > 5 ? FmsTail::Blanks : FmsTail::None;
}

// Bytes of "\inisound\ra.wav" for an FMS transmission (WriteFmsFile): the
// samples and the tail under a stereo header, then CR LF.
std::string FmsFileBytes(std::string sampleBytes, FmsTail tail);

// How long a RIFF/WAVE file plays, read from its "fmt " and "data" chunks
// wherever they stand (other chunks are skipped, a chunk of odd size is
// followed by its pad byte). The length is the data the file declares, or
// what there is of it when the file ends early, over the byte rate of the
// "fmt " chunk. Test sounds of the operator's own and hand-over files of
// other programs come from many writers, so nothing about the header's
// layout is assumed.
struct WavPlayTime
{
    bool ok = false;
    // Why the file cannot be played (German, for the operator).
    std::string error;
    std::uint32_t byteRate = 0;
    // Data bytes present: the declared size, cut to the end of the file; to
    // the end of the file when the size was left open (0 or all ones).
    std::size_t dataBytes = 0;
    // Declared by the "data" chunk, whether present or not.
    std::size_t declaredDataBytes = 0;
    // Whole milliseconds, rounded up so that a wait of this length covers
    // the sound.
    std::int64_t playMs = 0;

    // The file holds all the data it declares (a writer that fills in the
    // sizes at its end has not finished while they read 0).
    bool complete() const { return ok && declaredDataBytes > 0 && dataBytes == declaredDataBytes; }
};
WavPlayTime ReadWavPlayTime(std::string_view fileBytes);

inline constexpr std::size_t kWavHeaderSize = 44;
inline constexpr std::size_t kFmsTailBytes = 6000;

} // namespace rufana::signal
