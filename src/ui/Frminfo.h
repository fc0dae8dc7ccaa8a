#pragma once

#include "app/views/AboutView.h"
#include "ui/Form.h"

class QLabel;

namespace rufana::ui {

// About window: product, version and system; also shown during the end phase.
class Frminfo : public Form, public AboutView
{
    Q_OBJECT
public:
    explicit Frminfo(Station& station);

    void setInfoText(const QString& text) override;

private:
    QLabel* m_info = nullptr;
};

} // namespace rufana::ui
