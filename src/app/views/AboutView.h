#pragma once

#include <QString>

namespace rufana {

// The about window frminfo.
class AboutView
{
public:
    virtual ~AboutView() = default;

    // lblinfo: what the station is, its version, system and directory.
    virtual void setInfoText(const QString& text) = 0;
};

} // namespace rufana
