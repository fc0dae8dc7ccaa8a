#pragma once

#include <string>

namespace rufana {

// A local date and time as the station writes it into files and headers. The
// station's Clock supplies it; nothing in the core reads the system clock, so
// every file written here is reproducible in tests.
struct LocalDateTime
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    // "dd.mm.yyyy"
    std::string formatDate() const;
    // "hh:mm:ss"
    std::string formatTime() const;
    // "yymmdd", the date part of the day-log file names.
    std::string yymmdd() const;

    bool operator==(const LocalDateTime&) const = default;
};

} // namespace rufana
