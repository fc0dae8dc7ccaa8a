#pragma once

#include "app/views/ShortTextView.h"
#include "ui/Form.h"

namespace rufana::ui {

// FMS short-text entry.
class FrmKT : public Form, public ShortTextView
{
    Q_OBJECT
public:
    explicit FrmKT(Station& station);
};

} // namespace rufana::ui
