/*
 * Provides the shared validation helpers that the five-tone, FMS and POCSAG formatters use to
 * build the reasons for raw lines. It also holds the switch decoding, the channel labels, the
 * final line layout and the dispatcher that routes a service line to its formatter by code. Each
 * check helper returns an empty string when the check passes, so callers test the reason with
 * !empty().
 */
#include "evaluation/MessageFormat.h"

#include "evaluation/FiveToneMessage.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/MessageFormatDetail.h"
#include "evaluation/PocsagMessage.h"
#include "settings/Text.h"
#include "wire/Codes.h"
#include "wire/MessageLine.h"

namespace rufana::evaluation {

namespace detail {

std::string positionText(std::size_t position)
{
    return "Stelle " + std::to_string(position);
}

// Returns the reason for the first position, in list order, that lacks a colon.
std::string missingColon(std::string_view body, std::initializer_list<std::size_t> positions)
{
    for (const std::size_t position : positions) {
        if (at(body, position) != ':')
            return "Doppelpunkt fehlt an " + positionText(position);
    }
    return {};
}

std::string missingColon(std::string_view body, std::initializer_list<wire::Field> fields,
                         std::size_t textPosition)
{
    for (const wire::Field& field : fields) {
        if (std::string reason = missingColon(body, {field.colon()}); !reason.empty())
            return reason;
    }
    // The colon before the text is required only when the body reaches that far; a shorter body
    // passes because its text field is simply absent.
    if (body.size() >= textPosition - 1)
        return missingColon(body, {textPosition - 1});
    return {};
}

bool shortOrWrongCode(std::string_view body, std::string_view code, const wire::Field& lastField)
{
    // Checks in order: that the body reaches the last field, that it starts with the code, and
    // that the next character is a colon (position 4 after "310").
    return body.size() < lastField.last() || body.substr(0, code.size()) != code ||
           at(body, code.size() + 1) != ':';
}

std::string shortOrWrongCodeText(std::string_view what, std::string_view code)
{
    return std::string(what) + " zu kurz oder ohne \"" + std::string(code) + ":\"";
}

std::string invalidField(std::string_view name, const wire::Field& field)
{
    std::string text = std::string(name) + " an " + positionText(field.position);
    // A one-character field names just its position; a longer field names its first and last
    // positions.
    if (field.length > 1)
        text += " bis " + std::to_string(field.last());
    return text + " ung\xFCltig";
}

std::string badServiceChannel(std::string_view body)
{
    const char c = at(body, wire::kChannelField.position);
    // Example: with a maximum of 5, only '0' to '5' pass.
    if (c >= '0' && c <= '0' + wire::kMaxServiceChannel)
        return {};
    // 6 and 7 would be taken for the box's receivers FK1 and FK2.
    return "Kanal an " + positionText(wire::kChannelField.position) +
           " ist keiner der Kan\xE4le 0 bis " + std::to_string(wire::kMaxServiceChannel);
}

std::vector<std::string> pieces(std::string_view text, std::size_t width, std::string_view indent)
{
    std::vector<std::string> out;
    // The last piece may be shorter than width; empty text gives no pieces.
    for (std::size_t start = 0; start < text.size(); start += width)
        out.push_back(std::string(indent) + std::string(text.substr(start, width)));
    return out;
}

} // namespace detail

EvaluatorSwitches EvaluatorSwitches::fromPositions(const std::array<int, 14>& positions)
{
    EvaluatorSwitches s;
    // The array index equals the settings position; indices 0, 1 and 9-13 are not read here.
    s.fiveToneOutput = positions[2] == 1;
    s.fmsDisplay = positions[3] == 1;
    s.fmsDirectionF = positions[4] == 1;
    s.fmsDirectionL = positions[5] == 1;
    s.statusFWithF = positions[6] == 1;
    s.statusFWithL = positions[7] == 1;
    s.alarmSound = positions[8] == 1;
    return s;
}

std::string_view LineBody(std::string_view line)
{
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n")
        return line.substr(0, line.size() - 2);
    if (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        return line.substr(0, line.size() - 1);
    return line;
}

std::string ChannelLabel(int channel)
{
    // Channel 6 gives "FK1" and 7 gives "FK2". A negative channel such as kNoChannel is labelled
    // "SK0".
    if (channel > 5)
        return "FK" + std::to_string(channel - 5);
    return "SK" + std::to_string(channel < 0 ? 0 : channel);
}

std::string FinalLine(std::string_view displayCode, int channel, const LocalDateTime& now)
{
    // Padding to 23 columns lines up the date in every final line; a code of 23 characters or more
    // gets no padding.
    return ChannelLabel(channel) + ": " + padRight(displayCode, 23) + now.formatDate() + " - " +
           now.formatTime();
}

FormattedMessage FormatServiceLine(std::string_view line, const FormatContext& context)
{
    const std::string_view body = LineBody(line);
    // Classification uses the body without its line end, while each formatter receives the full
    // line and strips it itself.
    switch (wire::classifyLine(body)) {
    case wire::LineKind::FiveTone:
        return FormatFiveTone(line, context);
    case wire::LineKind::Fms:
        return FormatServiceFms(line, context);
    case wire::LineKind::Pocsag:
        return FormatPocsag(line, context);
    default:
        break;
    }
    return detail::rawMessage(body, "keine Meldungszeile (300, 310, 320:)");
}

} // namespace rufana::evaluation
