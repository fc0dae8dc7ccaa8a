#pragma once

#include <QString>
#include <QStringList>

namespace rufana {

// The FMS status picker frm4: the sixteen status or instruction texts of the
// current direction in the list lb1, the direction in lblRichtung.
class StatusPickerView
{
public:
    virtual ~StatusPickerView() = default;

    virtual void showEntries(const QStringList& rows) = 0;
    virtual void showDirection(const QString& text) = 0;
};

} // namespace rufana
