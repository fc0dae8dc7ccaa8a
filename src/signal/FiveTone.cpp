/*
 * Turns a chosen tone set and frequency offset into tone parameters, checks a five-digit code
 * under the repeat rule, and renders a call by writing each tone's frequency, duration and slot
 * into the shared SynthesisState and calling RenderSegment once per tone. RenderFiveToneCall reads
 * ActiveTones, FrequencyFactor and ToneDurationMs from the parameters SelectToneSet builds, and
 * SampleRateCorrection from the state. The code is checked before the state is written, so a
 * refused code changes nothing.
 */
#include "signal/FiveTone.h"

#include <algorithm>
#include <cmath>

namespace rufana::signal {

namespace {

// Rounding down is the station's rule; the tolerance only keeps a product
// such as 2400 x 1.05, which lands a hair below 2520 in binary, at 2520.
constexpr double kWholeHzTolerance = 1e-7;

} // namespace

ToneParameters SelectToneSet(const ToneTable& table, int toneSet, int frequencyOffset)
{
    ToneParameters p;
    // The set is clamped before ActiveTones reads it, so a set of 0 is read as set 1.
    p.ToneSet = std::clamp(toneSet, 1, kToneSetCount);
    p.ActiveTones = ActiveTones(table, p.ToneSet);
    p.FrequencyOffset = ClampFrequencyOffset(frequencyOffset);
    p.FrequencyFactor = FrequencyFactorFor(p.FrequencyOffset);
    // The duration is the set's own entry, taken as it stands and not passed through
    // ClampToneDurationMs.
    p.ToneDurationMs = p.ActiveTones[kToneDurationIndex];
    return p;
}

int StepToneSet(int toneSet, int delta)
{
    // Any overshoot lands on the far end rather than wrapping by modulo: from 1, any delta that
    // carries the set past kToneSetCount gives 1.
    const int next = toneSet + delta;
    if (next > kToneSetCount)
        return 1;
    if (next < 1)
        return kToneSetCount;
    return next;
}

int ClampFrequencyOffset(int offset)
{
    return std::clamp(offset, kMinFrequencyOffset, kMaxFrequencyOffset);
}

double FrequencyFactorFor(int offset)
{
    if (offset == 0)
        return 1.0;
    // The offset is clamped again, so a raw 80 gives the factor for 50; 25 gives 1.025.
    return 1.0 + ClampFrequencyOffset(offset) / 1000.0;
}

int ClampToneDurationMs(int durationMs, const ActiveToneArray& activeTones)
{
    const int nominal = activeTones[kToneDurationIndex];
    return std::clamp(durationMs, nominal - kToneDurationSpanMs, nominal + kToneDurationSpanMs);
}

SoundingArray SoundingFrequencies(const ActiveToneArray& activeTones, double frequencyFactor,
                                  double sampleRateCorrection)
{
    SoundingArray hz{};
    for (std::size_t k = 0; k < hz.size(); ++k) {
        const double exact = activeTones[k] * frequencyFactor * sampleRateCorrection;
        // The tolerance is added before floor: 1060 x 0.9945 = 1054.17 gives 1054, while a product
        // at 2519.99999999 still gives 2520.
        hz[k] = static_cast<int>(std::floor(exact + kWholeHzTolerance));
    }
    return hz;
}

ToneSequenceResult FiveToneSequence(std::string_view code)
{
    ToneSequenceResult result;
    if (code.size() != kFiveToneDigits) {
        result.error = "five-tone code must have five digits: \"" + std::string(code) + "\"";
        return result;
    }
    // -1 matches no digit, so the first digit is never replaced.
    int previous = -1;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c < '0' || c > '9') {
            result.error =
                "five-tone code may only hold the digits 0-9: \"" + std::string(code) + "\"";
            return result;
        }
        int tone = c - '0';
        // previous holds the tone after replacement, so in 11111 the third digit differs from the
        // repeat tone before it and sounds as 1 again.
        if (tone == previous)
            tone = kRepeatToneIndex;
        result.toneIndices[i] = tone;
        previous = tone;
    }
    result.ok = true;
    return result;
}

std::string FiveToneTxCommand(std::string_view boxAddress, char callType, std::string_view code)
{
    // substr stops at the end of a shorter address and resize pads it with blanks, so the code
    // always starts at index 5.
    std::string command(boxAddress.substr(0, 3));
    command.resize(3, ' ');
    command += 't';
    command += callType;
    command += code;
    return command;
}

FiveToneRenderResult RenderFiveToneCall(SynthesisState& state, const ToneParameters& parameters,
                                        std::string_view code)
{
    FiveToneRenderResult result;
    const ToneSequenceResult sequence = FiveToneSequence(code);
    if (!sequence.ok) {
        result.error = sequence.error;
        return result;
    }
    const SoundingArray sounding = SoundingFrequencies(
        parameters.ActiveTones, parameters.FrequencyFactor, state.SampleRateCorrection);
    std::string joined;
    for (std::size_t i = 0; i < sequence.toneIndices.size(); ++i) {
        // Every index is 0..9 or kRepeatToneIndex, and SoundingArray has kRepeatToneIndex + 1
        // entries.
        const int hz = sounding[static_cast<std::size_t>(sequence.toneIndices[i])];
        result.frequenciesHz[i] = hz;
        state.Freq1 = hz;
        state.Freq2 = hz;
        state.SegmentDurationMs = parameters.ToneDurationMs;
        state.SegmentSlot = static_cast<int>(i) + 1;
        RenderSegment(state);
        // The bytes are read from Segments at the same slot number handed to RenderSegment through
        // SegmentSlot.
        joined += state.Segments[i + 1];
    }
    // SampleBytes is replaced only after all five tones; Freq1, Freq2 and SegmentSlot keep the
    // fifth tone's values.
    state.SampleBytes = std::move(joined);
    result.ok = true;
    return result;
}

} // namespace rufana::signal
