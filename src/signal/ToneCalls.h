#pragma once

#include "signal/Synthesis.h"

#include <array>
#include <string>
#include <string_view>

namespace rufana::signal {

// The fixed tone signals besides five-tone and FMS: the tone calls
// "Tonruf I" and "Tonruf II", the alert tone after a call of type "K", the
// three siren double tones and the modulation-test sweep. Every tone-call,
// alert and siren frequency is multiplied by FrequencyFactor and by the
// state's SampleRateCorrection when it is rendered; the sweep is not.

enum class ToneCall
{
    I = 1,
    II = 2
};

// Settings lines 20 to 23 as plain numbers; the defaults are those of a new
// settings file.
struct ToneCallSettings
{
    double freqIHz = 1750;
    double durationIMs = 1000;
    double freqIIHz = 2135;
    double durationIIMs = 1000;
};

// e-form TxCommand: the first three characters of the box address (padded
// with blanks) and "e1100" or "e2100".
std::string ToneCallTxCommand(std::string_view boxAddress, ToneCall call);

// One tone of freqHz x factor x correction for durationMs into Segments[1]
// and SampleBytes; file bytes: TransmitFileBytes.
void RenderToneCall(SynthesisState& state, double freqHz, double durationMs,
                    double frequencyFactor);

inline constexpr double kAlertToneHz = 2600;
inline constexpr double kAlertToneMs = 800;

// The alert tone (five times 800 ms of 2600 Hz with 2.5 ms ramps and 300 ms
// of silence, 5500 ms in all). Returns the mono image; the content of
// "\inisound\W.wav" is MonoFileBytes of it.
std::string RenderAlertTone(SynthesisState& state, double frequencyFactor);

struct SirenTone
{
    Siren siren;
    char callType;             // call type that appends this siren
    std::string_view fileName; // below the program directory
    double freq1Hz;
    double freq2Hz;
    std::string_view caption; // caption of the recomputation window, before the offset
};

const std::array<SirenTone, 3>& SirenTable();
const SirenTone& SirenOf(Siren siren);

// Five seconds of the siren's double tone, frequencies x factor x
// correction. Stores and returns the mono image; the content of its file is
// MonoFileBytes of it.
std::string RenderSiren(SynthesisState& state, Siren siren, double frequencyFactor);

// The offset part of the recomputation caption: above factor 1 "+" and the
// offset in percent with one decimal, otherwise the plain number; then "%".
// The station formats with the German country setting, so the decimal
// separator is a comma: "+5,0%", "0%", "-0,5%", "-5%".
std::string SirenOffsetText(double frequencyFactor);
// Caption text + offset text.
std::string SirenCaption(Siren siren, double frequencyFactor);

inline constexpr int kSweepSegments = 50;
inline constexpr double kSweepStepHz = 100;
inline constexpr double kSweepSegmentMs = 100;

// The modulation-test sweep ("\inisound\modtest1.wav"): 50 segments of
// 100 ms at 100, 200, ... 5000 Hz with the rounding generator, joined into
// SampleBytes; file bytes: TransmitFileBytes.
void RenderSweep(SynthesisState& state);

} // namespace rufana::signal
