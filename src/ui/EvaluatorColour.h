#pragma once

class QWidget;

namespace rufana::ui {

// Background colours of the evaluator windows' labels that serve as keys and
// indicators. The value is kept in the dynamic property "backColor"
// (0xRRGGBB, kButtonFace for the system's button colour), where tests and the
// operating-mode line read it back; a style sheet paints it.
struct EvaluatorColour
{
    static constexpr int kButtonFace = -1;
    // The pressed or switched-on state: red 0, green 255, blue 128.
    static constexpr int kSpringGreen = 0x00FF80;

    static void set(QWidget* widget, int rgb);
    // Spring green while on, the button face while off.
    static void setOn(QWidget* widget, bool on) { set(widget, on ? kSpringGreen : kButtonFace); }
};

} // namespace rufana::ui
