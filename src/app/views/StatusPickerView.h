#pragma once

#include <QString>

namespace rufana {

// The FMS status picker frm4.
class StatusPickerView
{
public:
    virtual ~StatusPickerView() = default;
};

} // namespace rufana
