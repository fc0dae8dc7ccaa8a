#include "ui/EncoderColour.h"

#include <QWidget>

namespace rufana::ui {

void EncoderColour::set(QWidget* widget, int rgb)
{
    widget->setProperty("backColor", rgb);
    // An empty sheet is the system's colour.
    widget->setStyleSheet(
        rgb == kButtonFace
            ? QString()
            : QStringLiteral("background-color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')));
}

} // namespace rufana::ui
