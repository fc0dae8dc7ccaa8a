#include "ui/Frmeditor.h"

#include "app/views/WindowFrame.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frmeditor::Frmeditor(Station& station)
    : Form(station, windowName(WindowId::frmeditor), QStringLiteral("Editor"))
{
    new QVBoxLayout(this);
}

} // namespace rufana::ui
