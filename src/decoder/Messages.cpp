/*
 * Turns a DecodedMessage into two texts: the colon-separated protocol line with its numeric code
 * 300, 310 or 320, and a sentence for people. Both functions test the variant for five-tone first
 * and then FMS, and treat whatever is left as POCSAG. Small helpers do the zero padding, hex
 * digits and names.
 */
#include "decoder/Messages.h"

#include "decoder/Hex.h"

#include <cstdio>

namespace rufana::decoder {

namespace {

std::string number(long long value, int width = 0)
{
    // Width 0 asks for no padding, so number(42) is "42" while number(42, 7) is "0000042"; a
    // longer value is never cut.
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

char hexDigit(int value)
{
    // Only the low nibble counts, so 0x1A gives 'A'.
    return "0123456789ABCDEF"[value & 0x0F];
}

std::string head(const char* code, std::int64_t unixTime, int channel)
{
    // For example, head("320", 1700000000, 2) gives "320:1700000000:2:".
    return std::string(code) + ":" + number(unixTime, 10) + ":" + number(channel) + ":";
}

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
    // Unclear and any value outside the cases read as "no follow-up".
    return "no follow-up";
}

// TKI numeral of the protocol's tactical number (see FmsMessage).
std::string_view tacticalText(int tactical)
{
    // Indexed by the two TKI bits in sending order, so 1 gives "III" and 2 gives "II"; the mask
    // keeps the index within 0-3.
    static constexpr std::string_view kTexts[] = {"I", "III", "II", "IV"};
    return kTexts[tactical & 3];
}

} // namespace

int channelOf(const DecodedMessage& message)
{
    return std::visit([](const auto& m) { return m.channel; }, message);
}

std::string messageLine(std::int64_t unixTime, const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneMessage>(&message)) {
        // The kind is sent as its enum number, so SirenTest becomes "3".
        return head("300", unixTime, call->channel) + call->digits + ":" +
               number(static_cast<int>(call->kind)) + ":";
    }
    if (const auto* fms = std::get_if<FmsMessage>(&message)) {
        std::string line = head("310", unixTime, fms->channel) + fms->identifier + ":" +
                           hexDigit(fms->status) + ":" + number(fms->stage & 1) + ":" +
                           number(fms->direction & 1) + ":" + number(fms->tactical & 3);
        // The hex text field and its colon appear only when a short text is present, which gives
        // the FMS line its optional last field.
        if (fms->shortText)
            line += ":" + upperHex(*fms->shortText);
        return line;
    }
    // Neither of the other two alternatives matched, so the variant must hold PocsagMessage.
    const auto& pocsag = std::get<PocsagMessage>(message);
    return head("320", unixTime, pocsag.channel) + number(pocsag.ric, 7) + ":" +
           number(pocsag.function & 3) + ":" + upperHex(pocsag.text);
}

std::string readableText(const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneMessage>(&message)) {
        return "channel " + number(call->channel) + " five-tone " + call->toneSet + " " +
               call->digits + ", " + std::string(kindText(call->kind));
    }
    if (const auto* fms = std::get_if<FmsMessage>(&message)) {
        std::string text =
            "channel " + number(fms->channel) + " FMS " + fms->identifier + " status " +
            hexDigit(fms->status) + " " + (fms->direction == 0 ? "L" : "F") + " TKI " +
            std::string(tacticalText(fms->tactical)) + " stage " + (fms->stage == 1 ? "2" : "1");
        if (fms->shortText)
            text += " text \"" + *fms->shortText + "\"";
        return text;
    }
    const auto& pocsag = std::get<PocsagMessage>(message);
    return "channel " + number(pocsag.channel) + " POCSAG" + number(pocsag.baud) + " " +
           number(pocsag.ric, 7) + "/" + static_cast<char>('A' + (pocsag.function & 3)) +
           (pocsag.text.empty() ? std::string(" tone only") : " \"" + pocsag.text + "\"");
}

} // namespace rufana::decoder
