#pragma once

#include "settings/StationPaths.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// The filter list "Filter.txt" and the decision whether a received code is
// shown. Pure logic on the file's bytes; reading the file is LoadFilterFile's
// only I/O.
//
// One pattern a line (1252 bytes), blank lines ignored:
//   cols 1-11   FMS pattern: BOS, Land, Ort (2), Fahrzeug (4), status,
//               direction letter, first character of the tactical text
//   cols 12-13  blanks
//   cols 14-18  five-tone pattern
//   cols 19-20  blanks
//   cols 21-    designation, never matched
// "x" matches any character; every other character must be equal, case
// included. A pattern position beyond the end of a short line is empty: it
// matches only a code that is also that short.
//
//   "F8xxxxxxxxx  60xxx  FL XX"

struct FilterRow
{
    std::string fms;         // cols 1-11 as far as the line reaches
    std::string fiveTone;    // cols 14-18 as far as the line reaches
    std::string designation; // cols 21-, untrimmed

    bool operator==(const FilterRow&) const = default;
};

struct FilterList
{
    std::vector<FilterRow> rows; // `FilterCount` rows in file order

    std::size_t count() const { return rows.size(); }
};

// `LoadFilter`: every line that is not blank becomes a row.
FilterList LoadFilter(std::string_view fileBytes);
// Reads "INIsound/Filter.txt"; a missing or unreadable file gives no rows.
FilterList LoadFilterFile(const StationPaths& paths);
// Whether "Filter.txt" exists now. With the filter on, a missing file
// suppresses every code, so the app asks this before each decision.
bool FilterFilePresent(const StationPaths& paths);

// `OpenFilterWindow`: the text of edFilter, the non-blank lines joined by
// CR LF.
std::string FilterWindowText(std::string_view fileBytes);

// `FilterMode` (settings line 35 position 12) and `FilterInverted` (chkFilter)
// as one state.
enum class FilterMode
{
    Off,      // "Filter AUS": every code passes
    On,       // "Filter EIN": only codes matching a pattern pass
    Inverted, // "Filter inv.": only codes matching no pattern pass
};

FilterMode FilterModeFromSettings(int filterModeSwitch, bool chkFilterTicked);
// The number stored in settings line 35 position 12.
int FilterModeSwitch(FilterMode mode);
// Caption of lblFilter and of the filter window's label.
std::string_view FilterModeLabel(FilterMode mode);
// `ToggleFilter` (lblFilter, left button).
FilterMode ToggleFilter(FilterMode mode, bool chkFilterTicked);
// `chkFilter_Click`: switches between "Filter EIN" and "Filter inv." while the
// filter is on; an off filter stays off.
FilterMode ChkFilterClicked(FilterMode mode, bool chkFilterTicked);
// The right button opens the filter window only while the filter is on.
bool FilterWindowMayOpen(FilterMode mode);

struct FilterSettings
{
    FilterMode mode = FilterMode::Off;
    bool filePresent = true;        // FilterFilePresent() at the time of the decision
    bool supervisionActive = false; // the siren-trigger supervision is set up (FAU.DAT)
};

// `PassFilter`: whether the code reaches the display step. An FMS code is
// recognised by a non-blank position 10 (its direction letter) and compared
// over 11 positions, a five-tone code over 5. While the supervision is set up,
// an FMS code starting "F8" with status "F" (position 9) passes whatever the
// patterns say, so that voltage reports of siren triggers always reach it; it
// then reaches the display step once, not twice.
bool PassFilter(const FilterList& list, std::string_view filterCode,
                const FilterSettings& settings);

} // namespace rufana::evaluation
