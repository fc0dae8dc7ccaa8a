#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// FMS keypad: sixteen status or command keys, relabelled per direction.
class Frm3 : public Form
{
    Q_OBJECT
public:
    explicit Frm3(Station& station);
};

} // namespace rufana::ui
