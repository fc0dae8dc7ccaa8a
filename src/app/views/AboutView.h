#pragma once

#include <QString>

namespace rufana {

// The about window frminfo.
class AboutView
{
public:
    virtual ~AboutView() = default;
};

} // namespace rufana
