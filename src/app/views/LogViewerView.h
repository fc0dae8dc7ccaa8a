#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace rufana {

// The alarm-log viewer FRM7: the date entry edDatum, the calendar mv1, the
// radio-circle list cbFunkkreis, the log text edAwText with its reading
// count lbl22, and the print key cmdAUDrucken.
class LogViewerView
{
public:
    virtual ~LogViewerView() = default;

    // cbFunkkreis: entry 1..6 the radio circles in the order of the tabs,
    // entry 7 all of them.
    virtual void setCircleNames(const QStringList& names) = 0;
    // The entry chosen in cbFunkkreis, 1..7; 0 when none is.
    virtual int chosenCircle() const = 0;
    // Text in cbFunkkreis's field without choosing an entry.
    virtual void showCircleText(const QString& text) = 0;

    virtual QString dateEntry() const = 0;
    virtual void showDateEntry(const QString& text) = 0;
    virtual void showCalendarDay(const QDate& day) = 0;
    // lbl22: how many lines were read, or the progress while reading.
    virtual void showReadCount(const QString& text) = 0;
    // edAwText; lines end with "\n".
    virtual void showLog(const QString& text) = 0;
    virtual void setPrintEnabled(bool on) = 0;
};

} // namespace rufana
