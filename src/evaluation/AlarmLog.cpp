#include "evaluation/AlarmLog.h"

#include "settings/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace rufana::evaluation {

namespace {

constexpr std::string_view kAllLogDir = "\\aw";
constexpr std::string_view kChannelLogDir = "\\aw\\FK";

// Deletion order of the nine logs of one day after the log of all alarms.
constexpr std::array<int, 8> kDeletionChannels{6, 7, 0, 1, 2, 3, 4, 5};

// Circle entries 1-6, in the order of the list tabs lblAnz1 to lblAnz6.
constexpr std::array<std::string_view, 6> kCircleExtensions{".FK1", ".FK2", ".SK0",
                                                            ".SK1", ".SK2", ".SK3"};

bool keptInViewer(unsigned char c)
{
    switch (c) {
    case 196: // Ä
    case 214: // Ö
    case 220: // Ü
    case 223: // ß
    case 225: // ß in the DOS code page
    case 228: // ä
    case 246: // ö
    case 252: // ü
        return true;
    default:
        return c >= 33 && c <= 127;
    }
}

std::string twoDigits(int value)
{
    std::string s = std::to_string(value % 100);
    return s.size() < 2 ? "0" + s : s;
}

} // namespace

std::string DayLogName(std::string_view yymmdd)
{
    return std::string(kAllLogDir) + "\\AW" + std::string(yymmdd) + ".TXT";
}

std::string_view ChannelLogExtension(int channel)
{
    static constexpr std::array<std::string_view, 8> kExtensions{".SK0", ".SK1", ".SK2", ".SK3",
                                                                 ".SK4", ".SK5", ".FK1", ".FK2"};
    if (channel < 0 || channel > 7)
        return {};
    return kExtensions[static_cast<std::size_t>(channel)];
}

std::string ChannelLogName(std::string_view yymmdd, int channel)
{
    const std::string_view extension = ChannelLogExtension(channel);
    if (extension.empty())
        return {};
    return std::string(kChannelLogDir) + "\\AW" + std::string(yymmdd) + std::string(extension);
}

bool ChannelKeepsOwnLog(int channel)
{
    return (channel >= 0 && channel <= 3) || channel == 6 || channel == 7;
}

namespace {

// Writes the whole record in one write, or leaves the file as it was:
// `size` is the file's length before the record.
bool writeRecord(std::FILE* file, const std::filesystem::path& path, std::uintmax_t size,
                 std::string_view record)
{
    const bool whole = std::fwrite(record.data(), 1, record.size(), file) == record.size() &&
                       std::fflush(file) == 0;
    if (whole)
        return true;
    // Part of it may be on disk: a full disk takes what fits. Cut it off, so
    // the next line does not follow half of this one.
    std::error_code ec;
    std::filesystem::resize_file(path, size, ec);
    return false;
}

std::string record(std::string_view line)
{
    std::string r;
    r.reserve(line.size() + 2);
    r.append(line);
    r.append("\r\n");
    return r;
}

// Whether the open file is still the one its name leads to, and its length
// now (another writer, the station's own entries, may have appended to it).
// Log rotation moves the file away and may put a new one in its place; lines
// written on would go to the old one, which nobody reads under that name.
bool stillNamed(std::FILE* file, const std::filesystem::path& path, std::uintmax_t& size)
{
#ifdef _WIN32
    // A file open here cannot be moved or replaced on Windows.
    std::error_code ec;
    (void)file;
    size = std::filesystem::file_size(path, ec);
    return !ec;
#else
    struct stat open = {};
    struct stat named = {};
    if (::fstat(::fileno(file), &open) != 0 || ::stat(path.c_str(), &named) != 0)
        return false;
    size = static_cast<std::uintmax_t>(open.st_size);
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
#endif
}

std::FILE* openForAppend(const std::filesystem::path& path, std::uintmax_t& size)
{
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file)
        return nullptr;
    // Large enough for any display line: one record, one write.
    std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
    std::error_code ec;
    size = std::filesystem::file_size(path, ec);
    if (ec) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

} // namespace

bool AppendLogLine(const std::filesystem::path& file, std::string_view line)
{
    std::uintmax_t size = 0;
    std::FILE* out = openForAppend(file, size);
    if (!out)
        return false;
    const bool ok = writeRecord(out, file, size, record(line));
    return std::fclose(out) == 0 && ok;
}

AlarmLogWriter::~AlarmLogWriter()
{
    close();
}

void AlarmLogWriter::close()
{
    for (OpenLog& log : m_open)
        std::fclose(log.file);
    m_open.clear();
}

