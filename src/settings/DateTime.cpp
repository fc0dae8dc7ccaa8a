#include "settings/DateTime.h"

#include <cstdio>

namespace rufana {

namespace {

// Two digits for the usual ranges; an out-of-range value is written whole
// rather than cut, so a wrong clock shows up instead of hiding.
std::string twoDigits(int value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

} // namespace

std::string LocalDateTime::formatDate() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", day, month, year);
    return buffer;
}

std::string LocalDateTime::formatTime() const
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hour, minute, second);
    return buffer;
}

std::string LocalDateTime::yymmdd() const
{
    const int yy = ((year % 100) + 100) % 100;
    return twoDigits(yy) + twoDigits(month) + twoDigits(day);
}

} // namespace rufana
