/*
 * Implements KeyColour's setters: the value goes to the widget's dynamic property, then into a
 * one-rule style sheet.
 */
#include "ui/KeyColour.h"

#include <QWidget>

namespace rufana::ui {

namespace {

QString hex(int rgb)
{
    // Six digits keep leading zeros: kSpringGreen, 0x00FF80, gives "#00ff80".
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0'));
}

} // namespace

void KeyColour::setBack(QWidget* widget, int rgb)
{
    widget->setProperty("backColor", rgb);
    // An empty sheet is the system's colour.
    widget->setStyleSheet(
        rgb == kButtonFace ? QString() : QStringLiteral("background-color: %1;").arg(hex(rgb)));
}

void KeyColour::setText(QWidget* widget, int rgb)
{
    widget->setProperty("foreColor", rgb);
    // Replacing the sheet drops a background set by setBack, though backColor still holds it.
    widget->setStyleSheet(rgb == kButtonFace ? QString()
                                             : QStringLiteral("color: %1;").arg(hex(rgb)));
}

} // namespace rufana::ui
