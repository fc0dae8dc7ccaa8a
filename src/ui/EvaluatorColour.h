#pragma once

class QWidget;

namespace rufana::ui {

// Background colours of the evaluator windows' labels that serve as keys and
// indicators. The value is kept in the dynamic property "backColor"
// (0xRRGGBB, kButtonFace for the system's button colour), where tests and the
// operating-mode line read it back; a style sheet paints it.
inline constexpr int kButtonFace = -1;
// The pressed or switched-on state: red 0, green 255, blue 128.
inline constexpr int kSpringGreen = 0x00FF80;

void setBackColor(QWidget* widget, int rgb);

} // namespace rufana::ui
