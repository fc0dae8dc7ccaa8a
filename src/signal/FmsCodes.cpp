#include "signal/FmsCodes.h"

namespace rufana::signal {

namespace {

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

FmsCodeList fmsCodeListFor(std::string_view direction)
{
    return direction == "L" ? FmsCodeList::Status : FmsCodeList::Command;
}

std::optional<int> fmsHexValue(char digit)
{
    const std::size_t at = kFmsHexDigits.find(digit);
    if (at == std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(at);
}

FmsStage fmsStageFromNumber(int stage)
{
    return stage == 2 ? FmsStage::Two : FmsStage::One;
}

std::optional<int> fmsControlNibble(FmsStage stage, std::string_view direction,
                                    std::string_view tki)
{
    int directionBit = 0;
    if (direction == "F")
        directionBit = 2;
    else if (direction != "L")
        return std::nullopt;
    for (std::size_t i = 0; i < kTkiTexts.size(); ++i) {
        if (tki == kTkiTexts[i])
            return static_cast<int>(i) * 4 + directionBit + (stage == FmsStage::Two ? 1 : 0);
    }
    return std::nullopt;
}

std::string_view NibbleBits(int value)
{
    if (value < 0 || value > 15)
        return {};
    return kNibbleBits[static_cast<std::size_t>(value)];
}

} // namespace rufana::signal
