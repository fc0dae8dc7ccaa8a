#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rufana {

// Outcome of a file operation: no exceptions cross the core's boundary, a
// failure carries a message the window layer can show as it stands: German,
// UTF-8 (it names the path as the system spells it), with the system's reason
// where the system gives one.
struct FileResult
{
    bool ok = true;
    bool created = false; // ensureDirectory: something was created
    std::string error;

    explicit operator bool() const { return ok; }
    static FileResult failure(std::string message) { return {false, false, std::move(message)}; }
};

struct FileBytes
{
    bool ok = false;
    std::string bytes;
    std::string error;

    explicit operator bool() const { return ok; }
};

// Whole-file helpers on already resolved paths.
FileBytes readFileBytes(const std::filesystem::path& file);

// Replaces `file` atomically: the bytes go to a temporary file beside it, which
// is then renamed over the target. A failed or interrupted write leaves the old
// file untouched and no temporary file behind.
FileResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The previous version of a file an operator edits: its name with ".bak"
// appended ("feuer.dat.bak"), beside it.
std::filesystem::path backupPathOf(const std::filesystem::path& file);

// Replaces `file` atomically as above, first keeping its previous content as
// the one backup (replacing an older one, also atomically). A file that does
// not exist yet gets no backup. When the backup cannot be written the file is
// left as it was.
FileResult writeFileWithBackup(const std::filesystem::path& file, std::string_view bytes);

// The station directory and the program's own spellings of paths below it.
//
// The data files were created on a case-insensitive file system, and the
// program spells the same file differently in different places
// ("INIsound/Tor.dat" written, "INIsound/tor.dat" read). A program path is
// split on both '\' and '/', a leading separator is ignored (such paths are
// relative to the station directory), and each component is matched against
// what exists with ASCII case folding; an exact match wins over a folded one.
// Components that do not exist keep the spelling given, so a directory or
// file is created as the program first spells it ("INIsound", "AW", "AW/FK").
class StationPaths
{
public:
    explicit StationPaths(std::filesystem::path stationDir);

    const std::filesystem::path& stationDir() const { return m_stationDir; }

    std::filesystem::path resolve(std::string_view programPath) const;

    bool exists(std::string_view programPath) const;
    bool isFile(std::string_view programPath) const;
    bool isDirectory(std::string_view programPath) const;

    // Creates every missing component with the given spelling; `created` tells
    // whether anything was made. Fails when a component exists as a file.
    FileResult ensureDirectory(std::string_view programPath) const;

    FileBytes readFileBytes(std::string_view programPath) const;
    FileResult writeFileAtomically(std::string_view programPath, std::string_view bytes) const;

private:
    std::filesystem::path m_stationDir;
};

} // namespace rufana
