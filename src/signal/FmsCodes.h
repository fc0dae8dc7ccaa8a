#pragma once

#include "settings/Hex.h"

#include <array>
#include <optional>
#include <string_view>

namespace rufana::signal {

// The fixed code tables of the FMS telegram: the two symbol lists of the
// status/command position, the control nibble and the nibble bit patterns.
// Every FMS path (keypad, automatic answer, short text, box command) reads
// them from here so that encoder and display never drift apart.

// Which list position 9 of an identifier is looked up in. A symbol's index in
// its list is the 4-bit value sent.
enum class FmsCodeList
{
    Status,  // "0"-"9", "A"-"F": towards the control centre (direction "L")
    Command, // "0", "A", "E", "C", ... "x": towards the vehicle (direction "F")
};

// A status is sent as the value of its hexadecimal digit.
inline constexpr std::string_view kFmsStatusSymbols = kUpperHexDigits;
inline constexpr std::string_view kFmsCommandSymbols = "0AECFHJLPUcdhoux";
// The hexadecimal digits of positions 1-8 and 10; upper case only, as the
// identifier fields accept them and the box expects them.
inline constexpr std::string_view kFmsHexDigits = kUpperHexDigits;

std::string_view fmsSymbols(FmsCodeList list);
// Index 0-15 of the symbol in its list; empty when the list lacks it.
std::optional<int> fmsSymbolIndex(FmsCodeList list, char symbol);

// The direction of a telegram, shown as its letter in the direction field.
enum class FmsDirection
{
    ToControlCentre, // "L", "Richtung Leitstelle": a vehicle reports its status
    ToVehicle,       // "F", "Richtung Fahrzeug": the control centre sends a command
};

// The tactical short information, shown and typed as a Roman numeral.
enum class FmsTki
{
    I,
    II,
    III,
    IV,
};

std::string_view fmsDirectionLetter(FmsDirection direction);
// "L" or "F" exactly; empty for anything else.
std::optional<FmsDirection> fmsDirectionFromLetter(std::string_view letter);
std::string_view fmsTkiText(FmsTki tki);
// "I", "II", "III" or "IV" exactly; empty for anything else.
std::optional<FmsTki> fmsTkiFromText(std::string_view text);
// The next TKI as the field steps through them: I, II, III, IV, back to I.
FmsTki nextFmsTki(FmsTki tki);

// The keypad's choice: the status list towards the control centre, the
// command list towards the vehicle.
FmsCodeList fmsCodeListFor(FmsDirection direction);
// Value 0-15 of an upper-case hexadecimal digit; empty otherwise.
std::optional<int> fmsHexValue(char digit);

enum class FmsStage
{
    One,
    Two,
};
// The stored construction stage is a number; only 2 means stage 2.
FmsStage fmsStageFromNumber(int stage);

// Control nibble (position 10): bit 0 stage 2, bit 1 direction "F", bits 2-3
// tactical short information minus one.
int fmsControlNibble(FmsStage stage, FmsDirection direction, FmsTki tki);

// `NibbleBits`: the four bits of a nibble value, least significant bit first
// ("1000" for 1). Values outside 0-15 give an empty text.
std::string_view NibbleBits(int value);

} // namespace rufana::signal
