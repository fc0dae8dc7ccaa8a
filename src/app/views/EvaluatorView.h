#pragma once

#include <QString>

namespace rufana {

// The evaluator window frm6: tabs, lists, switch labels, indicators.
class EvaluatorView
{
public:
    virtual ~EvaluatorView() = default;
};

} // namespace rufana
