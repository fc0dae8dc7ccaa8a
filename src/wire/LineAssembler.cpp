/*
 * Splits incoming bytes into lines, carrying an unfinished line in m_pending between feed calls
 * and switching to discarding once a line would pass the limit.
 */
#include "wire/LineAssembler.h"

namespace rufana::wire {

namespace {

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::vector<std::string> LineAssembler::feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        // Every CR and LF ends a line, so "AB\r\nC" yields "AB", then an empty line that endLine
        // drops, and leaves "C" pending.
        const std::size_t end = bytes.find_first_of("\r\n");
        const std::string_view piece = bytes.substr(0, end);
        if (!m_discarding) {
            // The check is on the running total, so the limit holds across receives; a dropped
            // line is counted once, when discarding starts.
            if (m_pending.size() + piece.size() > kMaxLineBytes) {
                m_discarding = true;
                m_pending.clear();
                m_pending.shrink_to_fit();
                ++m_droppedLines;
            } else {
                m_pending.append(piece);
            }
        }
        if (end == std::string_view::npos)
            break;
        endLine(lines);
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

void LineAssembler::endLine(std::vector<std::string>& lines)
{
    if (m_discarding) {
        m_discarding = false;
        return;
    }
    if (!isBlank(m_pending))
        lines.push_back(m_pending);
    m_pending.clear();
}

void LineAssembler::clear()
{
    // m_droppedLines is kept, so the count spans connections.
    m_pending.clear();
    m_discarding = false;
}

} // namespace rufana::wire
