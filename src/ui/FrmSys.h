#pragma once

#include "app/views/SystemChoiceView.h"
#include "ui/Form.h"

#include <array>

class QLabel;
class QRadioButton;

namespace rufana::ui {

// System choice after a first start: the window-size adaptation type.
class FrmSys : public Form, public SystemChoiceView
{
    Q_OBJECT
public:
    explicit FrmSys(Station& station);

    void setInstruction(const QString& text) override;
    void preselect(int systemType) override;

protected:
    // Closing with the title-bar button confirms the choice as it stands, as
    // "OK" does: the main window, hidden while the choice is pending, must
    // come back.
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_lblSys;
    std::array<QRadioButton*, 3> m_optSys{}; // opt_sys1..opt_sys3
};

} // namespace rufana::ui
