/*
 * Resolves program-spelled paths below the station directory and reads or writes whole files
 * there. Each path is split into components, and each component is matched against the existing
 * directory entries with ASCII case folding. The `StationPaths` members resolve the path first and
 * then call the free functions of the same name. A write goes to a uniquely named temporary file
 * in the target's directory and is then renamed over the target. `writeFileWithBackup` first saves
 * the current content as ".bak" the same way. Every filesystem call uses the `error_code`
 * overloads, so failures come back as `FileResult` or `FileBytes` with a German message instead of
 * an exception.
 */
#include "settings/StationPaths.h"

#include "settings/Text.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>
#include <vector>

namespace rufana {

namespace fs = std::filesystem;

namespace {

// Empty components and "." are dropped, so "\INIsound\telnet.ini" gives {"INIsound", "telnet.ini"}
// and "a//./b/" gives {"a", "b"}. With a trailing separator the loop runs once more at pos ==
// size, finds an empty part and stops.
std::vector<std::string> components(std::string_view programPath)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= programPath.size()) {
        const std::size_t end = programPath.find_first_of("\\/", pos);
        const std::size_t stop = end == std::string_view::npos ? programPath.size() : end;
        const std::string_view part = programPath.substr(pos, stop - pos);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    return parts;
}

// The existing entry of `dir` that names `component`: the exact spelling when
// present, else the first folded match in name order (two entries differing
// only in case can exist on a case-sensitive file system; the order keeps the
// choice stable between runs).
std::string findEntry(const fs::path& dir, const std::string& component)
{
    std::error_code ec;
    // The exact spelling is tried first. On a case-insensitive file system this also succeeds for
    // a differently cased name, which is then kept as given.
    if (fs::exists(dir / component, ec))
        return component;
    std::string best;
    fs::directory_iterator it(dir, ec);
    // A missing or unreadable directory yields an empty result, which callers take as "no such
    // entry".
    if (ec)
        return {};
    // An error in the middle of the listing ends the search with the best match found so far.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        const std::string name = it->path().filename().string();
        // Byte order decides between folded matches: for "TOR.dat" and "tor.dat", "TOR.dat" wins
        // because upper-case letters sort first in ASCII.
        if (equalsIgnoringAsciiCase(name, component) && (best.empty() || name < best))
            best = name;
    }
    return best;
}

std::string describe(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

// " (" + the system's own words for an errno value + ")", or nothing when the
// library left none (iostreams need not set errno).
std::string systemReason(int error)
{
    if (error == 0)
        return {};
    return " (" + std::generic_category().message(error) + ")";
}

// The leading "." hides the file on Unix-like systems. The per-process random seed plus an atomic
// counter keep names from two processes or threads apart, for example ".telnet.ini.<seed>-1.tmp".
std::string temporaryName(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    return "." + target + "." + std::to_string(seed) + "-" + std::to_string(++counter) + ".tmp";
}

} // namespace

FileBytes readFileBytes(const fs::path& file)
{
    FileBytes result;
    std::error_code ec;
    // A missing file gives a not-found status without an error, so it falls through to the "fehlt"
    // message below.
    const fs::file_status status = fs::status(file, ec);
    if (fs::is_directory(status)) {
        result.error = "Datei " + describe(file) +
                       " kann nicht gelesen werden: " + "an ihrer Stelle steht ein Verzeichnis.";
        return result;
    }
    if (!fs::is_regular_file(status)) {
        result.error = fs::exists(status)
                           ? "Datei " + describe(file) + " ist keine gewöhnliche Datei."
                           : "Datei " + describe(file) + " fehlt.";
        return result;
    }
    // errno is cleared so that systemReason reports only what this open sets; 0 leaves the reason
    // out.
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error =
            "Datei " + describe(file) + " kann nicht gelesen werden" + systemReason(errno) + ".";
        return result;
    }
    result.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end sets eof and fail, which are expected; only bad() marks a read error. The
    // partial bytes are then discarded.
    if (in.bad()) {
        result.bytes.clear();
        result.error =
            "Datei " + describe(file) + " kann nicht gelesen werden" + systemReason(errno) + ".";
        return result;
    }
    result.ok = true;
    return result;
}

