#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Evaluator window: tabs per channel, the list of received calls and the
// operating-mode line as its caption.
class Frm6 : public Form
{
    Q_OBJECT
public:
    explicit Frm6(Station& station);
};

} // namespace rufana::ui
