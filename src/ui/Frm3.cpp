#include "ui/Frm3.h"

#include "app/FmsControl.h"
#include "app/Station.h"
#include "ui/KeyLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

Frm3::Frm3(Station& station) : Form(station, QStringLiteral("frm3"), QStringLiteral("FMS"))
{
    FmsControl& fms = station.fms();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    resize(240, 188);

    // Mirror of the identifier fields: BOS, Land, Ort, Fahrzeug, the last
    // key, direction and TKI.
    auto* mirror = new QHBoxLayout;
    for (const char* name : {"lblSt1", "lblSt2", "lblSt34", "lblSt5678", "lblST9", "lblST10",
                             "lblSt11"}) {
        auto* l = makeLabel(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(22);
        l->setFixedHeight(20);
        mirror->addWidget(l);
    }
    layout->addLayout(mirror);

    auto* keys = new QGridLayout;
    keys->setSpacing(3);
    static const char kHex[] = "0123456789ABCDEF";
    for (int n = 0; n < 16; ++n) {
        auto* key = named<KeyLabel>(this, QStringLiteral("lblZ%1").arg(QLatin1Char(kHex[n])));
        key->setMinimumSize(36, 24);
        QFont f = key->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        key->setFont(f);
        connect(key, &KeyLabel::mouseDown, &fms, [&fms, n] { fms.lblZ_MouseDown(n); });
        connect(key, &KeyLabel::mouseUp, &fms, [&fms, n] { fms.lblZ_MouseUp(n); });
        keys->addWidget(key, n / 4, n % 4);
    }
    layout->addLayout(keys);
}

} // namespace rufana::ui
