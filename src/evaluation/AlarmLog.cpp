#include "evaluation/AlarmLog.h"

#include "settings/Text.h"

#include <chrono>
#include <fstream>
#include <limits>
#include <system_error>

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

bool AppendLogLine(const std::filesystem::path& file, std::string_view line)
{
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.write("\r\n", 2);
    out.flush();
    return static_cast<bool>(out);
}

LogWriteResult AppendAlarmLine(const StationPaths& paths, std::string_view line, int channel,
                               std::string_view yymmdd)
{
    LogWriteResult result;
    auto append = [&](std::string_view directory, const std::string& name) {
        if (!paths.isDirectory(directory))
            paths.ensureDirectory(directory);
        if (!AppendLogLine(paths.resolve(name), line)) {
            result.ok = false;
            if (!result.error.empty())
                result.error += "; ";
            result.error += "Protokoll " + name + " nicht beschreibbar";
        }
    };
    if (ChannelKeepsOwnLog(channel))
        append(kChannelLogDir, ChannelLogName(yymmdd, channel));
    append(kAllLogDir, DayLogName(yymmdd));
    return result;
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
