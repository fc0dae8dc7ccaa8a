#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// FMS short-text entry.
class FrmKT : public Form
{
    Q_OBJECT
public:
    explicit FrmKT(Station& station);
};

} // namespace rufana::ui
