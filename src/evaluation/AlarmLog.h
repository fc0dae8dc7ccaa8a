#pragma once

#include "settings/DateTime.h"
#include "settings/StationPaths.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// The daily alarm logs: names, appending, the midnight deletion, reading for
// the lists and the viewer, and the print layout.
//
// Every record is one display line as the output gate passed it, followed by
// CR LF; no header, no other field. Each line reaches the file in one write
// before the next line is taken, so a station that is killed between two
// lines has lost nothing, and a line that cannot be written whole (a full
// disk) is cut off again: a log never holds half a line. The date in a name
// is the date at the moment of writing, so the first alarm after midnight
// starts the new day's files.
//
//   all alarms                     "\aw\AW" + YYMMDD + ".TXT"
//   service channel n (0-5)        "\aw\FK\AW" + YYMMDD + ".SK" + n
//   box receiver 1, 2 (channel 6, 7)  "\aw\FK\AW" + YYMMDD + ".FK1", ".FK2"
//
// Alarm output writes own logs for channels 0-3, 6 and 7; channels 4 and 5
// only reach the log of all alarms.
//
// Names are program paths (backslashes), resolved with StationPaths.

// yymmdd: the date of writing, "261212".
std::string DayLogName(std::string_view yymmdd);

// ".SK0" ... ".SK5", ".FK1", ".FK2"; empty for any other channel.
std::string_view ChannelLogExtension(int channel);
// "\aw\FK\AW261212.SK0"; empty for a channel without a name.
std::string ChannelLogName(std::string_view yymmdd, int channel);
bool ChannelKeepsOwnLog(int channel);

// Appends one line (1252 bytes, CR LF added) and closes the file again.
// Returns false when the file cannot be opened or the line not written
// whole; the file is then as it was.
bool AppendLogLine(const std::filesystem::path& file, std::string_view line);

struct LogWriteResult
{
    bool ok = true;
    std::string error; // which file could not be written
    // A fault is a time in which some log does not take its lines: it begins
    // with the first line a log refuses and ends with the line that leaves
    // no log refusing. Told once each, not per line.
    bool faultBegins = false;
    bool faultEnds = false;
    // When the fault ends: the lines that missed one of their logs in it.
    std::size_t linesNotSaved = 0;
    // Logs that had been moved away or replaced since the last line and
    // were opened again by their name for this one; told once each time.
    std::vector<std::string> reopened;

    explicit operator bool() const { return ok; }
};

// The evaluator's writer: the channel's own log (when it keeps one), then
// the log of all alarms, for every line that passes the output gate.
//
// A burst of thousands of alarms a second must not cost a path lookup, an
// open and a close per line and file, so the day's logs stay open between
// lines; each line still goes out in one write with its line end before
// append() returns. A log (or its directory) removed, moved away or replaced
// while the station runs (log rotation) is opened again by its name with the
// next line, so the line is not lost to a file nobody reads; a write that
// fails closes the file, and the next line tries afresh (space may be back).
//
// On a disk that fills up, logs fail one after another and a short line may
// still fit where a long one did not; the fault is followed per log, so it
// ends only when every log that refused a line has taken one again.
class AlarmLogWriter
{
public:
    explicit AlarmLogWriter(const StationPaths& paths) : m_paths(paths) {}
    ~AlarmLogWriter();
    AlarmLogWriter(const AlarmLogWriter&) = delete;
    AlarmLogWriter& operator=(const AlarmLogWriter&) = delete;

    LogWriteResult append(std::string_view line, int channel, std::string_view yymmdd);
    // Closes every log; the next line opens them again.
    void close();

private:
    struct OpenLog
    {
        std::string name;
        std::filesystem::path path;
        std::FILE* file = nullptr;
        // What the file holds: a failed write is cut back to it.
        std::uintmax_t size = 0;
    };
    bool appendTo(std::string_view directory, const std::string& name, std::string_view record);

    void followFault(const std::string& name, bool written);

    const StationPaths& m_paths;
    std::string m_yymmdd;
    std::vector<OpenLog> m_open;
    // The logs whose last write failed; the fault lasts while there are any.
    std::vector<std::string> m_refusing;
    // Opened again by name during the current line.
    std::vector<std::string> m_reopened;
    bool m_fault = false;
    std::size_t m_linesNotSaved = 0;
};

// One line through a writer of its own (opened and closed for this line).
LogWriteResult AppendAlarmLine(const StationPaths& paths, std::string_view line, int channel,
                               std::string_view yymmdd);

