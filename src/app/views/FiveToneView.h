#pragma once

#include <QString>

namespace rufana {

// The five-tone panel fr1 of the main window: code fields, call types, tone-call keys, lbl9 and edtext.
class FiveToneView
{
public:
    virtual ~FiveToneView() = default;
};

} // namespace rufana
