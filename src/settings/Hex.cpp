/*
 * Converts between bytes and two-digit hexadecimal text, high digit first. Encoding goes through
 * hexOf with either the capital or the small digit table. hexDigitValue is the one digit reader
 * behind isHexDigit, the strict decodeHex and the lenient HexDecode.
 */
#include "settings/Hex.h"

namespace rufana {

namespace {

constexpr std::string_view kLowerHexDigits = "0123456789abcdef";

// Each byte is cast to unsigned char first, so bytes above 0x7F index the table with 0-15 rather
// than a negative value: byte 0xA5 gives "A5" or "a5".
std::string hexOf(std::string_view bytes, std::string_view digits)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        out.push_back(digits[code >> 4]);
        out.push_back(digits[code & 0x0F]);
    }
    return out;
}

} // namespace

char hexDigit(int value)
{
    // Masking keeps any int within the table: 26 (0x1A) gives 'A'.
    return kUpperHexDigits[static_cast<std::size_t>(value & 0x0F)];
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

char upperHexDigit(char c)
{
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperHex(std::string_view bytes)
{
    return hexOf(bytes, kUpperHexDigits);
}

std::string lowerHex(std::string_view bytes)
{
    return hexOf(bytes, kLowerHexDigits);
}

std::string byteHex(unsigned char code)
{
    return {hexDigit(code >> 4), hexDigit(code)};
}

std::string quotedCharacter(char c)
{
    const auto code = static_cast<unsigned char>(c);
    // Control bytes, DEL and every byte from 0x80 are shown by code, since as single bytes they
    // would not be readable UTF-8 in the message.
    if (code < 0x20 || code >= 0x7F)
        return "Code 0x" + byteHex(code);
    return std::string("\"") + c + "\"";
}

std::optional<std::string> decodeHex(std::string_view hex)
{
    // An odd length is refused before any pair is read, so hex[i + 1] always exists in the loop.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexDigitValue(hex[i]);
        const int low = hexDigitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

// Never fails: a non-digit counts as 0, and a lone last digit becomes the high half, so "4" and
// "4G" both give byte 0x40.
std::string HexDecode(std::string_view hex)
{
    auto value = [](char c) {
        const int v = hexDigitValue(c);
        return v < 0 ? 0 : v;
    };
    std::string out;
    out.reserve(hex.size() / 2 + 1);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = value(hex[i]);
        const int low = i + 1 < hex.size() ? value(hex[i + 1]) : 0;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

} // namespace rufana
