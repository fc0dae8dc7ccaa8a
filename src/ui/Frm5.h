#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Circuit diagram of the radio interface.
class Frm5 : public Form
{
    Q_OBJECT
public:
    explicit Frm5(Station& station);
};

} // namespace rufana::ui
