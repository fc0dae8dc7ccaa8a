/*
 * Converts between 1252 bytes and UTF-8. Bytes below 0x80 and from 0xA0 upward equal their code
 * point, and the 32 bytes in between go through one table in both directions. The reverse path
 * decodes UTF-8 strictly and turns each malformed sequence or unmappable character into one '?'.
 */
#include "settings/Cp1252.h"

#include <array>

namespace rufana {

namespace {

// 0x80..0x9F, eight to a row; the rest of the code page equals Latin-1.
// clang-format off
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

void appendUtf8(std::string& out, char32_t cp)
{
    // Writes one, two or three bytes by range; for example, U+00E9 becomes C3 A9. Four-byte forms
    // are never produced.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Returns -1 when the code point has no byte in 1252.
int codePointToCp1252(char32_t cp)
{
    // Any other code point is looked up in the table, where the index plus 0x80 is the byte. A
    // code point absent from the table gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Decodes one UTF-8 sequence at `pos`; on a malformed sequence returns false
// and advances by one byte.
bool decodeUtf8(std::string_view s, std::size_t& pos, char32_t& cp)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++pos;
        return false;
    }
    // A sequence cut off by the end of the input advances one byte, so each remaining byte is
    // judged on its own.
    if (pos + length > s.size()) {
        ++pos;
        return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms. C0 80 decodes to 0, which is below 0x80, so it fails and
    // advances one byte; the stray 80 then fails as a lead, which gives two '?'.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += length;
    return true;
}

} // namespace

char32_t cp1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

std::string cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    // Reserves a quarter more than the input as a guess for multi-byte characters; the string
    // still grows when more is needed.
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (const char c : cp1252)
        appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1252(std::string_view utf8, std::size_t* replacedCount)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t replaced = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // Each failure writes exactly one '?'. A malformed sequence consumes only its first byte,
        // while a valid character without a byte consumes its whole sequence, so U+4E2D (three
        // bytes) becomes a single '?'.
        const int mapped = decodeUtf8(utf8, pos, cp) ? codePointToCp1252(cp) : -1;
        if (mapped < 0) {
            out.push_back('?');
            ++replaced;
        } else {
            out.push_back(static_cast<char>(mapped));
        }
    }
    if (replacedCount)
        *replacedCount = replaced;
    return out;
}

} // namespace rufana
