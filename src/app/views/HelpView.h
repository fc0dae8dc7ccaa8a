#pragma once

#include <QString>

namespace rufana {

// The help window: the station's manual, opened at one of its sections.
class HelpView
{
public:
    virtual ~HelpView() = default;
    // Shows the window in front with the section of this heading at the
    // top; an unknown heading shows the manual from its beginning.
    virtual void showSection(const QString& heading) = 0;
};

} // namespace rufana
