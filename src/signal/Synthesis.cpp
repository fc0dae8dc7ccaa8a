#include "signal/Synthesis.h"

#include "signal/FastSamples.h"
#include "signal/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace rufana::signal {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The station's sample arrays hold 50 seconds; longer segments are cut there
// instead of growing without bound.
constexpr double kMaxSegmentSeconds = 50.0;
// Samples computed together: the clock's times and the fast sines of one
// block stay in the first-level cache.
constexpr std::size_t kBlockSamples = 256;

// Rounded magnitude of a sample value. Exact halves round to even, as the
// station's runtime converts to whole numbers; the difference is one 16-bit
// unit at most.
double roundedMagnitude(double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? 0.0 : 65535.0;
    return std::nearbyint(std::fabs(v));
}

// Fills in with exactSample(k) the bytes of a block the fast path left
// open (kExactByte, which it never gives itself).
template <class Exact> void finishExact(std::uint8_t* out, std::size_t count, Exact&& exactSample)
{
    std::uint8_t* const end = out + count;
    for (auto* open = static_cast<std::uint8_t*>(std::memchr(out, kExactByte, count));
         open != nullptr;
         open = static_cast<std::uint8_t*>(std::memchr(open + 1, kExactByte, end - open - 1)))
        *open = exactSample(static_cast<std::size_t>(open - out));
}

// Runs a generator over n samples of the clock with the given step, one
// block at a time: block(first, count, t) gets the block's times.
template <class Block> void forEachBlock(std::size_t n, double step, Block&& block)
{
    SampleClock clock(step);
    std::array<double, kBlockSamples> t{};
    for (std::size_t first = 0; first < n; first += kBlockSamples) {
        const std::size_t count = std::min(kBlockSamples, n - first);
        clock.fill(t.data(), count);
        block(first, count, t.data());
    }
}

double stepOf(int sampleRate)
{
    return sampleRate > 0 ? 1.0 / sampleRate : 0.0;
}

std::uint8_t* bytesOf(std::string& bytes)
{
    return reinterpret_cast<std::uint8_t*>(bytes.data());
}

template <bool cutToWhole> void renderMono(SynthesisState& state)
{
    const std::size_t n = SegmentSampleCount(state.SampleRate, state.SegmentDurationMs);
    std::string& bytes = state.SampleBytes;
    bytes.assign(n, '\0');
    const double a = state.Amplitude;
    const double w = kTwoPi * state.Freq1;
    std::uint8_t* const out = bytesOf(bytes);
    forEachBlock(n, stepOf(state.SampleRate),
                 [&](std::size_t first, std::size_t count, const double* t) {
                     std::array<double, kBlockSamples> s;
                     fastSines(w, t, s.data(), count);
                     if (cutToWhole)
                         truncatedBytes(a, s.data(), out + first, count);
                     else
                         roundedBytes(a, s.data(), out + first, count);
                     finishExact(out + first, count, [&](std::size_t k) {
                         double v = a * std::sin(w * t[k]);
                         if constexpr (cutToWhole)
                             v = std::trunc(v);
                         return SampleByte8(v);
                     });
                 });
    state.Segments[static_cast<std::size_t>(ClampedSlot(state.SegmentSlot))] = bytes;
}

} // namespace

std::uint8_t SampleByte8(double v)
{
    const double m = roundedMagnitude(v);
    const int hb = static_cast<int>(std::min(m, 65535.0)) / 256;
    if (v > 0)
        return static_cast<std::uint8_t>(std::min(127 + hb, 255));
    return static_cast<std::uint8_t>(std::max(126 - hb, 0));
}

std::array<std::uint8_t, 2> SampleBytes16(double v)
{
    const int m = static_cast<int>(std::min(roundedMagnitude(v), 32767.0));
    const auto lb = static_cast<std::uint8_t>(m & 0xFF);
    const auto hb = static_cast<std::uint8_t>(m >> 8);
    if (v > 0)
        return {lb, hb};
    return {static_cast<std::uint8_t>(255 - lb), static_cast<std::uint8_t>(255 - hb)};
}

std::size_t SegmentSampleCount(int sampleRate, double durationMs)
{
    if (sampleRate <= 0 || !(durationMs > 0))
        return 0;
    const double limit = sampleRate * kMaxSegmentSeconds;
    // rate x ms is exact for whole milliseconds, and dividing exact integers
    // gives an exact quotient when it is whole; the tolerance only catches
    // fractional durations whose product lands a hair below a whole number.
    const double exact = std::min(static_cast<double>(sampleRate) * durationMs / 1000.0, limit);
    double whole = std::floor(exact);
    if (exact - whole > 1.0 - 1e-9)
        whole += 1.0;
    return static_cast<std::size_t>(whole);
}

int ClampedSlot(int slot)
{
    return std::clamp(slot, 1, kSegmentSlotCount);
}

void RenderSegment(SynthesisState& state)
{
    renderMono<false>(state);
}

void RenderSegmentRounded(SynthesisState& state)
{
    renderMono<true>(state);
}

