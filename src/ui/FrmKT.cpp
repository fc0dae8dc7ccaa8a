#include "ui/FrmKT.h"

#include "app/FmsControl.h"
#include "app/Station.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

FrmKT::FrmKT(Station& station) : Form(station, QStringLiteral("frmKT"), QStringLiteral("FMS-Kurztext"))
{
    FmsControl& fms = station.fms();
    auto* layout = new QVBoxLayout(this);
    auto* text = named<QPlainTextEdit>(this, QStringLiteral("edKText"));
    text->setMinimumSize(320, 100);
    // Counted after every change, as after every key release.
    connect(text, &QPlainTextEdit::textChanged, &fms, &FmsControl::edKText_KeyUp);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zeichen frei:"), this));
    row->addWidget(makeLabel(QStringLiteral("lblZeichen"), QStringLiteral("99")));
    row->addStretch();
    auto* clear = makeButton(QStringLiteral("cmdloeschen"), QStringLiteral("Löschen"));
    connect(clear, &QPushButton::clicked, &fms, &FmsControl::cmdloeschen_Click);
    row->addWidget(clear);
    auto* send = makeButton(QStringLiteral("cmdKTsenden"), QStringLiteral("Senden"));
    send->setEnabled(false);
    connect(send, &QPushButton::pressed, &fms, &FmsControl::cmdKTsenden_MouseDown);
    connect(send, &QPushButton::released, &fms, &FmsControl::cmdKTsenden_MouseUp);
    row->addWidget(send);
    layout->addLayout(row);
}

} // namespace rufana::ui
