#include "ui/Frm4.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm4::Frm4(Station& station) : Form(station, QStringLiteral("frm4"), QStringLiteral("FMS-Status"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
