#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Decoder-service client: connection settings, login and raw traffic.
class Frmaw : public Form
{
    Q_OBJECT
public:
    explicit Frmaw(Station& station);
};

} // namespace rufana::ui
