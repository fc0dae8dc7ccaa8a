#pragma once

#include <QString>

namespace rufana {

// The window-size type choice frm_sys of the first start.
class SystemChoiceView
{
public:
    virtual ~SystemChoiceView() = default;

    // What the operator is asked to do before confirming with OK.
    virtual void setInstruction(const QString& text) = 0;
    // Selects the option of the given type (1..3) as if it were clicked.
    virtual void preselect(int systemType) = 0;
};

} // namespace rufana
