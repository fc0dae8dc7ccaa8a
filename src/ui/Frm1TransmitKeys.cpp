// The main window's keys that show a transmission running (TransmitKeysView).
#include "ui/Frm1.h"
#include "ui/KeyColour.h"
#include "ui/KeyLabel.h"

#include <QPushButton>

namespace rufana::ui {

namespace {

// A key label's face: spring green while pressed, the button face otherwise,
// readable as every coloured label of the station keeps it.
void showKeyPressed(KeyLabel* key, bool pressed)
{
    key->setPressed(pressed);
    KeyColour::setOn(key, pressed);
}

} // namespace

void Frm1::setSendKeyPressed(bool pressed)
{
    showKeyPressed(m_lblTXEIN, pressed);
}

bool Frm1::isSendKeyPressed() const
{
    return m_lblTXEIN->isPressed();
}

void Frm1::setFmsKeyPressed(bool pressed)
{
    showKeyPressed(m_lblFMS, pressed);
}

void Frm1::setToneCallKeyDown(int n, bool down)
{
    if (n == 1 || n == 2)
        m_toneCallKeys[static_cast<std::size_t>(n - 1)]->setDown(down);
}

} // namespace rufana::ui
