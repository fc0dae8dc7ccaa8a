#pragma once

#include "signal/FmsIdentifier.h"
#include "signal/Synthesis.h"

#include <string>
#include <string_view>

namespace rufana::signal {

// Turns FMS bit texts into 16-bit stereo samples at 44100 Hz (1200 baud,
// "1" = one cycle of 1200 Hz, "0" = one and a half cycles of 1800 Hz, phase
// continuous). Only four carrier periods are computed; every bit is one of
// four templates cut from them, so a telegram costs no trigonometry.

// The four bit templates, cut from the 496-byte reference string of two
// 1200 Hz and two 1800 Hz periods (1-based byte positions):
//   BitTemplateA  1-148    1200 Hz from phase 0
//   BitTemplateB  77-224   1200 Hz, about half a period later
//   BitTemplateC  303-450  1800 Hz, 1.5 samples into its period
//   BitTemplateD  353-496  1800 Hz, 14 samples in; only 144 bytes because
//                          the reference ends there
// C starts half a stereo frame in, so its left and right channels are one
// sample apart. Receivers in the field are tuned to exactly these bytes, so
// they stay as they are.
struct FmsBitTemplates
{
    std::string BitTemplateA;
    std::string BitTemplateB;
    std::string BitTemplateC;
    std::string BitTemplateD;
};

inline constexpr double kFmsMarkHz = 1200;  // bit "1"
inline constexpr double kFmsSpaceHz = 1800; // bit "0"

// Renders the four carrier periods with RenderPeriodStereo (both channels
// equal, Amplitude of the state) and cuts the templates. Uses Freq1, Freq2,
// SegmentDurationMs, SegmentSlot, Segments 1-4 and SampleBytes of the state
// as its working space.
FmsBitTemplates renderFmsBitTemplates(SynthesisState& state);

// The four-state modulator: starting in state 1, each bit appends a template
// and moves to the next state:
//   state  "1"     "0"
//     1    A, 1    C, 3
//     2    B, 2    D, 4
//     3    B, 2    D, 4
//     4    A, 1    C, 3
// A "0" turns the carrier phase by half a period; the state remembers which
// phase the next bit starts in. Any character other than "1" is a "0".
std::string modulateFms(std::string_view bits, const FmsBitTemplates& templates);

// Templates from the state, then the bits modulated from state 1. The
// samples are returned, not left in state.SampleBytes (which holds the last
// carrier period afterwards): a transmission is a few hundred kilobytes, and
// handing it on by value spares a copy on its way into the file image.
std::string renderFmsBits(SynthesisState& state, std::string_view bits);

// The 68-bit telegram of an identifier as stereo sample bytes.
std::string renderFmsTelegram(SynthesisState& state, const FmsIdentifier& identifier);

} // namespace rufana::signal
