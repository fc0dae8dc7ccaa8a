#pragma once

#include <QString>

namespace rufana {

// The evaluator's filter window frmFilter.
class FilterView
{
public:
    virtual ~FilterView() = default;
};

} // namespace rufana