bool AlarmLogWriter::appendTo(std::string_view directory, const std::string& name,
                              std::string_view rec)
{
    auto it = std::find_if(m_open.begin(), m_open.end(),
                           [&](const OpenLog& log) { return log.name == name; });
    // Removed, moved or replaced behind the station's back (the operator
    // cleaned up, a backup or log rotation moved it): writing on would go to
    // a file nobody finds under its name any more. It is opened again by its
    // name, and the caller says so.
    bool replaced = false;
    if (it != m_open.end() && !stillNamed(it->file, it->path, it->size)) {
        std::fclose(it->file);
        m_open.erase(it);
        it = m_open.end();
        replaced = true;
    }
    if (it == m_open.end()) {
        if (!m_paths.isDirectory(directory))
            m_paths.ensureDirectory(directory);
        OpenLog log;
        log.name = name;
        log.path = m_paths.resolve(name);
        log.file = openForAppend(log.path, log.size);
        if (!log.file)
            return false;
        if (replaced)
            m_reopened.push_back(name);
        m_open.push_back(std::move(log));
        it = std::prev(m_open.end());
    }
    if (writeRecord(it->file, it->path, it->size, rec)) {
        it->size += rec.size();
        return true;
    }
    // Opened afresh with the next line, with the file's length as it is then.
    std::fclose(it->file);
    m_open.erase(it);
    return false;
}

void AlarmLogWriter::followFault(const std::string& name, bool written)
{
    const auto it = std::find(m_refusing.begin(), m_refusing.end(), name);
    if (written && it != m_refusing.end())
        m_refusing.erase(it);
    else if (!written && it == m_refusing.end())
        m_refusing.push_back(name);
}

LogWriteResult AlarmLogWriter::append(std::string_view line, int channel, std::string_view yymmdd)
{
    // A new day's names: yesterday's logs are done. A fault goes on into the
    // new day until its first line is written whole.
    if (yymmdd != m_yymmdd) {
        close();
        m_refusing.clear();
        m_yymmdd = std::string(yymmdd);
    }
    LogWriteResult result;
    const std::string rec = record(line);
    auto append = [&](std::string_view directory, const std::string& name) {
        const bool written = appendTo(directory, name, rec);
        followFault(name, written);
        if (!written) {
            result.ok = false;
            if (!result.error.empty())
                result.error += "; ";
            result.error += "Protokoll " + name + " nicht beschreibbar";
        }
    };
    if (ChannelKeepsOwnLog(channel))
        append(kChannelLogDir, ChannelLogName(yymmdd, channel));
    append(kAllLogDir, DayLogName(yymmdd));
    result.reopened = std::exchange(m_reopened, {});
    if (!result.ok)
        ++m_linesNotSaved;
    if (!m_fault && !result.ok) {
        m_fault = true;
        result.faultBegins = true;
    } else if (m_fault && result.ok && m_refusing.empty()) {
        m_fault = false;
        result.faultEnds = true;
        result.linesNotSaved = m_linesNotSaved;
        m_linesNotSaved = 0;
    }
    return result;
}

LogWriteResult AppendAlarmLine(const StationPaths& paths, std::string_view line, int channel,
                               std::string_view yymmdd)
{
    AlarmLogWriter writer(paths);
    return writer.append(line, channel, yymmdd);
}

std::vector<std::string> ReadLogLines(const std::filesystem::path& file, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        if (maxLines != 0 && lines.size() >= maxLines)
            break;
    }
    return lines;
}

std::vector<std::string> OldLogNames(const LocalDateTime& today)
{
    using namespace std::chrono;
    const year_month_day date{year{today.year}, month{static_cast<unsigned>(today.month)},
                              day{static_cast<unsigned>(today.day)}};
    if (!date.ok())
        return {};
    const year_month_day old{sys_days{date} - days{31}};
    const std::string yymmdd = twoDigits(static_cast<int>(old.year())) +
                               twoDigits(static_cast<int>(static_cast<unsigned>(old.month()))) +
                               twoDigits(static_cast<int>(static_cast<unsigned>(old.day())));
    std::vector<std::string> names{DayLogName(yymmdd)};
    for (const int channel : kDeletionChannels)
        names.push_back(ChannelLogName(yymmdd, channel));
    return names;
}

std::string LogDeletedLine(std::string_view name, const LocalDateTime& now)
{
    return "Datei " + std::string(name) + " gel\xF6scht. " + now.formatTime();
}

