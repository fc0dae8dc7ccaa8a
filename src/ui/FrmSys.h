#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// System choice after a first start: the window-size adaptation type.
class FrmSys : public Form
{
    Q_OBJECT
public:
    explicit FrmSys(Station& station);
};

} // namespace rufana::ui
