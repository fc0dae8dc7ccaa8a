/*
 * Lines live in a vector capped at kCapacity. Reading past the end gives a shared empty string,
 * writing beyond the cap is dropped, and gaps below the cap fill with empty lines.
 */
#include "settings/LineTable.h"

#include "settings/Text.h"

namespace rufana {

LineTable LineTable::fromBytes(std::string_view bytes)
{
    LineTable table;
    table.m_lines = splitLines(bytes, kCapacity);
    return table;
}

const std::string& LineTable::line(std::size_t index) const
{
    static const std::string kEmpty;
    return index < m_lines.size() ? m_lines[index] : kEmpty;
}

void LineTable::setLine(std::size_t index, std::string text)
{
    if (index >= kCapacity)
        return;
    if (m_lines.size() <= index)
        m_lines.resize(index + 1);
    m_lines[index] = std::move(text);
}

void LineTable::setEncoderPage(char page)
{
    std::string text = line(1);
    if (text.empty())
        text.push_back(page);
    else
        text[0] = page;
    setLine(1, std::move(text));
}

} // namespace rufana
