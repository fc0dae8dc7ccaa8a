/*
 * Turns bytes into hex text, two digits per byte with the high digit first, and reads such text
 * back. Both writers run one shared loop and differ only in the digit table passed in. The reader
 * refuses the whole input on an odd length or on any character that is not a hex digit.
 */
#include "decoder/Hex.h"

namespace rufana::decoder {

namespace {

std::string hexOf(std::string_view bytes, const char* digits)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        // For byte 0xA7 (167), 167 >> 4 is 10, giving 'A' or 'a', and 167 & 0x0F is 7.
        out.push_back(digits[code >> 4]);
        out.push_back(digits[code & 0x0F]);
    }
    return out;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // -1 marks any character outside the three digit ranges, and decodeHex treats it as failure.
    return -1;
}

} // namespace

std::string upperHex(std::string_view bytes)
{
    return hexOf(bytes, "0123456789ABCDEF");
}

std::string lowerHex(std::string_view bytes)
{
    return hexOf(bytes, "0123456789abcdef");
}

std::optional<std::string> decodeHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digitValue(hex[i]);
        const int low = digitValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
    }
    return out;
}

} // namespace rufana::decoder
