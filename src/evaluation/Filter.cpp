/*
 * Reads the filter list and decides whether a message's filter code passes. Each non-blank line of
 * the file is one row, cut at fixed positions into an FMS pattern, a five-tone pattern and the
 * rest. The filter mode comes from the settings switch and the checkbox; toggling and checkbox
 * clicks move between Off, On and Inverted. `PassFilter` matches the code against every row, using
 * the FMS or five-tone pattern depending on the code's form.
 */
#include "evaluation/Filter.h"

#include "settings/DataFiles.h"
#include "settings/Text.h"

namespace rufana::evaluation {

namespace {

// The file is read whole; a list this long is already far beyond what anyone
// maintains by hand, and the bound keeps a wrong file from eating memory.
constexpr std::size_t kMaxFilterLines = 100000;

bool isBlank(std::string_view line)
{
    return trim(line).empty();
}

// Counts the positions that mismatch, "x" in the pattern matching anything.
// A position missing on one side only is a mismatch.
bool matches(std::string_view pattern, std::string_view code, std::size_t width)
{
    // Pattern "12x45" matches code "12345" at width 5. Pattern "123" fails against "12345" because
    // at index 3 only the code has a character.
    for (std::size_t i = 0; i < width; ++i) {
        const bool havePattern = i < pattern.size();
        const bool haveCode = i < code.size();
        if (havePattern && pattern[i] == 'x')
            continue;
        if (havePattern != haveCode)
            return false;
        if (havePattern && pattern[i] != code[i])
            return false;
    }
    return true;
}

} // namespace

FilterList LoadFilter(std::string_view fileBytes)
{
    FilterList list;
    for (const std::string& line : splitLines(fileBytes, kMaxFilterLines)) {
        if (isBlank(line))
            continue;
        // The row is split by `Mid` at 1 (11 long), 14 (5 long) and 21 onwards; a short line gives
        // shorter or empty patterns.
        list.rows.push_back({Mid(line, 1, 11), Mid(line, 14, 5), Mid(line, 21)});
    }
    return list;
}

FilterList LoadFilterFile(const StationPaths& paths)
{
    const FileBytes file = paths.readFileBytes(kFilterPath);
    // An unreadable or missing file yields an empty list.
    if (!file)
        return {};
    return LoadFilter(file.bytes);
}

bool FilterFilePresent(const StationPaths& paths)
{
    return paths.isFile(kFilterPath);
}

std::string FilterWindowText(std::string_view fileBytes)
{
    std::string text;
    bool first = true;
    // Blank lines are dropped and the rest are joined by CRLF, with none after the last line.
    for (const std::string& line : splitLines(fileBytes, kMaxFilterLines)) {
        if (isBlank(line))
            continue;
        if (!first)
            text += kCrLf;
        text += line;
        first = false;
    }
    return text;
}

FilterMode FilterModeFromSettings(int filterModeSwitch, bool chkFilterTicked)
{
    // Only switch value 1 turns the filter on; the checkbox then chooses inverted or normal.
    if (filterModeSwitch != 1)
        return FilterMode::Off;
    return chkFilterTicked ? FilterMode::Inverted : FilterMode::On;
}

int FilterModeSwitch(FilterMode mode)
{
    return mode == FilterMode::Off ? 0 : 1;
}

std::string_view FilterModeLabel(FilterMode mode)
{
    switch (mode) {
    case FilterMode::On:
        return "Filter EIN";
    case FilterMode::Inverted:
        return "Filter inv.";
    case FilterMode::Off:
        break;
    }
    return "Filter AUS";
}

FilterMode ToggleFilter(FilterMode mode, bool chkFilterTicked)
{
    // Toggling turns any active mode off, and turns Off into the mode the checkbox picks.
    if (mode != FilterMode::Off)
        return FilterMode::Off;
    return chkFilterTicked ? FilterMode::Inverted : FilterMode::On;
}

FilterMode ChkFilterClicked(FilterMode mode, bool chkFilterTicked)
{
    // The checkbox changes only the kind of an active filter and never turns it on.
    if (mode == FilterMode::Off)
        return FilterMode::Off;
    return chkFilterTicked ? FilterMode::Inverted : FilterMode::On;
}

bool FilterWindowMayOpen(FilterMode mode)
{
    return mode != FilterMode::Off;
}

bool PassFilter(const FilterList& list, std::string_view filterCode, const FilterSettings& settings)
{
    if (settings.mode == FilterMode::Off)
        return true;

    // A code is FMS when it has a non-blank tenth character; shorter codes are matched as
    // five-tone over 5 positions.
    const bool isFms = filterCode.size() >= 10 && filterCode[9] != ' ';
    // While supervision is active, an FMS code starting "F8" with 'F' at index 8 passes without
    // checking the list, even when inverted.
    if (isFms && settings.supervisionActive && filterCode.substr(0, 2) == "F8" &&
        filterCode[8] == 'F')
        return true;

    // Without a filter file nothing passes, in Inverted mode as in On.
    if (!settings.filePresent)
        return false;

    const std::size_t width = isFms ? 11 : 5;
    bool anyRowMatches = false;
    for (const FilterRow& row : list.rows) {
        if (matches(isFms ? row.fms : row.fiveTone, filterCode, width)) {
            anyRowMatches = true;
            break;
        }
    }
    // Inverted passes exactly the codes that no row matches.
    return settings.mode == FilterMode::Inverted ? !anyRowMatches : anyRowMatches;
}

} // namespace rufana::evaluation
