#pragma once

#include <QString>

namespace rufana {

// The FMS row of the main window: the identifier fields ed3..ed13, their steppers and pop-ups, lblFMS.
class FmsView
{
public:
    virtual ~FmsView() = default;
};

} // namespace rufana
