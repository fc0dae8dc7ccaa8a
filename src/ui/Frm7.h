#pragma once

#include "app/views/LogViewerView.h"
#include "ui/Form.h"

namespace rufana::ui {

// Alarm log viewer: a day's log by date, calendar and radio circle, shown
// as text and printable.
class Frm7 : public Form, public LogViewerView
{
    Q_OBJECT
public:
    explicit Frm7(Station& station);
};

} // namespace rufana::ui
