// The main window's keys that show a transmission running (TransmitKeysView).
#include "ui/Frm1.h"
#include "ui/KeyLabel.h"

#include <QPushButton>

namespace rufana::ui {

namespace {

constexpr int kSpringGreen = 0x00FF80; // red 0, green 255, blue 128
constexpr int kButtonFace = -1;

// A key label's face: spring green while pressed, the button face otherwise.
// The colour stays readable as the property "backColor" (0xRRGGBB, -1 for
// the button face), as every coloured label of the station keeps it.
void showKeyPressed(KeyLabel* key, bool pressed)
{
    if (!key)
        return;
    const int rgb = pressed ? kSpringGreen : kButtonFace;
    key->setPressed(pressed);
    key->setProperty("backColor", rgb);
    key->setStyleSheet(
        pressed ? QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0'))
                : QString());
}

} // namespace

void Frm1::bindTransmitKeys()
{
    m_lblTXEIN = findChild<KeyLabel*>(QStringLiteral("lblTXEIN"));
    m_lblFMS = findChild<KeyLabel*>(QStringLiteral("lblFMS"));
    m_cmdToneCall[0] = findChild<QPushButton*>(QStringLiteral("cmd1"));
    m_cmdToneCall[1] = findChild<QPushButton*>(QStringLiteral("cmd2"));
}

void Frm1::setSendKeyPressed(bool pressed)
{
    showKeyPressed(m_lblTXEIN, pressed);
}

bool Frm1::isSendKeyPressed() const
{
    return m_lblTXEIN && m_lblTXEIN->isPressed();
}

void Frm1::setFmsKeyPressed(bool pressed)
{
    showKeyPressed(m_lblFMS, pressed);
}

void Frm1::setToneCallKeyDown(int n, bool down)
{
    if (n >= 1 && n <= 2 && m_cmdToneCall[n - 1])
        m_cmdToneCall[n - 1]->setDown(down);
}

} // namespace rufana::ui
