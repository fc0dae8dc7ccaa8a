#pragma once

#include "signal/Synthesis.h"
#include "signal/ToneTable.h"

#include <array>
#include <string>
#include <string_view>

namespace rufana::signal {

// Five-tone calls: the tone parameters of the "Ton-Parameter" window, the
// repeat rule, the sounding frequencies, the t-form transmit command and the
// rendering of a call into the 8-bit mono samples of "\inisound\ra.wav".

inline constexpr int kMinFrequencyOffset = -50; // tenths of a percent
inline constexpr int kMaxFrequencyOffset = 50;
inline constexpr int kToneDurationSpanMs = 30; // a set's duration may move this far either way
inline constexpr int kFiveToneDigits = 5;

struct ToneParameters
{
    int ToneSet = 1;               // 1..6
    ActiveToneArray ActiveTones{}; // the selected set, rounded to integers
    int FrequencyOffset = 0;       // -50..50 tenths of a percent
    double FrequencyFactor = 1.0;  // exactly 1 at offset 0
    int ToneDurationMs = 70;       // within the set's duration +- 30 ms
};

// The parameters right after a set is chosen (start-up or a udnS step):
// ActiveTones and ToneDurationMs from the set, the offset clamped.
ToneParameters SelectToneSet(const ToneTable& table, int toneSet, int frequencyOffset = 0);

// udnS: one set up or down, 7 wraps to 1 and 0 to 6.
int StepToneSet(int toneSet, int delta);

int ClampFrequencyOffset(int offset);
// 1 + offset / 1000, exactly 1 at offset 0.
double FrequencyFactorFor(int offset);
// ToneDurationMs kept within the set's entry 15 plus or minus 30 ms.
int ClampToneDurationMs(int durationMs, const ActiveToneArray& activeTones);

// Sounding frequency of entries 0..14: ActiveTones x FrequencyFactor x
// SampleRateCorrection rounded down to whole Hz (1060 Hz with 0.9945 sounds
// as 1054 Hz). Products that are whole numbers in decimal (2400 x 1.05) stay
// whole despite binary floating error.
using SoundingArray = std::array<int, kRepeatToneIndex + 1>;
SoundingArray SoundingFrequencies(const ActiveToneArray& activeTones, double frequencyFactor,
                                  double sampleRateCorrection);

struct ToneSequenceResult
{
    bool ok = false;
    std::string error;
    std::array<int, kFiveToneDigits> toneIndices{}; // 0..9, or 14 for the repeat tone
};

// The repeat rule: from the second digit on, a digit equal to the tone before
// it (after replacement) becomes the repeat tone, so 11111 sounds 1 R 1 R 1
// and 60000 sounds 6 0 R 0 R. Anything but five digits "0".."9" is refused.
ToneSequenceResult FiveToneSequence(std::string_view code);

// t-form TxCommand: the first three characters of the box address (padded
// with blanks if it is shorter, so the code keeps positions 6 to 10), "t",
// the call type and the code as it stands: "$R1t060000" by default.
std::string FiveToneTxCommand(std::string_view boxAddress, char callType, std::string_view code);

struct FiveToneRenderResult
{
    bool ok = false;
    std::string error;
    std::array<int, kFiveToneDigits> frequenciesHz{}; // sounding frequency of each tone
};

// Renders the five tones of code into Segments 1..5, each ToneDurationMs
// long, and joins them without gap into SampleBytes; the file bytes are
// TransmitFileBytes(state.SampleBytes, state.SampleRate). A refused code
// leaves the state untouched.
FiveToneRenderResult RenderFiveToneCall(SynthesisState& state, const ToneParameters& parameters,
                                        std::string_view code);

} // namespace rufana::signal
