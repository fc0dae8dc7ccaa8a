#include "ui/FrmFilter.h"

#include <QVBoxLayout>

namespace rufana::ui {

FrmFilter::FrmFilter(Station& station) : Form(station, QStringLiteral("frmFilter"), QStringLiteral("Filter"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
