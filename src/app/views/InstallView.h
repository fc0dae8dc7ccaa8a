#pragma once

#include <QString>

namespace rufana {

// The start-up progress window frmInstall.
class InstallView
{
public:
    virtual ~InstallView() = default;
};

} // namespace rufana
