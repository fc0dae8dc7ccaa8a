/*
 * Holds the six built-in five-tone sets and derives from them the working table, in which only the
 * "Eigen" set takes the user's values. Set names map to 1-based set numbers, and one set's sixteen
 * entries can be converted to 16-bit integers for use.
 */
#include "signal/ToneTable.h"

#include <algorithm>
#include <cmath>

namespace rufana::signal {

namespace {

// In ZVEI3 digit 0 is 2200 Hz; the repeat tone is 2400 Hz. (With 2400 Hz for
// both, a "0" after a "0" could not be told from the repeat tone.)
const ToneTable kBuiltIn = {{
    {"ZVEI1",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2800, 810, 970, 886, 2600, 70}},
    {"ZVEI2",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 886, 810, 740, 680, 970, 70}},
    {"ZVEI3",
     {2200, 970, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 886, 810, 740, 680, 2400, 70}},
    {"CCIR",
     {1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2400, 930, 2247, 991, 2110, 100}},
    {"EEA",
     {1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 1055, 930, 2247, 991, 2110, 40}},
    {"Eigen",
     {2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2800, 810, 970, 886, 2600, 70}},
}};

} // namespace

ToneTable BuildToneTable(const EigenTones& eigen)
{
    ToneTable table = kBuiltIn;
    // Set 6 lives at index 5.
    ToneEntries& own = table[kEigenToneSet - 1].entries;
    // The ten digit frequencies fill entries 0 to 9.
    std::copy(eigen.digitHz.begin(), eigen.digitHz.end(), own.begin());
    own[10] = eigen.tone10Hz;
    // Entries 11 to 14 are never written here, so they keep their built-in values.
    own[kToneDurationIndex] = eigen.durationMs;
    return table;
}

std::optional<int> ToneSetNumber(std::string_view name)
{
    for (int i = 0; i < kToneSetCount; ++i) {
        // Only the built-in names are searched, with exact spelling and case, so "CCIR" gives 4.
        if (kBuiltIn[static_cast<std::size_t>(i)].name == name)
            return i + 1;
    }
    return std::nullopt;
}

ActiveToneArray ActiveTones(const ToneTable& table, int toneSet)
{
    const ToneEntries& entries =
        table[static_cast<std::size_t>(std::clamp(toneSet, 1, kToneSetCount) - 1)].entries;
    ActiveToneArray active{};
    for (std::size_t k = 0; k < active.size(); ++k) {
        // NaN or infinite entries become 0, and nearbyint rounds halves to even under the default
        // rounding mode, so 2.5 gives 2.
        const double v = std::isfinite(entries[k]) ? std::nearbyint(entries[k]) : 0.0;
        // Clamping before the cast keeps values outside the 16-bit range from overflowing it.
        active[k] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return active;
}

} // namespace rufana::signal
