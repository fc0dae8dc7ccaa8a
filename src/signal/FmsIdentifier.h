#pragma once

#include "signal/FmsCodes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace rufana::signal {

// `FmsIdentifier`: the ten positions of one FMS telegram, checked. Positions
// 1-8 (BOS, Land, Ort, Fahrzeug) and 10 (control nibble) are upper-case
// hexadecimal digits, position 9 is a symbol of its code list. The encoder
// only ever sees identifiers that passed these checks: a character outside
// its list would leave the check-bit register short and put a telegram on
// the air that no receiver accepts.
struct FmsIdentifier
{
    std::string text; // the ten characters, position 9 as its symbol ("D866003131")
    FmsCodeList codeList = FmsCodeList::Status;
    std::array<int, 10> nibbles{}; // value of each position; position 9 its symbol's index
};

struct FmsIdentifierResult
{
    std::optional<FmsIdentifier> identifier;
    std::string error; // one line naming the field; set when identifier is empty
};

// The fields a telegram is built from: what the keypad, the automatic answer,
// a remote request and the command line supply.
struct FmsFields
{
    std::string address; // positions 1-8: BOS, Land, Ort (2), Fahrzeug (4)
    std::string symbol;  // position 9: one symbol of codeList
    FmsCodeList codeList = FmsCodeList::Status;
    FmsDirection direction = FmsDirection::ToControlCentre;
    FmsTki tki = FmsTki::I;
    FmsStage stage = FmsStage::Two;
};

// The same fields as texts, as they are typed, stored or received.
struct FmsFieldTexts
{
    std::string address{};
    std::string symbol{};
    std::string direction = "L"; // "L" or "F"
    std::string tki = "I";       // "I", "II", "III" or "IV"
    int stage = 2;               // the stored construction stage; only 2 is stage 2
};

struct FmsFieldsResult
{
    std::optional<FmsFields> fields;
    std::string error; // one line naming the field; set when fields is empty
};

// The one way from texts to fields: direction and TKI must be given exactly,
// the code list follows the direction. Address and symbol are checked when
// the identifier is made from the fields.
FmsFieldsResult fmsFieldsFromText(const FmsFieldTexts& texts);

// The field that owns a position 1-10 ("BOS", "Land", "Ort", "Fahrzeug",
// "Status"/"Befehl", "Baustufe/Richtung/TKI").
std::string_view fmsFieldName(int position, FmsCodeList list);

// Checks the eight address positions; empty when they are fine, otherwise a
// message naming the first bad field.
std::string checkFmsAddress(std::string_view address);

// Builds the identifier from the fields; the control nibble comes from
// stage, direction and TKI.
FmsIdentifierResult makeFmsIdentifier(const FmsFields& fields);

// Checks a ten-character identifier text as stored or received, position 9
// looked up in the given list.
FmsIdentifierResult parseFmsIdentifier(std::string_view text, FmsCodeList list);

// `TxCommand` of an FMS telegram for the encoder box: the first three
// characters of the box address, "m", positions 1-8, the hexadecimal digit
// of the symbol's index, the control nibble ("$R1mD866003131").
std::string fmsTxCommand(std::string_view boxAddress, const FmsIdentifier& identifier);

} // namespace rufana::signal
