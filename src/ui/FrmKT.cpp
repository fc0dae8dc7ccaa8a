#include "ui/FrmKT.h"

#include <QVBoxLayout>

namespace rufana::ui {

FrmKT::FrmKT(Station& station) : Form(station, QStringLiteral("frmKT"), QStringLiteral("FMS-Kurztext"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
