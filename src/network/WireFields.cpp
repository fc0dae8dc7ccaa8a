/*
 * Turns codes from a decoder-service line into the alarm network's words, with an empty string for
 * any code that has no word.
 */
#include "network/WireFields.h"

#include <array>
#include <string_view>

namespace rufana::network {

std::string followUpName(wire::FiveToneKind kind)
{
    switch (kind) {
    case wire::FiveToneKind::WakeTone:
        return "wake_tone";
    case wire::FiveToneKind::SirenFire:
        return "siren_fire";
    case wire::FiveToneKind::SirenTest:
        return "siren_test";
    case wire::FiveToneKind::SirenCivil:
        return "siren_civil_defence";
    case wire::FiveToneKind::SirenWarning:
        return "siren_warning";
    case wire::FiveToneKind::SirenAllClear:
        return "siren_all_clear";
    case wire::FiveToneKind::Unclear:
        break;
    }
    // Unclear, and any value outside the listed enumerators, yields "".
    return {};
}

std::string followUpNameOfDigit(char digit)
{
    if (digit < '0' || digit > '6')
        return {};
    // Digit n is cast straight to the FiveToneKind whose value is n.
    return followUpName(static_cast<wire::FiveToneKind>(digit - '0'));
}

std::string fmsDirectionName(int wireDirection)
{
    // Any value other than 0 gives "Lst->Fzg".
    return wireDirection == 0 ? "Fzg->Lst" : "Lst->Fzg";
}

std::string fmsStageName(int wireStage)
{
    // Any value other than 1 gives "1".
    return wireStage == 1 ? "2" : "1";
}

std::string tkiName(int tki)
{
    static constexpr std::array<std::string_view, 4> kNumerals = {"I", "II", "III", "IV"};
    if (tki < 1 || tki > 4)
        return {};
    // For example, tki 3 reads index 2 and gives "III".
    return std::string(kNumerals[static_cast<std::size_t>(tki - 1)]);
}

} // namespace rufana::network
