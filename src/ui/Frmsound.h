#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Sound and COM settings: operating mode, port, baud rate, screen and
// evaluator switches.
class Frmsound : public Form
{
    Q_OBJECT
public:
    explicit Frmsound(Station& station);
};

} // namespace rufana::ui
