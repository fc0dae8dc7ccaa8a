#pragma once

#include "evaluation/MessageFormat.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Field checks shared by the message formatters; not part of the interface.
namespace rufana::evaluation::detail {

// Byte at a 1-based position; 0 beyond the end.
inline char at(std::string_view s, std::size_t position)
{
    return position >= 1 && position <= s.size() ? s[position - 1] : '\0';
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

inline char upperHex(char c)
{
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline FormattedMessage rawMessage(std::string_view body, std::string reason)
{
    FormattedMessage message;
    message.kind = MessageKind::Raw;
    message.edRX = std::string(body);
    message.reason = std::move(reason);
    return message;
}

// Empty when every listed position holds a colon, otherwise the reason.
std::string missingColon(std::string_view body, std::initializer_list<std::size_t> positions);

// Empty when position 16 holds a service channel 0-5, otherwise the reason.
std::string badServiceChannel(std::string_view body);

std::string positionText(std::size_t position);

// Each piece of `width` bytes after `indent`, the last one possibly shorter.
std::vector<std::string> pieces(std::string_view text, std::size_t width, std::string_view indent);

} // namespace rufana::evaluation::detail
