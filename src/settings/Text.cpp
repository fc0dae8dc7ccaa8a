/*
 * Provides the fixed-column text helpers that the station's file readers and writers build on. Mid
 * and LenientNumber accept any column, length or text without failing. splitLines turns raw file
 * bytes into at most `maxLines` lines.
 */
#include "settings/Text.h"

#include <climits>

namespace rufana {

std::string Mid(std::string_view s, int col, int len)
{
    // A column below 1 starts at the beginning. Example: Mid("abc", 2, 5) returns "bc".
    const std::size_t start = col < 1 ? 0 : static_cast<std::size_t>(col - 1);
    if (start >= s.size() || len == 0)
        return {};
    const std::size_t count = len < 0 ? std::string_view::npos : static_cast<std::size_t>(len);
    return std::string(s.substr(start, count));
}

int LenientNumber(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    long long value = 0;
    bool saturated = false;
    // Digits after saturation are still consumed but no longer added.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        if (!saturated) {
            value = value * 10 + (s[i] - '0');
            // The limit INT_MAX + 1 keeps "-2147483648" exact: it becomes INT_MIN, while
            // "2147483648" saturates to INT_MAX.
            if (value > static_cast<long long>(INT_MAX) + 1)
                saturated = true;
        }
    }
    if (negative)
        value = -value;
    if (saturated || value > INT_MAX)
        return negative ? INT_MIN : INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string trimRight(std::string_view s)
{
    // Only blanks are removed; a string made entirely of blanks gives an empty text.
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string() : std::string(s.substr(0, end + 1));
}

std::string trim(std::string_view s)
{
    const std::size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return trimRight(s.substr(begin));
}

std::string padRight(std::string_view s, std::size_t width)
{
    std::string out(s);
    if (out.size() < width)
        out.append(width - out.size(), ' ');
    return out;
}

std::string rightAlign(std::string_view s, std::size_t width)
{
    if (s.size() >= width)
        return std::string(s);
    return std::string(width - s.size(), ' ') + std::string(s);
}

std::string rightAlign(long long value, std::size_t width)
{
    return rightAlign(std::to_string(value), width);
}

std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Strings of different length never match, so no prefix counts as equal.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

std::vector<std::string> splitLines(std::string_view bytes, std::size_t maxLines)
{
    // A file saved as UTF-8 twice over starts with two marks; leaving the
    // second would hide the first line now and show it after the next save.
    while (bytes.starts_with(kUtf8ByteOrderMark))
        bytes.remove_prefix(kUtf8ByteOrderMark.size());
    std::vector<std::string> lines;
    std::size_t pos = 0;
    // Lines past `maxLines` are not split at all. Because the loop stops at pos == size, a final
    // line end adds no empty line.
    while (pos < bytes.size() && lines.size() < maxLines) {
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(pos));
            break;
        }
        lines.emplace_back(bytes.substr(pos, end - pos));
        pos = end + 1;
        // CR LF ends one line, but CR CR LF ends two: "a\r\r\nb" gives "a", "" and "b".
        if (bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

} // namespace rufana
