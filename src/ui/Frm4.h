#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// FMS status picker: the status or instruction texts of the current direction.
class Frm4 : public Form
{
    Q_OBJECT
public:
    explicit Frm4(Station& station);
};

} // namespace rufana::ui
