#pragma once

#include "settings/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace rufana::evaluation {

// "RA-RX.dat": the record of the last own transmission, replaced after each
// one so that another program can see what was sent. One line in the form
// the box reports received calls, with the date and time after the prefix:
//
//   prefix  ddmmyy hhmmss  payload
//   "$1RX3" "121226083015" "60000"        five-tone ("t": command chars 6-10)
//   "$1RX5"                "D86600313" .. FMS ("m": command chars 5-14)
//   "$1RX2"                "1"            tone call ("e": command char 5)
//
// Commands of other kinds leave no record (nothing returned).
inline constexpr std::string_view kTransmitRecordPath = "RA-RX.dat";

std::optional<std::string> TransmitRecordLine(std::string_view txCommand,
                                              const LocalDateTime& when);

} // namespace rufana::evaluation
