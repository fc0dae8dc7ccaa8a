#include "ui/Frm2.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm2::Frm2(Station& station) : Form(station, QStringLiteral("frm2"), QStringLiteral("Ton-Parameter"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
