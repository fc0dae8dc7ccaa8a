#pragma once

#include "app/views/SystemChoiceView.h"
#include "ui/Form.h"

namespace rufana::ui {

// System choice after a first start: the window-size adaptation type.
class FrmSys : public Form, public SystemChoiceView
{
    Q_OBJECT
public:
    explicit FrmSys(Station& station);
};

} // namespace rufana::ui
