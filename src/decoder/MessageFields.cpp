#include "decoder/MessageFields.h"

#include "settings/Cp1252.h"
#include "settings/Hex.h"

namespace rufana::decoder {

namespace {

std::string followUpName(FiveToneKind kind)
{
    switch (kind) {
    case FiveToneKind::WakeTone:
        return "wake_tone";
    case FiveToneKind::SirenFire:
        return "siren_fire";
    case FiveToneKind::SirenTest:
        return "siren_test";
    case FiveToneKind::SirenCivil:
        return "siren_civil_defence";
    case FiveToneKind::SirenWarning:
        return "siren_warning";
    case FiveToneKind::SirenAllClear:
        return "siren_all_clear";
    case FiveToneKind::Unclear:
        break;
    }
    return {};
}

std::string tkiNumeral(int tactical)
{
    static constexpr std::string_view kNumerals[] = {"I", "II", "III", "IV"};
    return std::string(kNumerals[wire::tkiOfTacticalDigit(tactical & 3) - 1]);
}

} // namespace

network::KindFields networkFields(const DecodedMessage& message)
{
    if (const auto* call = std::get_if<FiveToneReport>(&message))
        return network::FiveToneFields{call->digits, followUpName(call->kind)};
    if (const auto* fms = std::get_if<FmsReport>(&message)) {
        return network::FmsFields{fms->identifier,
                                  std::string(1, hexDigit(fms->status)),
                                  fms->direction == 0 ? "Fzg->Lst" : "Lst->Fzg",
                                  tkiNumeral(fms->tactical),
                                  fms->stage == 1 ? "2" : "1",
                                  fms->shortText ? cp1252ToUtf8(*fms->shortText) : std::string()};
    }
    const auto& pocsag = std::get<PocsagReport>(message);
    std::string ric = std::to_string(pocsag.ric);
    if (ric.size() < wire::kPocsagAddressField.length)
        ric.insert(0, wire::kPocsagAddressField.length - ric.size(), '0');
    return network::PocsagFields{ric, pocsag.function & 3, cp1252ToUtf8(pocsag.text)};
}

} // namespace rufana::decoder
