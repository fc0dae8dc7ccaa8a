/*
 * Checks and builds the ten-position FMS identifier and turns it into the encoder box's transmit
 * command. makeFmsIdentifier checks the address, appends the symbol and the control nibble's
 * hexadecimal digit, and passes the ten characters to parseFmsIdentifier. Built identifiers and
 * stored or received texts therefore go through the same per-position check. Errors name the field
 * via fmsFieldName and badCharacter.
 */
#include "signal/FmsIdentifier.h"

#include "settings/Hex.h"

namespace rufana::signal {

namespace {

constexpr std::size_t kAddressLength = 8;
constexpr std::size_t kIdentifierLength = 10;

std::string badCharacter(int position, char c, FmsCodeList list)
{
    // Position 9 lists its code list's symbols and every other position lists hexadecimal digits,
    // so the list argument only matters for position 9.
    std::string allowed = position == 9 ? std::string(fmsSymbols(list)) : std::string("0-9, A-F");
    return "Feld " + std::string(fmsFieldName(position, list)) + ": Zeichen " + quotedCharacter(c) +
           " nicht erlaubt (erlaubt: " + allowed + ")";
}

} // namespace

std::string_view fmsFieldName(int position, FmsCodeList list)
{
    switch (position) {
    case 1:
        return "BOS";
    case 2:
        return "Land";
    case 3:
    case 4:
        return "Ort";
    case 5:
    case 6:
    case 7:
    case 8:
        return "Fahrzeug";
    case 9:
        return list == FmsCodeList::Status ? "Status" : "Befehl";
    default:
        return "Baustufe/Richtung/TKI";
    }
}

std::string checkFmsAddress(std::string_view address)
{
    // Characters are checked before the length, so "D86G" reports the "G" in field Ort rather than
    // a count short of eight; characters past the eighth are never inspected.
    for (std::size_t i = 0; i < address.size() && i < kAddressLength; ++i) {
        if (!fmsHexValue(address[i]))
            return badCharacter(static_cast<int>(i) + 1, address[i], FmsCodeList::Status);
    }
    if (address.size() != kAddressLength) {
        return "FMS-Adresse: " + std::to_string(address.size()) +
               " Zeichen statt 8 (BOS, Land, Ort 2, Fahrzeug 4)";
    }
    return {};
}

FmsIdentifierResult makeFmsIdentifier(const FmsFields& fields)
{
    if (std::string error = checkFmsAddress(fields.address); !error.empty())
        return {std::nullopt, error};
    const std::string_view symbolField = fmsFieldName(9, fields.codeList);
    // Only the symbol's count is checked here; whether it belongs to the list is left to
    // parseFmsIdentifier.
    if (fields.symbol.size() != 1) {
        return {std::nullopt, "Feld " + std::string(symbolField) +
                                  ": genau ein Zeichen erwartet (erlaubt: " +
                                  std::string(fmsSymbols(fields.codeList)) + ")"};
    }
    // Example: stage 2, direction F and TKI III give 1 + 2 + 8 = 11, which is appended as "B".
    const int nibble = fmsControlNibble(fields.stage, fields.direction, fields.tki);
    return parseFmsIdentifier(fields.address + fields.symbol +
                                  kFmsHexDigits[static_cast<std::size_t>(nibble)],
                              fields.codeList);
}

FmsFieldsResult fmsFieldsFromText(const FmsFieldTexts& texts)
{
    const std::optional<FmsDirection> direction = fmsDirectionFromLetter(texts.direction);
    if (!direction)
        return {std::nullopt,
                "Feld Richtung: \"" + texts.direction + "\" nicht erlaubt (L oder F)"};
    const std::optional<FmsTki> tki = fmsTkiFromText(texts.tki);
    if (!tki)
        return {std::nullopt, "Feld TKI: \"" + texts.tki + "\" nicht erlaubt (I, II, III oder IV)"};
    FmsFields fields;
    fields.address = texts.address;
    fields.symbol = texts.symbol;
    fields.codeList = fmsCodeListFor(*direction);
    fields.direction = *direction;
    fields.tki = *tki;
    fields.stage = fmsStageFromNumber(texts.stage);
    return {fields, {}};
}

FmsIdentifierResult parseFmsIdentifier(std::string_view text, FmsCodeList list)
{
    FmsIdentifier identifier;
    identifier.codeList = list;
    // As with the address, the first bad character is reported before a wrong length, and text is
    // set only once all ten positions have passed.
    for (std::size_t i = 0; i < text.size() && i < kIdentifierLength; ++i) {
        const int position = static_cast<int>(i) + 1;
        const std::optional<int> value =
            position == 9 ? fmsSymbolIndex(list, text[i]) : fmsHexValue(text[i]);
        if (!value)
            return {std::nullopt, badCharacter(position, text[i], list)};
        identifier.nibbles[i] = *value;
    }
    if (text.size() != kIdentifierLength) {
        return {std::nullopt, "FMS-Kennung: " + std::to_string(text.size()) + " Zeichen statt 10"};
    }
    identifier.text = std::string(text);
    return {identifier, {}};
}

std::string fmsTxCommand(std::string_view boxAddress, const FmsIdentifier& identifier)
{
    // A box address shorter than three characters is used whole.
    std::string command(boxAddress.substr(0, 3));
    command += 'm';
    // Only a checked identifier carries ten positions; a default one adds nothing.
    if (identifier.text.size() != kIdentifierLength)
        return command;
    command += identifier.text.substr(0, 8);
    // For the status list the index's digit equals the symbol itself; for the command list it
    // differs, e.g. "E" at index 2 is sent as "2".
    command += kFmsHexDigits[static_cast<std::size_t>(identifier.nibbles[8])];
    command += identifier.text.substr(9, 1);
    return command;
}

} // namespace rufana::signal
