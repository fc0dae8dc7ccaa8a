#pragma once

#include "evaluation/MessageFormat.h"
#include "wire/MessageLine.h"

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

inline char at(std::string_view s, const wire::Field& field)
{
    return at(s, field.position);
}

// The field's bytes; the caller has checked that the line reaches it.
inline std::string_view field(std::string_view s, const wire::Field& field)
{
    return s.substr(field.position - 1, field.length);
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
// The same for the colon in front of each field, and for the one in front of
// a line's closing text when the line goes on that far.
std::string missingColon(std::string_view body, std::initializer_list<wire::Field> fields,
                         std::size_t textPosition);

// "<code>:" missing or the line shorter than its fixed fields.
bool shortOrWrongCode(std::string_view body, std::string_view code, const wire::Field& lastField);
std::string shortOrWrongCodeText(std::string_view what, std::string_view code);

// "<name> an Stelle 18 bis 22 ung\xFCltig".
std::string invalidField(std::string_view name, const wire::Field& field);

// Empty when the channel field holds a service channel 0-5, otherwise the
// reason.
std::string badServiceChannel(std::string_view body);

std::string positionText(std::size_t position);

// Each piece of `width` bytes after `indent`, the last one possibly shorter.
std::vector<std::string> pieces(std::string_view text, std::size_t width, std::string_view indent);

} // namespace rufana::evaluation::detail
