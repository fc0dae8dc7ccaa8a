/*
 * Sorts received protocol lines by their leading code, testing the prefixes in a fixed order.
 */
#include "wire/Codes.h"

namespace rufana::wire {

LineKind classifyLine(std::string_view line)
{
    if (line.starts_with(kOk))
        return LineKind::Ok;
    if (line.starts_with(kRefused))
        return LineKind::Refused;
    if (line.starts_with(kInfo))
        return LineKind::Info;
    if (line.starts_with(kFiveTone))
        return LineKind::FiveTone;
    if (line.starts_with(kFms))
        return LineKind::Fms;
    // A POCSAG line needs the colon as its fourth character: "320:..." is Pocsag, while "3201" or
    // a bare "320" fall through to Other.
    if (line.starts_with(kPocsag) && line.substr(kPocsag.size()).starts_with(':'))
        return LineKind::Pocsag;
    return LineKind::Other;
}

} // namespace rufana::wire
