#pragma once

#include <QString>

namespace rufana {

// The main window frm1 as a whole: its pages, the acknowledgement switch lblCMDLQ and the menu.
class MainView
{
public:
    virtual ~MainView() = default;
};

} // namespace rufana
