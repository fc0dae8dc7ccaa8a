#include "ui/Frm400.h"

#include "app/views/WindowFrame.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm400::Frm400(Station& station)
    : Form(station, windowName(WindowId::frm400), QStringLiteral("Sirenenauslöser"))
{
    new QVBoxLayout(this);
}

} // namespace rufana::ui
