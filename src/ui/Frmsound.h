#pragma once

#include "app/views/SoundSettingsView.h"
#include "ui/Form.h"

class QComboBox;

namespace rufana::ui {

// Sound and COM settings: operating mode, port, line rate, sound output,
// screen and evaluator switches with the two evaluator indicators. The
// handlers are SoundSettings'; this window fills its lists from it.
class Frmsound : public Form, public SoundSettingsView
{
    Q_OBJECT
public:
    explicit Frmsound(Station& station);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refillChoices();
    void commitPortText();

    QComboBox* m_port;
    QComboBox* m_sound;
};

} // namespace rufana::ui
