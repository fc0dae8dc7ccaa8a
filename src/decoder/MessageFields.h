#pragma once

#include "decoder/Reports.h"
#include "network/Payloads.h"

namespace rufana::decoder {

// A decoded message's fields as the alarm network carries them, readable
// without the decoder-service line format (network/Payloads.h):
//
//   five-tone  code: the five digits; follow_up: "" (nothing followed),
//              "wake_tone", "siren_fire", "siren_test", "siren_civil_defence",
//              "siren_warning" or "siren_all_clear"
//   FMS        identifier: eight capital hex digits; status: one hex digit
//              0-F; direction: "Fzg->Lst" (towards the control centre) or
//              "Lst->Fzg"; tki: "I" to "IV"; stage: "1" or "2"; text: the
//              short text (UTF-8), "" without one
//   POCSAG     ric: seven digits, as in the line; function 0-3 (A-D); text
//              (UTF-8), "" for a tone-only call
network::KindFields networkFields(const DecodedMessage& message);

} // namespace rufana::decoder
