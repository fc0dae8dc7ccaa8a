#pragma once

#include <QString>

namespace rufana {

// The FMS keypad frm3 with its mirror of the identifier fields.
class KeypadView
{
public:
    virtual ~KeypadView() = default;
};

} // namespace rufana