std::string RenderRampedTone(SynthesisState& state)
{
    const std::size_t n = SegmentSampleCount(state.SampleRate, state.SegmentDurationMs);
    const double ramp = state.SampleRate / 400.0;
    const double a = state.Amplitude;
    const double w = kTwoPi * state.Freq1;
    const double count = static_cast<double>(n);
    // The tone and its 300 ms of silence in one buffer; the tone overwrites
    // the silence.
    std::string one(n + SegmentSampleCount(state.SampleRate, 300), static_cast<char>(kSilenceByte));
    std::uint8_t* const out = bytesOf(one);
    forEachBlock(n, stepOf(state.SampleRate),
                 [&](std::size_t first, std::size_t blockCount, const double* t) {
                     std::array<double, kBlockSamples> s;
                     std::array<double, kBlockSamples> gain;
                     fastSines(w, t, s.data(), blockCount);
                     for (std::size_t k = 0; k < blockCount; ++k) {
                         // Samples count from 1 here: the first carries gain a / ramp.
                         const double i = static_cast<double>(first + k + 1);
                         double g = a;
                         if (i < ramp)
                             g = a * i / ramp;
                         else if (i > count - ramp)
                             g = a * (count - i) / ramp;
                         gain[k] = g;
                     }
                     rampedBytes(gain.data(), a, s.data(), out + first, blockCount);
                     finishExact(out + first, blockCount, [&](std::size_t k) {
                         return SampleByte8(gain[k] * std::sin(w * t[k]));
                     });
                 });
    state.Segments[static_cast<std::size_t>(ClampedSlot(state.SegmentSlot))] = one;
    state.SampleBytes.clear();
    state.SampleBytes.reserve(one.size() * 5);
    for (int r = 0; r < 5; ++r)
        state.SampleBytes += one;
    return BuildMonoImage(state.SampleBytes, state.SampleRate);
}

std::string RenderDoubleTone(SynthesisState& state, Siren siren)
{
    const std::size_t n = SegmentSampleCount(state.SampleRate, 5000);
    const double half = state.Amplitude / 2;
    const double w1 = kTwoPi * state.Freq1;
    const double w2 = kTwoPi * state.Freq2;
    std::string& bytes = state.SampleBytes;
    bytes.assign(n, '\0');
    std::uint8_t* const out = bytesOf(bytes);
    forEachBlock(n, stepOf(state.SampleRate),
                 [&](std::size_t first, std::size_t count, const double* t) {
                     std::array<double, kBlockSamples> s1;
                     std::array<double, kBlockSamples> s2;
                     fastSines(w1, t, s1.data(), count);
                     fastSines(w2, t, s2.data(), count);
                     doubleToneBytes(half, s1.data(), s2.data(), out + first, count);
                     finishExact(out + first, count, [&](std::size_t k) {
                         const double a = std::trunc(half * std::sin(w1 * t[k]));
                         const double b = std::trunc(half * std::sin(w2 * t[k]));
                         return SampleByte8(a + b);
                     });
                 });
    std::string image = BuildMonoImage(bytes, state.SampleRate);
    state.SirenImages[static_cast<std::size_t>(siren)] = image;
    return image;
}

void RenderPeriodStereo(SynthesisState& state)
{
    std::string& bytes = state.SampleBytes;
    bytes.clear();
    if (!(state.Freq1 > 0) || state.FmsSampleRate <= 0) {
        state.Segments[static_cast<std::size_t>(ClampedSlot(state.SegmentSlot))].clear();
        return;
    }
    const auto n = static_cast<std::size_t>(std::floor(state.FmsSampleRate / state.Freq1 + 0.5));
    const bool sameTone = state.Freq2 == state.Freq1;
    const double a = state.Amplitude;
    const double w1 = kTwoPi * state.Freq1;
    const double w2 = kTwoPi * state.Freq2;
    bytes.assign(n * 4, '\0');
    std::uint8_t* const out = bytesOf(bytes);
    // A word of the fast path as its two bytes, low byte first (the low 16
    // bits of -m - 1 are the one's complement of m), or the exact sample's.
    const auto put = [a](std::int32_t word, double w, double t, std::uint8_t* to) {
        if (word == kExactWord) {
            const auto pair = SampleBytes16(a * std::sin(w * t));
            to[0] = pair[0];
            to[1] = pair[1];
        } else {
            to[0] = static_cast<std::uint8_t>(word & 0xFF);
            to[1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
        }
    };
    forEachBlock(n, 1.0 / state.FmsSampleRate,
                 [&](std::size_t first, std::size_t count, const double* t) {
                     std::array<double, kBlockSamples> s;
                     std::array<std::int32_t, kBlockSamples> words1;
                     std::array<std::int32_t, kBlockSamples> words2;
                     fastSines(w1, t, s.data(), count);
                     roundedWords(a, s.data(), words1.data(), count);
                     if (!sameTone) {
                         fastSines(w2, t, s.data(), count);
                         roundedWords(a, s.data(), words2.data(), count);
                     }
                     for (std::size_t k = 0; k < count; ++k) {
                         std::uint8_t* const frame = out + 4 * (first + k);
                         put(words1[k], w1, t[k], frame);
                         put(sameTone ? words1[k] : words2[k], sameTone ? w1 : w2, t[k], frame + 2);
                     }
                 });
    // The carrier periods need exactly one repetition; a duration that would
    // round to none still yields the period instead of an empty template.
    const double reps = std::floor(state.Freq1 * state.SegmentDurationMs / 1000.0 + 0.5);
    const std::size_t count = reps >= 1 && reps < 1e6 ? static_cast<std::size_t>(reps) : 1;
    std::string& slot = state.Segments[static_cast<std::size_t>(ClampedSlot(state.SegmentSlot))];
    slot.clear();
    slot.reserve(bytes.size() * count);
    for (std::size_t r = 0; r < count; ++r)
        slot += bytes;
}

} // namespace rufana::signal
