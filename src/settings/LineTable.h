#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rufana {

// The raw lines of ini.dat, held for the whole run: index 0 is the header,
// 1 to 50 the settings. Other parts of the station read some settings from it
// by fixed columns (tab names, evaluator switches, RSP pins), and the settings
// writer copies several fields back from it, so values that live only here
// survive a rewrite.
//
// The table holds at most 61 lines (header, fifty settings and room for ten
// more); further lines of the file are ignored. Lines are 1252 bytes without
// their line end; see splitLines() for the line ends accepted.
class LineTable
{
public:
    static constexpr std::size_t kCapacity = 61;

    LineTable() = default;
    static LineTable fromBytes(std::string_view bytes);

    std::size_t size() const { return m_lines.size(); }
    // The line at `index`, or an empty text for a line the file does not have.
    const std::string& line(std::size_t index) const;
    // Stores a line, adding empty lines up to it; indices beyond the capacity
    // are ignored.
    void setLine(std::size_t index, std::string text);

    // Overwrites column 1 of line 01 with the encoder page ('0' five-tone,
    // '1' FMS, '2' workshop): the menu changes the page only here, and the
    // writer takes it from here.
    void setEncoderPage(char page);

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};

} // namespace rufana
