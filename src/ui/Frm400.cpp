#include "ui/Frm400.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm400::Frm400(Station& station)
    : Form(station, QStringLiteral("frm400"), QStringLiteral("Sirenenauslöser"))
{
    new QVBoxLayout(this);
}

} // namespace rufana::ui
