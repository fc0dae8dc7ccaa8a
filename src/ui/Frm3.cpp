#include "ui/Frm3.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm3::Frm3(Station& station) : Form(station, QStringLiteral("frm3"), QStringLiteral("FMS"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
