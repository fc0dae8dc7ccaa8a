#include "evaluation/AlarmLog.h"

#include <fstream>

namespace rufana::evaluation {

std::string DayLogName(std::string_view yymmdd)
{
    return "\\aw\\AW" + std::string(yymmdd) + ".TXT";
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

} // namespace rufana::evaluation
