#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Editor of the name lists and of ini.dat.
class Frmeditor : public Form
{
    Q_OBJECT
public:
    explicit Frmeditor(Station& station);
};

} // namespace rufana::ui
