#pragma once

#include "evaluation/MessageFormat.h"

#include <string_view>

namespace rufana::evaluation {

// Five-tone message ("300" line, see MessageFormat.h).
//
// The alarm line is "SK" + channel + ": " + code as "12-345" + 17 blanks +
// date + " - " + time, which is also what the final line layout makes of the
// display code "12-345". It goes out once when five-tone output is on and
// the filter lets the code through. A wake-up or siren call adds the line
// " " + its text after it; that line belongs to the alarm, so a call that the
// filter suppresses leaves no stray siren line behind.

// `ExtraText` of a call kind: "1" "mit Weckton", "2" "Sirenenalarm Feuer",
// "3" "Sirenenalarm Probe", "4" "Sirenenalarm ZiVilSchutz", others none.
std::string_view FiveToneExtraText(char callKind);

FormattedMessage FormatFiveTone(std::string_view line, const FormatContext& context);

// A five-tone code of five characters already checked, from whichever
// receiver heard it (service channels 0-5, the box's 6 and 7); edRX is the
// line as it came.
FormattedMessage FormatFiveToneCode(std::string_view code, char callKind, int channel,
                                    std::string_view edRX, const FormatContext& context);

} // namespace rufana::evaluation
