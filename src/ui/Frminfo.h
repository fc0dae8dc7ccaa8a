#pragma once

#include "app/views/AboutView.h"
#include "ui/Form.h"

namespace rufana::ui {

// About window: product, version and system; also shown during the end phase.
class Frminfo : public Form, public AboutView
{
    Q_OBJECT
public:
    explicit Frminfo(Station& station);
};

} // namespace rufana::ui
