/*
 * Stamps and writes the station's day-log entries: now turns the clock's QDateTime into a
 * LocalDateTime, dateTimeText formats it, and append picks today's log by its yymmdd date and
 * writes the line in code page 1252.
 */
#include "app/StationLog.h"

#include "app/Text1252.h"
#include "evaluation/AlarmLog.h"
#include "platform/Clock.h"
#include "settings/StationPaths.h"

#include <QDateTime>

namespace rufana {

LocalDateTime StationLog::now() const
{
    const QDateTime t = m_clock.now();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

QString StationLog::dateTimeText() const
{
    const LocalDateTime t = now();
    return QString::fromStdString(t.formatDate() + " " + t.formatTime());
}

void StationLog::append(const QString& line) const
{
    evaluation::AppendLogLine(m_paths.resolve(evaluation::DayLogName(now().yymmdd())),
                              toCp1252(line));
}

} // namespace rufana
