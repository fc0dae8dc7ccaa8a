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
};

} // namespace rufana
