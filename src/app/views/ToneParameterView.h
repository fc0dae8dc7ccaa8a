#pragma once

#include <QString>

namespace rufana {

// The tone-parameter window frm2.
class ToneParameterView
{
public:
    virtual ~ToneParameterView() = default;
};

} // namespace rufana
