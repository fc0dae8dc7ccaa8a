#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Shown while the siren double tones are computed; its caption names the siren and offset.
class FrmBer : public Form
{
    Q_OBJECT
public:
    explicit FrmBer(Station& station);
};

} // namespace rufana::ui
