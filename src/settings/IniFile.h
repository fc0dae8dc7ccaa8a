#pragma once

#include "settings/DateTime.h"
#include "settings/LineTable.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <string>
#include <vector>

namespace rufana {

// The settings file "INIsound/ini.dat": one header line and fifty numbered
// setting lines, code page 1252, CR LF.
//
//   line 0     "ini.dat zu Rufana.EXE, erzeugt dd.mm.yyyy hh:mm:ss" (default
//              file) or "..., geändert ..." (rewritten); never read.
//   lines 1-50 value part, blank-padded to 17 characters, then a comment that
//              starts with "/" and the two-digit line number. The reader takes
//              values only from fixed columns (window positions: around the
//              first "/"), never from the comment, so a value wider than 17
//              simply pushes the comment right.
//
// Fixed columns, 1-based (reader):
//   01 col 1 encoder page, col 2 screen flag, the rest of the value carried over
//   02 cols 1-5 five-tone start code, cols 7-17 edtext
//   03 cols 1-11 FMS start code
//   04 Left before the first "/", Top in the 6 characters after it
//   05 col 1 operating mode, col 2 acknowledgement display, cols 4-8 sample rate
//   06 col 1 COM digit, col 2 box version, cols 4-9 box address, col 6 address digit
//   07 col 1 tone set, cols 4-6 tmr4 ms, cols 10-12 tmrA1 ms
//   08-18 cols 1-4 own tone frequencies, 19 cols 1-4 own tone duration
//   20/22 cols 1-4 tone call frequency, 21/23 cols 1-8 tone call duration
//   24-30 col 1 preselection entries, 31 col 1 flag and cols 2-6 output level
//   32, 33 col 1 flags, 34 col 1 stage and col 2 hint flag
//   35 cols 1-13 evaluator switches
//   36/38 as 04 with 8 characters for Top, 37 cols 1-8 / 39 cols 1-6 heights
//   40 cols 1-12 tab caption, 41-46 cols 1-8; cols 1-17 tab names
//   47, 48 cols 1-4 one digit each, 49 cols 1-3 key line, 50 col 1 system type
//
// Numbers are read with LenientNumber: missing or short lines give 0, empty
// texts and unset flags; a sample rate of 0 becomes 22050 Hz. applyIni itself
// validates nothing; loadIni first puts the table right (repairIni), so a file
// cut short or with garbage in a line starts the station on its defaults for
// those lines instead of on zeros. Window positions are clamped to
// kScreenLimitTwips, and the Top of line 04 to what its 6 columns hold; stored
// heights are clamped to 0..kScreenLimitTwips before the correction is added.

inline constexpr std::string_view kIniPath = "INIsound/ini.dat";

// The default file byte for byte.
std::string defaultIniFile(const LocalDateTime& created);

// Applies lines 01 to 50 of the table; stored heights get `heightCorrection`
// added.
Settings applyIni(const LineTable& table, int heightCorrection);

// The settings as the default file gives them.
Settings defaultSettings(int heightCorrection);

// The rewritten file (ini_schreiben) as bytes. Takes col 1 of line 01, col 2 of
// line 34, line 47 and the tab names of lines 40-46 from the table, the rest
// from `settings`, which it updates as the writer always has: edtext is padded
// to 11 characters, and on encoder page "0" the pad and plain-text flags
// become 0. Heights are written minus `heightCorrection`.
//
// Two deliberate departures from the historic writer: line 05 col 2 holds the
// acknowledgement digit itself ("1" on, "0" off, "3" in state 3), so a display
// switched off stays off after a restart; and the five-tone start code is
// written in exactly five columns, so a short code cannot shift edtext out of
// cols 7-17. One-character fields that are empty are written as a blank for
// the same reason.
std::string renderIni(Settings& settings, const LineTable& table, const LocalDateTime& changed,
                      int heightCorrection);

// ini_schreiben: renders and replaces "INIsound/ini.dat" atomically, so a failed
// write leaves the previous file intact.
FileResult writeIni(const StationPaths& paths, Settings& settings, const LineTable& table,
                    const LocalDateTime& changed, int heightCorrection);

// The setting lines loadIni had to put right, by number (1..50, ascending).
struct IniRepairs
{
    std::vector<int> missing;  // not in the file (cut short), empty, or cut inside
    std::vector<int> replaced; // present, but the columns the reader takes do not parse

    bool empty() const { return missing.empty() && replaced.empty(); }
    bool operator==(const IniRepairs&) const = default;
};

// Checks setting lines 01 to 50 of `table` in the columns the reader takes,
// and gives every line that is missing or does not parse the line of the
// default file (value and comment), so that the station runs on first-start
// defaults for it and the writer writes a complete, sound file.
//
// A line is missing when the table does not reach it or it is empty. When
// the file ended inside a line (`endsInsideLine`: no line end after the last
// byte), its last line counts as missing unless its comment marker "/NN"
// stands at column 18 or later: the value may have been cut.
//
// What each line must hold (the comments at kChecks in IniFile.cpp give the
// reasons): flags and digits in their column, numbers as digits in their
// columns, positions as two whole numbers around the first "/", the thirteen
// evaluator switches as digits, the key line "RTS", "DTR" or blank. Text
// lines (02, 03, 40-46) parse whatever they hold.
IniRepairs repairIni(LineTable& table, bool endsInsideLine = false);

// The operator's notice about the repairs (German, UTF-8), for example
// "... Fehlende Zeilen: 36 bis 50 ...". Empty when nothing was repaired.
std::string describeRepairs(const IniRepairs& repairs);

struct IniLoad
{
    LineTable table;
    bool created = false; // the default file was written: the app starts the system choice
    std::string error;    // empty when the file was read (or created and read back)
    // The file exists but cannot be read (a directory, no permission): the
    // table holds the defaults, and the file must never be written over.
    bool keepFile = false;
    IniRepairs repairs; // lines of a file that was read, put right
};

// The bytes of a file that was read, as a repaired line table.
IniLoad readIni(std::string_view bytes);

// The file part of ini_lesen: writes the default file when "INIsound/ini.dat"
// is missing, reads the file into a line table and repairs it. When the file
// cannot be written or read, the table holds the defaults and `error` says
// why, so the station still starts.
IniLoad loadIni(const StationPaths& paths, const LocalDateTime& now);

} // namespace rufana
