/*
 * Formats five-tone service lines. FormatFiveTone checks the code prefix, the colons, the channel,
 * the code characters and the call kind, and turns the first failure into a raw message. A line
 * that passes goes to FormatFiveToneCode, which takes already checked codes from any receiver.
 * That function always fills the session line and the extra text, but builds display lines only
 * when five-tone output is on and PassFilter lets the code through, so the alarm line and its
 * extra line appear together or not at all.
 */
#include "evaluation/FiveToneMessage.h"

#include "evaluation/MessageFormatDetail.h"
#include "settings/Hex.h"
#include "wire/Codes.h"

namespace rufana::evaluation {

using detail::at;

std::string_view FiveToneExtraText(char callKind)
{
    switch (callKind) {
    case '1':
        return "mit Weckton";
    case '2':
        return "Sirenenalarm Feuer";
    case '3':
        return "Sirenenalarm Probe";
    case '4':
        return "Sirenenalarm ZiVilSchutz";
    default:
        return {};
    }
}

FormattedMessage FormatFiveTone(std::string_view line, const FormatContext& context)
{
    const std::string_view body = LineBody(line);
    // Rejects a body shorter than the call-kind field, one not starting with the five-tone code,
    // or one without a colon straight after that code.
    if (detail::shortOrWrongCode(body, wire::kFiveTone, wire::kFiveToneKindField)) {
        return detail::rawMessage(
            body, detail::shortOrWrongCodeText("F\xFCnfton-Zeile", wire::kFiveTone));
    }
    // The sixth field (the service's text) follows a colon when present.
    if (std::string reason = detail::missingColon(
            body, {wire::kChannelField, wire::kFiveToneCodeField, wire::kFiveToneKindField},
            wire::kFiveToneTextPosition);
        !reason.empty())
        return detail::rawMessage(body, std::move(reason));
    if (std::string reason = detail::badServiceChannel(body); !reason.empty())
        return detail::rawMessage(body, std::move(reason));

    std::string code(detail::field(body, wire::kFiveToneCodeField));
    // Upper-casing in place matters because filter patterns compare case-sensitively. The first
    // character that is not a hexadecimal digit makes the whole line raw.
    for (char& c : code) {
        // Besides the digits the service reports the extra tones of the set
        // (group call "A", "C"), upper case.
        if (!isHexDigit(c))
            return detail::rawMessage(
                body, detail::invalidField("F\xFCnfton-Code", wire::kFiveToneCodeField));
        c = upperHexDigit(c);
    }
    const char callKind = at(body, wire::kFiveToneKindField);
    // Any digit passes here; digits other than 1-4 simply give no extra text.
    if (!detail::isDigit(callKind))
        return detail::rawMessage(body, detail::invalidField("Rufart", wire::kFiveToneKindField));

    // badServiceChannel has already limited the channel character to '0' up to the service
    // maximum, so subtracting '0' gives a channel number in that range.
    return FormatFiveToneCode(code, callKind, at(body, wire::kChannelField) - '0', body, context);
}

FormattedMessage FormatFiveToneCode(std::string_view code, char callKind, int channel,
                                    std::string_view edRX, const FormatContext& context)
{
    FormattedMessage message;
    message.kind = MessageKind::FiveTone;
    message.edRX = std::string(edRX);
    message.channel = channel;

    // Splits after two characters, so "12345" shows as "12-345".
    const std::string displayCode =
        std::string(code.substr(0, 2)) + "-" + std::string(code.substr(2, 3));
    // The session line is built before the output switch is checked, so the session list gets it
    // even with five-tone output off.
    message.sessionLine = FinalLine(displayCode, message.channel, context.now);
    message.extraText = std::string(FiveToneExtraText(callKind));

    // With output off, filterCode stays empty and displayStepReached stays false.
    if (!context.switches.fiveToneOutput)
        return message;

    message.filterCode = std::string(code);
    message.displayCode = displayCode;
    // A missing list counts as an empty one. With the filter on, no code matches; inverted, every
    // code passes.
    static const FilterList kNoRows;
    message.displayStepReached = PassFilter(context.filterList ? *context.filterList : kNoRows,
                                            message.filterCode, context.filter);
    if (!message.displayStepReached)
        return message;

    message.lines.push_back({message.sessionLine, message.channel});
    // Pushed only after the alarm line, so a suppressed call never leaves a lone extra-text line.
    if (!message.extraText.empty())
        message.lines.push_back({" " + message.extraText, message.channel});
    return message;
}

} // namespace rufana::evaluation
