#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// Names of the daily alarm logs, in the station's path spelling (resolved
// against the station directory by settings/StationPaths).
// yymmdd: the date of writing, "261212".
std::string DayLogName(std::string_view yymmdd);

// Appends one line (1252 bytes, CR LF added) and closes the file again, so a
// crash loses nothing written before it. Returns false when the file cannot
// be opened or written.
bool AppendLogLine(const std::filesystem::path& file, std::string_view line);

// Reads a log's lines (CR LF or LF ends); an unreadable file gives none.
// maxLines bounds what is kept (0: no bound).
std::vector<std::string> ReadLogLines(const std::filesystem::path& file, std::size_t maxLines = 0);

} // namespace rufana::evaluation
