#pragma once

#include "app/views/KeypadView.h"
#include "ui/Form.h"

namespace rufana::ui {

// FMS keypad: sixteen status or command keys, relabelled per direction.
class Frm3 : public Form, public KeypadView
{
    Q_OBJECT
public:
    explicit Frm3(Station& station);
};

} // namespace rufana::ui
