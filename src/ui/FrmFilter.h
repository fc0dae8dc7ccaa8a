#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Filter list editor of the evaluator.
class FrmFilter : public Form
{
    Q_OBJECT
public:
    explicit FrmFilter(Station& station);
};

} // namespace rufana::ui
