#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rufana::signal {

// The one tone table of the five-tone encoder: six sets of sixteen entries
// (digits 0 to 9, four further tones, the repeat tone, the tone duration in
// ms). Everything that needs a tone frequency takes it from here.

inline constexpr int kToneSetCount = 6;
inline constexpr int kToneEntryCount = 16;
inline constexpr int kRepeatToneIndex = 14;
inline constexpr int kToneDurationIndex = 15;
inline constexpr int kEigenToneSet = 6;

using ToneEntries = std::array<double, kToneEntryCount>;

struct ToneSet
{
    std::string name; // "ZVEI1", "ZVEI2", "ZVEI3", "CCIR", "EEA", "Eigen"
    ToneEntries entries;
};

// The user's own set as settings lines 08 to 19 hold it: digits 0 to 9
// (lines 08-17), tone 10 (line 18, "Ton11 Eigen") and the duration (line 19).
// Defaults are those of a new settings file.
struct EigenTones
{
    std::array<double, 10> digitHz = {2000, 1000, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900};
    double tone10Hz = 2100;
    double durationMs = 75;
};

// Sets 1 to 6 at index 0 to 5.
using ToneTable = std::array<ToneSet, kToneSetCount>;

// The built-in sets with "Eigen" filled from the settings. Entries 11 to 14
// of "Eigen" keep their built-in values, so its repeat tone stays 2600 Hz.
ToneTable BuildToneTable(const EigenTones& eigen = {});

// Set number 1..6 of a set name (exact spelling), or nothing.
std::optional<int> ToneSetNumber(std::string_view name);

// ActiveTones: the entries of set toneSet (1..6, clamped) rounded to 16-bit
// integers.
using ActiveToneArray = std::array<std::int16_t, kToneEntryCount>;
ActiveToneArray ActiveTones(const ToneTable& table, int toneSet);

} // namespace rufana::signal
