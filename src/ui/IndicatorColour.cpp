/*
 * Paints a widget's background or text in a 0xRRGGBB colour through a one-rule style sheet and
 * records the value in a dynamic property; -1 clears the sheet.
 */
#include "ui/IndicatorColour.h"

#include <QWidget>

namespace rufana::ui {

namespace {

constexpr int kButtonFace = -1;

QString hex(int rgb)
{
    // Pads to six hex digits, so 0x00FF80 gives "#00ff80".
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

} // namespace

void setBackColour(QWidget* widget, int rgb)
{
    widget->setProperty("backColor", rgb);
    // An empty sheet is the system's colour.
    widget->setStyleSheet(
        rgb == kButtonFace ? QString() : QStringLiteral("background-color: %1;").arg(hex(rgb)));
}

void setTextColour(QWidget* widget, int rgb)
{
    widget->setProperty("foreColor", rgb);
    // The sheet is replaced, not merged: a text colour drops a background set before.
    widget->setStyleSheet(rgb == kButtonFace ? QString()
                                             : QStringLiteral("color: %1;").arg(hex(rgb)));
}

} // namespace rufana::ui
