#pragma once

#include "app/views/InstallView.h"
#include "ui/Form.h"

class QLabel;

namespace rufana::ui {

// Small waiting window shown while the decoder service is installed and
// started; its caption grows dots as progress.
class FrmInstall : public Form, public InstallView
{
    Q_OBJECT
public:
    explicit FrmInstall(Station& station);

    void setMessage(const QString& text) override;

private:
    QLabel* m_lblInst;
};

} // namespace rufana::ui
