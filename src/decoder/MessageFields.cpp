/*
 * Maps a decoded message to the network protocol's fields for its kind, chosen by which report the
 * variant holds: five-tone, then FMS, and otherwise POCSAG. Texts go from code page 1252 to UTF-8.
 */
#include "decoder/MessageFields.h"

#include "network/WireFields.h"
#include "settings/Cp1252.h"
#include "settings/Hex.h"

namespace rufana::decoder {

network::KindFields networkFields(const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneReport>(&message))
        return network::FiveToneFields{call->digits, network::followUpName(call->kind)};
    if (const auto* fms = std::get_if<FmsReport>(&message)) {
        // The status goes out as one hex digit, and only the low two bits of the tactical value
        // are used. A missing short text becomes an empty string.
        return network::FmsFields{fms->identifier,
                                  std::string(1, hexDigit(fms->status)),
                                  network::fmsDirectionName(fms->direction),
                                  network::tkiName(wire::tkiOfTacticalDigit(fms->tactical & 3)),
                                  network::fmsStageName(fms->stage),
                                  fms->shortText ? cp1252ToUtf8(*fms->shortText) : std::string()};
    }
    const auto& pocsag = std::get<PocsagReport>(message);
    std::string ric = std::to_string(pocsag.ric);
    // The RIC is zero-padded on the left to the address field's length; in a seven-digit field,
    // 1234 becomes 0001234. A longer RIC passes unchanged.
    if (ric.size() < wire::kPocsagAddressField.length)
        ric.insert(0, wire::kPocsagAddressField.length - ric.size(), '0');
    // Only the low two bits of the function go out.
    return network::PocsagFields{ric, pocsag.function & 3, cp1252ToUtf8(pocsag.text)};
}

} // namespace rufana::decoder