OldLogDeletion DeleteOldLogs(const StationPaths& paths, const LocalDateTime& now)
{
    OldLogDeletion result;
    for (const std::string& name : OldLogNames(now)) {
        if (!paths.isFile(name))
            continue;
        std::error_code error;
        if (std::filesystem::remove(paths.resolve(name), error))
            result.lines.push_back(LogDeletedLine(name, now));
        else
            result.errors.push_back("Datei " + name + " nicht l\xF6schbar: " + error.message());
    }
    return result;
}

TodayList ReloadTodayList(const StationPaths& paths, const LocalDateTime& today)
{
    TodayList list;
    list.caption = "zur\xFC"
                   "ck";
    const std::string name = DayLogName(today.yymmdd());
    if (paths.isFile(name)) {
        list.found = true;
        list.lines = ReadLogLines(paths.resolve(name));
    }
    return list;
}

std::vector<std::string> ReadChannelLog(const StationPaths& paths, const LocalDateTime& today,
                                        int channel)
{
    const std::string name = ChannelLogName(today.yymmdd(), channel);
    if (name.empty() || !paths.isFile(name))
        return {};
    return ReadLogLines(paths.resolve(name));
}

std::string ViewerText::text() const
{
    if (!found)
        return missing;
    return blocks[0] + blocks[1] + blocks[2];
}

std::string CleanViewerLine(std::string_view line)
{
    std::string out(line);
    for (char& c : out) {
        if (!keptInViewer(static_cast<unsigned char>(c)))
            c = ' ';
    }
    return out;
}

ViewerText ReadLogForViewer(const std::filesystem::path& file, std::string_view shownName,
                            ViewerRestriction restriction)
{
    ViewerText view;
    std::error_code error;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, error))
        in.open(file, std::ios::binary);
    if (!in.is_open() || !in) {
        view.missing = std::string(shownName) + std::string(kViewerMissingSuffix);
        return view;
    }
    view.found = true;

    const std::string_view wanted = restriction == ViewerRestriction::Fk1   ? "FK1"
                                    : restriction == ViewerRestriction::Fk2 ? "FK2"
                                                                            : "";
    bool afterWantedHeading = false;
    std::string line;
    // A read error ends the loop like the end of the file: what was read is
    // shown.
    while (view.lineCount < kViewerMaxLines && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!wanted.empty()) {
            const bool continuation = !line.empty() && line.front() == ' ';
            if (!continuation)
                afterWantedHeading = line.substr(0, 3) == wanted;
            if (!afterWantedHeading)
                continue;
        }
        if (view.lineCount > 0 && view.lineCount % kViewerBlockLines == 0)
            view.progress.push_back("Zeile  " + std::to_string(view.lineCount) + " lesen!");
        std::string& block = view.blocks[view.lineCount / kViewerBlockLines];
        block += CleanViewerLine(line);
        block += kCrLf;
        ++view.lineCount;
    }
    view.lbl22 = " " + std::to_string(view.lineCount) + " Zeilen gelesen";
    return view;
}

std::optional<std::string> DayLogNameFromDateEntry(std::string_view dateText)
{
    const std::string date = trim(dateText);
    if (date.size() != 10 || date[2] != '.' || date[5] != '.')
        return std::nullopt;
    for (const std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (date[i] < '0' || date[i] > '9')
            return std::nullopt;
    }
    return DayLogName(date.substr(8, 2) + date.substr(3, 2) + date.substr(0, 2));
}

std::string CircleLogName(std::string_view yymmdd, int entry)
{
    if (entry >= 1 && entry <= 6)
        return "\\AW\\FK\\AW" + std::string(yymmdd) +
               std::string(kCircleExtensions[static_cast<std::size_t>(entry - 1)]);
    if (entry == 7)
        return "\\AW\\AW" + std::string(yymmdd) + ".TXT";
    return {};
}

std::string AllCirclesDateText(std::string_view yymmdd)
{
    return "AW" + std::string(yymmdd) + ".TXT";
}

PrintLayout PrintLog(std::string_view viewerText, const LocalDateTime& now,
                     std::string_view logFileName)
{
    PrintLayout layout;
    layout.fontFamily = "courier new";
    layout.lines.emplace_back();
    layout.lines.push_back("********************************** Ausdruck am: " + now.formatDate() +
                           "  " + now.formatTime());
    if (!viewerText.empty()) {
        for (std::string& line : splitLines(viewerText, std::numeric_limits<std::size_t>::max()))
            layout.lines.push_back(std::move(line));
    }
    layout.lines.push_back("******************************** Ende Ausdruck: " +
                           std::string(logFileName));
    return layout;
}

} // namespace rufana::evaluation
