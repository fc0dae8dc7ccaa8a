/*
 * Builds the FMS status picker: a direction label above a read-only list whose model comes from
 * the station. showEntries replaces the model's rows, which the list view then shows. A click on a
 * row passes its row number to FmsControl.
 */
#include "ui/Frm4.h"

#include "app/FmsControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

namespace rufana::ui {

Frm4::Frm4(Station& station)
    : Form(station, windowName(WindowId::frm4), QStringLiteral(" Richtung Leitstelle"))
{
    auto* layout = new QVBoxLayout(this);
    m_lblRichtung = makeLabel(names::frm4::lblRichtung);
    layout->addWidget(m_lblRichtung);
    auto* list = named<QListView>(this, names::frm4::lb1);
    m_rows = station.fmsPicker();
    list->setModel(m_rows);
    // With no edit triggers, a click only picks a row and never opens an editor on it.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A pick sends at once, on the release of the mouse button.
    FmsControl& fms = station.fms();
    connect(list, &QListView::clicked, &fms,
            [&fms](const QModelIndex& index) { fms.lb1_MouseUp(index.row()); });
    layout->addWidget(list);
}

void Frm4::showEntries(const QStringList& rows)
{
    m_rows->setStringList(rows);
}

void Frm4::showDirection(const QString& text)
{
    m_lblRichtung->setText(text);
}

} // namespace rufana::ui
