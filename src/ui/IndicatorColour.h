#pragma once

class QWidget;

namespace rufana::ui {

// Colours the handlers give labels as 0xRRGGBB (-1: the palette's button
// colour). The value is kept in a dynamic property for readers ("backColor",
// "foreColor", as the station's windows have always exposed it) and painted
// through the style sheet.
void setBackColour(QWidget* widget, int rgb);
void setTextColour(QWidget* widget, int rgb);

} // namespace rufana::ui
