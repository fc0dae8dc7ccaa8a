/*
 * Translates the FMS enums to and from their letters, texts, symbols and numbers. A symbol's index
 * is its position in the direction's list: Status for ToControlCentre, Command for ToVehicle.
 * fmsControlNibble packs TKI, direction and stage into a value of 0..15, which NibbleBits spells
 * as four bits, least significant first.
 */
#include "signal/FmsCodes.h"

namespace rufana::signal {

namespace {

// Entry v spells v least significant bit first: 1 is "1000", 12 is "0011".
constexpr std::array<std::string_view, 16> kNibbleBits = {
    "0000", "1000", "0100", "1100", "0010", "1010", "0110", "1110",
    "0001", "1001", "0101", "1101", "0011", "1011", "0111", "1111",
};

constexpr std::array<std::string_view, 4> kTkiTexts = {"I", "II", "III", "IV"};

} // namespace

std::string_view fmsSymbols(FmsCodeList list)
{
    return list == FmsCodeList::Status ? kFmsStatusSymbols : kFmsCommandSymbols;
}

std::optional<int> fmsSymbolIndex(FmsCodeList list, char symbol)
{
    const std::size_t at = fmsSymbols(list).find(symbol);
    if (at == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(at);
}

std::string_view fmsDirectionLetter(FmsDirection direction)
{
    return direction == FmsDirection::ToVehicle ? "F" : "L";
}

std::optional<FmsDirection> fmsDirectionFromLetter(std::string_view letter)
{
    if (letter == "L")
        return FmsDirection::ToControlCentre;
    if (letter == "F")
        return FmsDirection::ToVehicle;
    return std::nullopt;
}

std::string_view fmsTkiText(FmsTki tki)
{
    return kTkiTexts[static_cast<std::size_t>(tki)];
}

std::optional<FmsTki> fmsTkiFromText(std::string_view text)
{
    for (std::size_t i = 0; i < kTkiTexts.size(); ++i) {
        if (text == kTkiTexts[i])
            return static_cast<FmsTki>(i);
    }
    return std::nullopt;
}

FmsTki nextFmsTki(FmsTki tki)
{
    // The modulo wraps IV back to I.
    return static_cast<FmsTki>((static_cast<int>(tki) + 1) % static_cast<int>(kTkiTexts.size()));
}

FmsCodeList fmsCodeListFor(FmsDirection direction)
{
    return direction == FmsDirection::ToControlCentre ? FmsCodeList::Status : FmsCodeList::Command;
}

std::optional<int> fmsHexValue(char digit)
{
    // A digit's value is its position in kFmsHexDigits; a character not found there gives nullopt.
    const std::size_t at = kFmsHexDigits.find(digit);
    if (at == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(at);
}

FmsStage fmsStageFromNumber(int stage)
{
    // Any number but 2 gives stage One, 0 and 3 included.
    return stage == 2 ? FmsStage::Two : FmsStage::One;
}

int fmsControlNibble(FmsStage stage, FmsDirection direction, FmsTki tki)
{
    // TKI fills bits 2 and 3, direction bit 1, stage bit 0: TKI II, ToVehicle and stage Two give 4
    // + 2 + 1 = 7, spelled "1110".
    return static_cast<int>(tki) * 4 + (direction == FmsDirection::ToVehicle ? 2 : 0) +
           (stage == FmsStage::Two ? 1 : 0);
}

std::string_view NibbleBits(int value)
{
    // A value outside 0..15 gives an empty view instead of indexing the table.
    if (value < 0 || value > 15)
        return {};
    return kNibbleBits[static_cast<std::size_t>(value)];
}

} // namespace rufana::signal
