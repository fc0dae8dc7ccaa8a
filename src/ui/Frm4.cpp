#include "ui/Frm4.h"

#include "app/FmsControl.h"
#include "app/Station.h"

#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace rufana::ui {

Frm4::Frm4(Station& station)
    : Form(station, QStringLiteral("frm4"), QStringLiteral(" Richtung Leitstelle"))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel(QStringLiteral("lblRichtung")));
    auto* list = named<QListView>(this, QStringLiteral("lb1"));
    list->setModel(station.fmsPicker());
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A pick sends at once, on the release of the mouse button.
    connect(list, &QListView::clicked, &station.fms(),
            [&station](const QModelIndex& index) { station.fms().lb1_MouseUp(index.row()); });
    layout->addWidget(list);
}

} // namespace rufana::ui
