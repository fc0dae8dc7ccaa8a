/*
 * Renders the fixed tone signals by filling the synthesis state (frequencies, duration, segment
 * slot) and calling one generator of Synthesis, which leaves its bytes in the state or returns a
 * mono image. Tone-call, alert and siren frequencies are each scaled by the frequency factor and
 * SampleRateCorrection; the sweep uses its plain steps. The siren rows supply frequencies and
 * captions, and the offset text is formatted with a comma as decimal separator.
 */
#include "signal/ToneCalls.h"

#include <cmath>
#include <cstdio>

namespace rufana::signal {

namespace {

// Rows must stay in the order of the Siren values, because SirenOf indexes this array with the
// enum value.
const std::array<SirenTone, 3> kSirens = {{
    {Siren::P, 'P', "\\inisound\\P.wav", 1860, 675,
     " Sir. P:  Berechnung Doppelton - Frequenzablage: "},
    {Siren::F, 'S', "\\inisound\\F.wav", 1240, 675,
     " Sir. F:  Berechnung Doppelton - Frequenzablage: "},
    {Siren::K, 'Z', "\\inisound\\K.wav", 825, 675,
     " Sir. K:  Berechnung Doppelton - Frequenzablage: "},
}};

std::string boxPrefix(std::string_view boxAddress)
{
    std::string prefix(boxAddress.substr(0, 3));
    // Shorter addresses are padded with blanks, so "AB" gives "AB " and the command keeps its
    // fixed layout.
    prefix.resize(3, ' ');
    return prefix;
}

std::string withGermanComma(std::string text)
{
    for (char& c : text) {
        if (c == '.')
            c = ',';
    }
    return text;
}

} // namespace

std::string ToneCallTxCommand(std::string_view boxAddress, ToneCall call)
{
    return boxPrefix(boxAddress) + (call == ToneCall::I ? "e1100" : "e2100");
}

void RenderToneCall(SynthesisState& state, double freqHz, double durationMs, double frequencyFactor)
{
    state.Freq1 = freqHz * frequencyFactor * state.SampleRateCorrection;
    state.Freq2 = state.Freq1;
    state.SegmentDurationMs = durationMs;
    state.SegmentSlot = 1;
    RenderSegment(state);
    state.SampleBytes = state.Segments[1];
}

std::string RenderAlertTone(SynthesisState& state, double frequencyFactor)
{
    state.Freq1 = kAlertToneHz * frequencyFactor * state.SampleRateCorrection;
    state.Freq2 = state.Freq1;
    state.SegmentDurationMs = kAlertToneMs;
    state.SegmentSlot = 1;
    // SampleBytes is left holding the five repetitions and Segments[1] one tone with its silence.
    return RenderRampedTone(state);
}

const std::array<SirenTone, 3>& SirenTable()
{
    return kSirens;
}

const SirenTone& SirenOf(Siren siren)
{
    return kSirens[static_cast<std::size_t>(siren)];
}

std::string RenderSiren(SynthesisState& state, Siren siren, double frequencyFactor)
{
    const SirenTone& tone = SirenOf(siren);
    state.SegmentDurationMs = 5000;
    state.Freq1 = tone.freq1Hz * frequencyFactor * state.SampleRateCorrection;
    state.Freq2 = tone.freq2Hz * frequencyFactor * state.SampleRateCorrection;
    state.SegmentSlot = 1;
    return RenderDoubleTone(state, siren);
}

std::string SirenOffsetText(double frequencyFactor)
{
    char text[40];
    if (frequencyFactor > 1) {
        // Factor 1.05 gives 105 - 100 = 5, printed "+5.0" and returned as "+5,0%".
        std::snprintf(text, sizeof text, "+%.1f", frequencyFactor * 100 - 100);
    } else {
        // A plain number text shows at most 15 significant digits, so the
        // binary residue of (0.95 - 1) x 100 reads as -5, not -5.000000000000004.
        double offset = (frequencyFactor - 1) * 100;
        // A result of -0.0 compares equal to 0, and assigning a plain 0 replaces it so the text is
        // "0".
        if (offset == 0)
            offset = 0; // no "-0"
        // Factor 0.995 gives -0.5, so "-0.5" becomes "-0,5%".
        std::snprintf(text, sizeof text, "%.15g", offset);
    }
    return withGermanComma(text) + "%";
}

std::string SirenCaption(Siren siren, double frequencyFactor)
{
    return std::string(SirenOf(siren).caption) + SirenOffsetText(frequencyFactor);
}

void RenderSweep(SynthesisState& state)
{
    std::string joined;
    // Slots k = 1..50 all lie inside the slot range, so each 100 k Hz segment keeps its own slot;
    // at 11025 Hz each is 1102 samples, 55100 bytes joined.
    for (int k = 1; k <= kSweepSegments; ++k) {
        state.Freq1 = kSweepStepHz * k;
        state.Freq2 = state.Freq1;
        state.SegmentDurationMs = kSweepSegmentMs;
        state.SegmentSlot = k;
        RenderSegmentRounded(state);
        joined += state.Segments[static_cast<std::size_t>(k)];
    }
    state.SampleBytes = std::move(joined);
}

} // namespace rufana::signal
