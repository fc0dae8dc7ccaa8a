/*
 * Turns each decoded report into the wire protocol's message line and into a one-line readable
 * form for people. channelOf, messageLine and readableText all dispatch on which report the
 * variant holds. Five-tone and FMS are tested first, and whatever remains is read as a POCSAG
 * report.
 */
#include "decoder/Reports.h"

#include "settings/Hex.h"

namespace rufana::decoder {

namespace {

// Unclear has no text of its own. It falls through to the same "no follow-up" as a value outside
// the switch.
std::string_view kindText(FiveToneKind kind)
{
    switch (kind) {
    case FiveToneKind::WakeTone:
        return "wake tone";
    case FiveToneKind::SirenFire:
        return "siren fire";
    case FiveToneKind::SirenTest:
        return "siren test";
    case FiveToneKind::SirenCivil:
        return "siren civil defence";
    case FiveToneKind::SirenWarning:
        return "siren warning";
    case FiveToneKind::SirenAllClear:
        return "siren all-clear";
    case FiveToneKind::Unclear:
        break;
    }
    return "no follow-up";
}

std::string_view tkiNumeral(int tactical)
{
    static constexpr std::string_view kNumerals[] = {"I", "II", "III", "IV"};
    // Indexes by the helper's result minus one, so it relies on that result being 1 to 4.
    return kNumerals[wire::tkiOfTacticalDigit(tactical) - 1];
}

std::string ricText(long ric)
{
    const std::string digits = std::to_string(ric);
    const std::size_t width = wire::kPocsagAddressField.length;
    // Pads with leading zeros to the address field's length so that short RICs line up. A number
    // already that long or longer is left as it is.
    return digits.size() < width ? std::string(width - digits.size(), '0') + digits : digits;
}

} // namespace

int channelOf(const DecodedMessage& message)
{
    return std::visit([](const auto& m) { return m.channel; }, message);
}

std::string messageLine(std::int64_t unixTime, const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneReport>(&message))
        return wire::fiveToneLine(unixTime, call->channel, call->digits, call->kind);
    if (const auto* fms = std::get_if<FmsReport>(&message)) {
        return wire::fmsLine(unixTime, fms->channel,
                             {fms->identifier, fms->status, fms->stage, fms->direction,
                              fms->tactical, fms->shortText});
    }
    const auto& pocsag = std::get<PocsagReport>(message);
    return wire::pocsagLine(unixTime, pocsag.channel, pocsag.ric, pocsag.function, pocsag.text);
}

std::string readableText(const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneReport>(&message)) {
        return "channel " + std::to_string(call->channel) + " five-tone " + call->toneSet + " " +
               call->digits + ", " + std::string(kindText(call->kind));
    }
    if (const auto* fms = std::get_if<FmsReport>(&message)) {
        // Direction 0 prints L and any other value F. Stage 1 prints "2" and any other value "1".
        std::string text =
            "channel " + std::to_string(fms->channel) + " FMS " + fms->identifier + " status " +
            hexDigit(fms->status) + " " + (fms->direction == 0 ? "L" : "F") + " TKI " +
            std::string(tkiNumeral(fms->tactical)) + " stage " + (fms->stage == 1 ? "2" : "1");
        if (fms->shortText)
            text += " text \"" + *fms->shortText + "\"";
        return text;
    }
    const auto& pocsag = std::get<PocsagReport>(message);
    // Function 0-3 prints as A-D, so function 2 gives "/C". An empty text reads "tone only"
    // instead of empty quotes.
    return "channel " + std::to_string(pocsag.channel) + " POCSAG" + std::to_string(pocsag.baud) +
           " " + ricText(pocsag.ric) + "/" + static_cast<char>('A' + (pocsag.function & 3)) +
           (pocsag.text.empty() ? std::string(" tone only") : " \"" + pocsag.text + "\"");
}

} // namespace rufana::decoder
