#pragma once

#include <QString>

namespace rufana {

// The alarm-log viewer FRM7.
class LogViewerView
{
public:
    virtual ~LogViewerView() = default;
};

} // namespace rufana