FileResult writeFileAtomically(const fs::path& file, std::string_view bytes)
{
    // A bare file name gets "." so the temporary file lands in the same directory as the target,
    // where a rename can replace it.
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string name = file.filename().string();
    std::error_code ec;
    // A path ending in a separator has no file name.
    if (name.empty())
        return FileResult::failure("Kein Dateiname in " + describe(file) + ".");
    if (!fs::is_directory(dir, ec))
        return FileResult::failure("Datei " + describe(file) +
                                   " kann nicht geschrieben werden: Verzeichnis fehlt.");

    fs::path temporary;
    // Up to 100 candidate names are tried to find one that does not exist yet.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = dir / temporaryName(name);
        if (!fs::exists(temporary, ec))
            break;
    }
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            return FileResult::failure("Datei " + describe(file) +
                                       " kann nicht geschrieben werden: keine neue Datei im "
                                       "Verzeichnis möglich" +
                                       systemReason(errno) + ".");
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Buffered data is flushed on close, so a write error may only show up here; the stream
        // state is therefore checked after closing.
        out.close();
        if (!out) {
            // errno is saved before remove, which may overwrite it.
            const int reason = errno;
            fs::remove(temporary, ec);
            return FileResult::failure("Datei " + describe(file) +
                                       " kann nicht geschrieben werden: Schreibfehler" +
                                       systemReason(reason) + ".");
        }
    }
    // rename replaces an existing target. The temporary file is removed when the rename fails.
    fs::rename(temporary, file, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return FileResult::failure("Datei " + describe(file) +
                                   " kann nicht ersetzt werden: " + ec.message() + ".");
    }
    return {};
}

fs::path backupPathOf(const fs::path& file)
{
    fs::path backup = file;
    backup += ".bak";
    return backup;
}

// The order is read old content, write backup, write new content. A failure in either of the first
// two steps returns before the target is touched.
FileResult writeFileWithBackup(const fs::path& file, std::string_view bytes)
{
    std::error_code ec;
    // An error while checking existence counts as "absent", so no backup is made.
    if (fs::exists(file, ec)) {
        const FileBytes previous = readFileBytes(file);
        if (!previous)
            return FileResult::failure(previous.error);
        const FileResult kept = writeFileAtomically(backupPathOf(file), previous.bytes);
        if (!kept)
            return kept;
    }
    return writeFileAtomically(file, bytes);
}

StationPaths::StationPaths(fs::path stationDir) : m_stationDir(std::move(stationDir)) {}

// Once one component is not found, nothing below it can exist, so later components are appended as
// spelled without further directory listings. Example: with "inisound" present but no tor file,
// "\INIsound\Tor.dat" resolves to stationDir/inisound/Tor.dat.
fs::path StationPaths::resolve(std::string_view programPath) const
{
    fs::path current = m_stationDir;
    bool existing = true;
    for (const std::string& part : components(programPath)) {
        if (existing) {
            const std::string found = findEntry(current, part);
            if (!found.empty()) {
                current /= found;
                continue;
            }
            existing = false;
        }
        current /= part;
    }
    return current;
}

bool StationPaths::exists(std::string_view programPath) const
{
    std::error_code ec;
    return fs::exists(resolve(programPath), ec);
}

bool StationPaths::isFile(std::string_view programPath) const
{
    std::error_code ec;
    return fs::is_regular_file(resolve(programPath), ec);
}

bool StationPaths::isDirectory(std::string_view programPath) const
{
    std::error_code ec;
    return fs::is_directory(resolve(programPath), ec);
}

FileResult StationPaths::ensureDirectory(std::string_view programPath) const
{
    FileResult result;
    fs::path current = m_stationDir;
    // Each step reuses an existing entry of any case and otherwise creates the component with the
    // program's spelling.
    for (const std::string& part : components(programPath)) {
        const std::string found = findEntry(current, part);
        current /= found.empty() ? part : found;
        std::error_code ec;
        if (fs::is_directory(current, ec))
            continue;
        if (fs::exists(current, ec))
            return FileResult::failure("Verzeichnis " + describe(current) +
                                       " kann nicht angelegt werden: eine Datei hat diesen Namen.");
        // create_directory returns false without an error when the directory already exists, for
        // example after a concurrent creation; only a set error code counts as failure.
        if (!fs::create_directory(current, ec) && ec) {
            return FileResult::failure("Verzeichnis " + describe(current) +
                                       " kann nicht angelegt werden: " + ec.message() + ".");
        }
        result.created = true;
    }
    return result;
}

FileBytes StationPaths::readFileBytes(std::string_view programPath) const
{
    return rufana::readFileBytes(resolve(programPath));
}

FileResult StationPaths::writeFileAtomically(std::string_view programPath,
                                             std::string_view bytes) const
{
    return rufana::writeFileAtomically(resolve(programPath), bytes);
}

} // namespace rufana
