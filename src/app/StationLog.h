#pragma once

#include "settings/DateTime.h"

#include <QString>

namespace rufana {

class Clock;
class StationPaths;

// The station's own entries in today's day log (start, end, notices of the
// start-up), stamped with the station clock's date and time.
class StationLog
{
public:
    StationLog(const StationPaths& paths, Clock& clock) : m_paths(paths), m_clock(clock) {}

    LocalDateTime now() const;
    // "dd.mm.yyyy hh:mm:ss", as the entries begin.
    QString dateTimeText() const;
    // Appends one line to today's day log.
    void append(const QString& line) const;

private:
    const StationPaths& m_paths;
    Clock& m_clock;
};

} // namespace rufana
