#pragma once

#include "app/views/FilterView.h"
#include "ui/Form.h"

namespace rufana::ui {

// Filter list editor of the evaluator: the patterns of "Filter.txt" as
// text, the save key and the inverted mode.
class FrmFilter : public Form, public FilterView
{
    Q_OBJECT
public:
    explicit FrmFilter(Station& station);
};

} // namespace rufana::ui
