#include "evaluation/MessageFormat.h"

#include "evaluation/FiveToneMessage.h"
#include "evaluation/FmsMessage.h"
#include "evaluation/MessageFormatDetail.h"
#include "evaluation/PocsagMessage.h"
#include "settings/Text.h"

namespace rufana::evaluation {

namespace detail {

std::string positionText(std::size_t position)
{
    return "Stelle " + std::to_string(position);
}

std::string missingColon(std::string_view body, std::initializer_list<std::size_t> positions)
{
    for (const std::size_t position : positions) {
        if (at(body, position) != ':')
            return "Doppelpunkt fehlt an " + positionText(position);
    }
    return {};
}

std::string badServiceChannel(std::string_view body)
{
    const char c = at(body, 16);
    if (c >= '0' && c <= '5')
        return {};
    // 6 and 7 would be taken for the box's receivers FK1 and FK2.
    return "Kanal an Stelle 16 ist keiner der Kan\xE4le 0 bis 5";
}

std::vector<std::string> pieces(std::string_view text, std::size_t width, std::string_view indent)
{
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size(); start += width)
        out.push_back(std::string(indent) + std::string(text.substr(start, width)));
    return out;
}

} // namespace detail

EvaluatorSwitches EvaluatorSwitches::fromPositions(const std::array<int, 14>& positions)
{
    EvaluatorSwitches s;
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

std::string HexDecode(std::string_view hex)
{
    static constexpr std::string_view kDigits = "0123456789ABCDEF";
    auto value = [](char c) {
        const std::size_t i = kDigits.find(detail::upperHex(c));
        return i == std::string_view::npos ? 0 : static_cast<int>(i);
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

std::string ChannelLabel(int channel)
{
    if (channel > 5)
        return "FK" + std::to_string(channel - 5);
    return "SK" + std::to_string(channel < 0 ? 0 : channel);
}

std::string FinalLine(std::string_view displayCode, int channel, const LocalDateTime& now)
{
    return ChannelLabel(channel) + ": " + padRight(displayCode, 23) + now.formatDate() + " - " +
           now.formatTime();
}

FormattedMessage FormatServiceLine(std::string_view line, const FormatContext& context)
{
    const std::string_view body = LineBody(line);
    if (body.substr(0, 3) == "300")
        return FormatFiveTone(line, context);
    if (body.substr(0, 3) == "310")
        return FormatServiceFms(line, context);
    if (body.substr(0, 4) == "320:")
        return FormatPocsag(line, context);
    return detail::rawMessage(body, "keine Meldungszeile (300, 310, 320:)");
}

} // namespace rufana::evaluation