// Reads a log's lines (CR LF, LF or CR ends); an unreadable file gives none.
// maxLines bounds what is kept (0: no bound).
std::vector<std::string> ReadLogLines(const std::filesystem::path& file, std::size_t maxLines = 0);

// Midnight: the logs of the day 31 days before `today`, in deletion order:
// ".TXT", then ".FK1", ".FK2", ".SK0" ... ".SK5". Only that one day; logs of
// days the station did not run stay. Empty for an impossible date.
std::vector<std::string> OldLogNames(const LocalDateTime& today);
// "Datei " + name + " gelöscht. " + time, the alarm line of a deletion.
std::string LogDeletedLine(std::string_view name, const LocalDateTime& now);

struct OldLogDeletion
{
    std::vector<std::string> lines;  // one alarm line per file deleted, for the output gate
    std::vector<std::string> errors; // files that exist but could not be deleted
};

// `DeleteOldLogs`: deletes what exists of OldLogNames(now); a missing file is
// skipped silently, and a file that cannot be deleted is never reported as
// deleted.
OldLogDeletion DeleteOldLogs(const StationPaths& paths, const LocalDateTime& now);

// `ReloadTodayList`: the caption of lblAnzAlle ("zurück") and the entries of
// lbRX from today's log of all alarms; no entries when it does not exist.
struct TodayList
{
    std::string caption;
    bool found = false;
    std::vector<std::string> lines;
};
TodayList ReloadTodayList(const StationPaths& paths, const LocalDateTime& today);
// The entries of a per-channel list from today's log of that channel.
std::vector<std::string> ReadChannelLog(const StationPaths& paths, const LocalDateTime& today,
                                        int channel);

// Log viewer (FRM7).

inline constexpr std::size_t kViewerMaxLines = 30000;
inline constexpr std::size_t kViewerBlockLines = 10000;
inline constexpr std::string_view kViewerMissingSuffix = " nicht vorhanden!";
inline constexpr std::string_view kAllCirclesText = "'alle FK' aufgerufen";

// Lines the view is restricted to (set from the siren-supervision window).
enum class ViewerRestriction
{
    None,
    Fk1, // lines starting "FK1" and the continuation lines after them
    Fk2,
};

struct ViewerText
{
    bool found = false;
    std::array<std::string, 3> blocks; // up to 10000 lines each, every line + CR LF
    std::size_t lineCount = 0;
    std::vector<std::string> progress; // lbl22 while reading continues past a full block
    std::string lbl22;                 // at the end: " 123 Zeilen gelesen"
    std::string missing;               // name + " nicht vorhanden!" when not found

    // What edAwText shows.
    std::string text() const;
};

// Every byte below 33 or above 127 becomes a blank, except the German letters
// of code page 1252: Ä Ö Ü ä ö ü ß (196 214 220 228 246 252 223), and 225,
// the ß of the DOS code page, as files edited there carry it.
std::string CleanViewerLine(std::string_view line);

// Reads at most 30000 lines. `shownName` is the name put before
// " nicht vorhanden!" when the file does not exist.
ViewerText ReadLogForViewer(const std::filesystem::path& file, std::string_view shownName,
                            ViewerRestriction restriction = ViewerRestriction::None);

// The day log of a date typed into edDatum as dd.mm.yyyy (blanks around it
// are ignored): "\aw\AW" + YYMMDD + ".TXT". Empty when the text is no such
// date; the viewer then shows the typed text + kViewerMissingSuffix, as for a
// day without a log.
std::optional<std::string> DayLogNameFromDateEntry(std::string_view dateText);

// Circle selection (cbFunkkreis): entries 1-6 are ".FK1", ".FK2", ".SK0" to
// ".SK3" below "\AW\FK\", in the order of the list tabs; entry 7 is the log of
// all alarms. Empty for other entries.
std::string CircleLogName(std::string_view yymmdd, int entry);
// Text of edDatum for entry 7: "AW" + YYMMDD + ".TXT".
std::string AllCirclesDateText(std::string_view yymmdd);

// `PrintLog` as text; the app prints `lines` in the given font from the
// given position.
struct PrintLayout
{
    std::string fontFamily;
    int pointSize = 10;
    int leftTwips = 300;
    int topTwips = 450;
    std::vector<std::string> lines;
};
PrintLayout PrintLog(std::string_view viewerText, const LocalDateTime& now,
                     std::string_view logFileName);

} // namespace rufana::evaluation
