#pragma once

#include <QStringListModel>

namespace rufana {

// The station's on-screen lists show the latest lines only; the day logs
// keep every line and the viewer reads them. Without a limit a flood of
// messages would grow the lists, the window's memory and the cost of every
// insert for as long as the station runs. The oldest lines go a batch at a
// time, so trimming costs nothing per line.
inline constexpr int kListCapacity = 5000;
inline constexpr int kListTrim = 500;

inline void appendCapped(QStringListModel& model, const QString& row)
{
    if (model.rowCount() >= kListCapacity)
        model.removeRows(0, kListTrim);
    const int at = model.rowCount();
    model.insertRows(at, 1);
    model.setData(model.index(at), row);
}

} // namespace rufana
