#include "signal/Synthesis.h"

#include "signal/WavFile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rufana::signal {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The station's sample arrays hold 50 seconds; longer segments are cut there
// instead of growing without bound.
constexpr double kMaxSegmentSeconds = 50.0;

// Rounded magnitude of a sample value. Exact halves round to even, as the
// station's runtime converts to whole numbers; the difference is one 16-bit
// unit at most.
double roundedMagnitude(double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? 0.0 : 65535.0;
    return std::nearbyint(std::fabs(v));
}

void appendByte(std::string& bytes, std::uint8_t b)
{
    bytes.push_back(static_cast<char>(b));
}

void renderMono(SynthesisState& state, bool cutToWhole)
{
    const std::size_t n = SegmentSampleCount(state.SampleRate, state.SegmentDurationMs);
    std::string& bytes = state.SampleBytes;
    bytes.clear();
    bytes.reserve(n);
    const double step = state.SampleRate > 0 ? 1.0 / state.SampleRate : 0.0;
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        double v = state.Amplitude * std::sin(kTwoPi * state.Freq1 * t);
        if (cutToWhole)
            v = std::trunc(v);
        appendByte(bytes, SampleByte8(v));
        t += step;
    }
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
    renderMono(state, false);
}

void RenderSegmentRounded(SynthesisState& state)
{
    renderMono(state, true);
}

std::string RenderRampedTone(SynthesisState& state)
{
    const std::size_t n = SegmentSampleCount(state.SampleRate, state.SegmentDurationMs);
    const double ramp = state.SampleRate / 400.0;
    const double a = state.Amplitude;
    const double step = state.SampleRate > 0 ? 1.0 / state.SampleRate : 0.0;
    std::string one;
    one.reserve(n + SegmentSampleCount(state.SampleRate, 300));
    double t = 0;
    const double count = static_cast<double>(n);
    for (std::size_t k = 1; k <= n; ++k) {
        const double i = static_cast<double>(k);
        double g = a;
        if (i < ramp)
            g = a * i / ramp;
        else if (i > count - ramp)
            g = a * (count - i) / ramp;
        appendByte(one, SampleByte8(g * std::sin(kTwoPi * state.Freq1 * t)));
        t += step;
    }
    one.append(SegmentSampleCount(state.SampleRate, 300), static_cast<char>(kSilenceByte));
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
    const double step = state.SampleRate > 0 ? 1.0 / state.SampleRate : 0.0;
    std::string& bytes = state.SampleBytes;
    bytes.clear();
    bytes.reserve(n);
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::trunc(half * std::sin(kTwoPi * state.Freq1 * t));
        const double b = std::trunc(half * std::sin(kTwoPi * state.Freq2 * t));
        appendByte(bytes, SampleByte8(a + b));
        t += step;
    }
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
    const double step = 1.0 / state.FmsSampleRate;
    const bool sameTone = state.Freq2 == state.Freq1;
    bytes.reserve(n * 4);
    double t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto first = SampleBytes16(state.Amplitude * std::sin(kTwoPi * state.Freq1 * t));
        const auto second =
            sameTone ? first : SampleBytes16(state.Amplitude * std::sin(kTwoPi * state.Freq2 * t));
        for (std::uint8_t b : first)
            appendByte(bytes, b);
        for (std::uint8_t b : second)
            appendByte(bytes, b);
        t += step;
    }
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
