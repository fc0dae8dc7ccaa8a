#pragma once

#include <QString>

namespace rufana {

// The window-size type choice frm_sys of the first start.
class SystemChoiceView
{
public:
    virtual ~SystemChoiceView() = default;
};

} // namespace rufana
