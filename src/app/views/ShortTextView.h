#pragma once

#include <QString>

namespace rufana {

// The FMS short-text window frmKT.
class ShortTextView
{
public:
    virtual ~ShortTextView() = default;
};

} // namespace rufana
