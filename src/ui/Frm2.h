#pragma once

#include "app/views/ToneParameterView.h"
#include "ui/Form.h"

namespace rufana::ui {

// Tone parameters of the five-tone encoder (tone set, offset, duration, wait).
class Frm2 : public Form, public ToneParameterView
{
    Q_OBJECT
public:
    explicit Frm2(Station& station);
};

} // namespace rufana::ui
