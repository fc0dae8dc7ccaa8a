#include "ui/FrmBer.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

FrmBer::FrmBer(Station& station)
    : Form(station, QStringLiteral("frmBer"), QStringLiteral("Berechnung"))
{
    auto* layout = new QVBoxLayout(this);
    setMinimumHeight(60);
    resize(464, 60);
    layout->addWidget(makeLabel(QStringLiteral("lblBer"),
                                QStringLiteral("Sirenen-Doppeltöne werden berechnet ...")));
}

} // namespace rufana::ui
