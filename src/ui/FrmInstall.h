#pragma once

#include "app/views/InstallView.h"
#include "ui/Form.h"

namespace rufana::ui {

// Small waiting window shown while the decoder service is installed and
// started; its caption grows dots as progress.
class FrmInstall : public Form, public InstallView
{
    Q_OBJECT
public:
    explicit FrmInstall(Station& station);
};

} // namespace rufana::ui
