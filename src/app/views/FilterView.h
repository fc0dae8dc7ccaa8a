#pragma once

#include <QString>

namespace rufana {

// The evaluator's filter window frmFilter: the pattern lines of "Filter.txt"
// in edFilter and the filter mode on its lblFilter. The check box chkFilter
// reports its state with each click; the save key cmd5 reports press and
// release.
class FilterView
{
public:
    virtual ~FilterView() = default;

    // edFilter; lines separated by "\n".
    virtual void showPatterns(const QString& text) = 0;
    virtual QString patterns() const = 0;
    // lblFilter: the filter mode's text, green while the filter is on.
    virtual void showFilterMode(const QString& text, bool on) = 0;
};

} // namespace rufana
