#pragma once

#include <QString>

namespace rufana {

// The start-up progress window frmInstall: a line of text while the decoder
// service is installed and started; its caption grows dots as progress.
class InstallView
{
public:
    virtual ~InstallView() = default;

    virtual void setMessage(const QString& text) = 0;
};

} // namespace rufana
