#pragma once

#include "wire/MessageLine.h"

#include <string>

namespace rufana::network {

// The alarm network's words for what a decoder-service line carries as codes.
// A receiver publishing a message and a station publishing the alarm it made
// of that message both use them, so a subscriber reads the same value
// whichever of the two sent it.

// "" (nothing followed), "wake_tone", "siren_fire", "siren_test",
// "siren_civil_defence", "siren_warning", "siren_all_clear".
std::string followUpName(wire::FiveToneKind kind);
// The follow-up digit of a five-tone line (field K); "" for one it does not know.
std::string followUpNameOfDigit(char digit);
// The line's direction digit: 0 "Fzg->Lst" (towards the control centre),
// 1 "Lst->Fzg".
std::string fmsDirectionName(int wireDirection);
// The line's stage digit: 0 "1", 1 "2".
std::string fmsStageName(int wireStage);
// TKI 1-4: "I" ... "IV".
std::string tkiName(int tki);

} // namespace rufana::network
