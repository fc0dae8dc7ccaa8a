#pragma once

#include <QString>

namespace rufana {

// The decoder-service client window frmaw.
class ServiceWindowView
{
public:
    virtual ~ServiceWindowView() = default;
};

} // namespace rufana
