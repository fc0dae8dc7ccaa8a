/*
 * Builds the fixed "computing" notice: a single label in a short window, with no controls and no
 * handlers.
 */
#include "ui/FrmBer.h"

#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

FrmBer::FrmBer(Station& station)
    : Form(station, windowName(WindowId::frmBer), QStringLiteral("Berechnung"))
{
    auto* layout = new QVBoxLayout(this);
    setMinimumHeight(60);
    resize(464, 60);
    layout->addWidget(makeLabel(names::frmBer::lblBer,
                                QStringLiteral("Sirenen-Doppeltöne werden berechnet ...")));
}

} // namespace rufana::ui
