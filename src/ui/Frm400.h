#pragma once

#include "ui/Form.h"

namespace rufana::ui {

// Siren-trigger supervision: one row per station of the station list.
class Frm400 : public Form
{
    Q_OBJECT
public:
    explicit Frm400(Station& station);
};

} // namespace rufana::ui
