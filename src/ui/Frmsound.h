#pragma once

#include "app/views/SoundSettingsView.h"
#include "ui/Form.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace rufana::ui {

// Sound and COM settings: operating mode, port, line rate, sound output,
// screen and evaluator switches with the two evaluator indicators. The
// handlers are SoundSettings'; the window shows what they give it.
class Frmsound : public Form, public SoundSettingsView
{
    Q_OBJECT
public:
    explicit Frmsound(Station& station);

    void showMode(int mode) override;
    void showLineRate(bool fastLine) override;
    void setScreenSwitch(bool on) override;
    void setEvaluatorSwitch(bool on) override;
    void showFrames(bool port, bool lineRate, bool sound) override;
    void showPorts(const QStringList& choices, const QString& current,
                   const QString& deviceNote) override;
    void showSoundDevices(const QList<SoundOutput::Device>& devices,
                          const QString& currentId) override;
    void setIndicator(ModeIndicator which, int rgb) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void commitPortText();

    std::array<QRadioButton*, 4> m_modes{};
    QRadioButton* m_slow = nullptr;
    QRadioButton* m_fast = nullptr;
    QCheckBox* m_monitor = nullptr;
    QCheckBox* m_evaluator = nullptr;
    QGroupBox* m_portFrame = nullptr;
    QGroupBox* m_rateFrame = nullptr;
    QGroupBox* m_soundFrame = nullptr;
    QComboBox* m_port = nullptr;
    QLabel* m_portDevice = nullptr;
    QComboBox* m_sound = nullptr;
    QLabel* m_soundIndicator = nullptr;
    QLabel* m_boxIndicator = nullptr;
};

} // namespace rufana::ui
