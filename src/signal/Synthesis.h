#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace rufana::signal {

// Sample synthesis of the encoder: the state every signal sets before it calls
// a generator, the generators themselves and the conversion of a sample value
// into file bytes. Nothing here knows what a tone means, and nothing here
// touches files: generators leave bytes in the state (or return an image);
// writing and playing belong to the caller.
//
// The bytes of a generator's sample i are those of the sample value
// amplitude x std::sin((2 pi x f) x t_i), with t_i the running sum of
// 1 / rate from 0. The generators compute them on the fast path of
// FastSamples.h, which gives exactly these bytes.

// 8-bit mono byte of a sample value in 16-bit units: 127 + hb for v > 0,
// 126 - hb for v <= 0, where hb is the high byte of the rounded magnitude.
// So an exact 0 becomes 126, while silence written by the generators is 127.
// Magnitudes beyond the 8-bit range saturate at 255 and 0.
std::uint8_t SampleByte8(double v);

// 16-bit sample as two bytes, low byte first; for v <= 0 the one's
// complement -m - 1 of the rounded magnitude m (so -300 gives 211, 254).
// Magnitudes saturate at 32767.
std::array<std::uint8_t, 2> SampleBytes16(double v);

// Number of samples of a segment: rate / 1000 x durationMs, fraction dropped,
// computed in floating point (70 ms at 11025 Hz is 771 samples, not the 770 of
// integer division) and guarded so that 1000 ms stays 11025, not 11024.
std::size_t SegmentSampleCount(int sampleRate, double durationMs);

inline constexpr int kSegmentSlotCount = 50;
inline constexpr int kDefaultSampleRate = 11025;
inline constexpr int kFmsSampleRate = 44100;
// Amplitude of the running station: the output-level code sets it during
// start-up and nothing changes it afterwards.
inline constexpr double kStationAmplitude = 22000;
inline constexpr std::uint8_t kSilenceByte = 127;

// Siren double tones, in the order of their images and files (P, F, K).
enum class Siren
{
    P = 0,
    F = 1,
    K = 2
};

struct SynthesisState
{
    double Freq1 = 675;             // Hz, the (first) tone
    double Freq2 = 1860;            // Hz, upper tone of a double tone / second stereo channel
    double SegmentDurationMs = 0.1; // length of a tone segment
    int SegmentSlot = 1;            // slot of Segments that receives a rendered segment, 1..50
    int SampleRate =
        kDefaultSampleRate;             // settings line 05; 0 already mapped to 22050 by the reader
    int FmsSampleRate = kFmsSampleRate; // rate of the stereo (FMS) files
    double Amplitude = 500;             // 22000 once the station's level code has run
    double SampleRateCorrection = 1.0;  // 0.9945 only on Windows before 10
    std::string SampleBytes;            // sample bytes of the signal being built
    std::array<std::string, kSegmentSlotCount + 1> Segments; // slots 1..50, slot 0 unused
    std::array<std::string, 3> SirenImages; // header + samples of P, F, K once computed
};

// SegmentDurationMs of Freq1 as 8-bit mono bytes into SampleBytes and
// Segments[SegmentSlot]. Every segment starts at phase 0; segments are joined
// without gap or ramp.
void RenderSegment(SynthesisState& state);

// As RenderSegment, with every sample value cut to a whole number first
// (the sweep of the modulation test).
void RenderSegmentRounded(SynthesisState& state);

// The alert tone: SegmentDurationMs of Freq1 with ramps of SampleRate / 400
// samples (2.5 ms) at both ends, then 300 ms of silence (127), the pair five
// times. Leaves the five repetitions in SampleBytes, one in
// Segments[SegmentSlot], and returns the mono image (header + samples).
std::string RenderRampedTone(SynthesisState& state);

// Five seconds of the sum of Freq1 and Freq2, each at half Amplitude. Leaves
// the samples in SampleBytes, stores the mono image in SirenImages[siren] and
// returns it.
std::string RenderDoubleTone(SynthesisState& state, Siren siren);

// One period of Freq1 (and Freq2 on the second channel) as 16-bit stereo
// bytes at FmsSampleRate into SampleBytes; Segments[SegmentSlot] holds it
// repeated Freq1 x SegmentDurationMs / 1000 + 0.5 times, at least once.
// 1200 Hz gives 148 bytes, 1800 Hz 100 bytes.
void RenderPeriodStereo(SynthesisState& state);

// Segment slots outside 1..50 would write past the station's segment array;
// the generators clamp them into range instead.
int ClampedSlot(int slot);

} // namespace rufana::signal
