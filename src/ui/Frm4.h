#pragma once

#include "app/views/StatusPickerView.h"
#include "ui/Form.h"

namespace rufana::ui {

// FMS status picker: the status or instruction texts of the current direction.
class Frm4 : public Form, public StatusPickerView
{
    Q_OBJECT
public:
    explicit Frm4(Station& station);
};

} // namespace rufana::ui
