#pragma once

#include "app/views/KeypadView.h"
#include "ui/Form.h"

#include <array>

class QLabel;

namespace rufana::ui {

class KeyLabel;

// FMS keypad: sixteen status or command keys, relabelled per direction.
class Frm3 : public Form, public KeypadView
{
    Q_OBJECT
public:
    explicit Frm3(Station& station);

    void showMirror(const Mirror& mirror) override;
    void showLastKey(const QString& caption) override;
    void labelKeys(const QString& captions) override;
    void setKeyPressed(int key, bool pressed) override;

private:
    // lblSt1, lblSt2, lblSt34, lblSt5678, lblST9, lblST10, lblSt11.
    std::array<QLabel*, 7> m_mirror{};
    std::array<KeyLabel*, 16> m_keys{};
};

} // namespace rufana::ui
