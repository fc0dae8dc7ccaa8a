#pragma once

class QWidget;

namespace rufana::ui {

// Colours of the labels that serve as keys and indicators, given as
// 0xRRGGBB (kButtonFace: the palette's button colour). The value is kept in
// a dynamic property ("backColor", "foreColor", as the station's windows
// have always exposed it), where tests and the operating-mode line read it
// back, and painted through the style sheet.
struct KeyColour
{
    static constexpr int kButtonFace = -1;
    // The pressed or switched-on state: red 0, green 255, blue 128.
    static constexpr int kSpringGreen = 0x00FF80;

    // The background; the button face clears the style sheet.
    static void setBack(QWidget* widget, int rgb);
    // The text colour; the button face clears the style sheet.
    static void setText(QWidget* widget, int rgb);
    // Spring green while on, the button face while off.
    static void setOn(QWidget* widget, bool on)
    {
        setBack(widget, on ? kSpringGreen : kButtonFace);
    }
};

} // namespace rufana::ui
