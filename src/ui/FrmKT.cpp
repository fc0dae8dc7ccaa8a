/*
 * Builds the FMS short-text entry: a text field, the free-character count and the Clear and Send
 * keys, all reporting to FmsControl. FmsControl reads the text through text, writes the count
 * through showFreeCharacters and decides through setSendEnabled when Send may be used.
 */
#include "ui/FrmKT.h"

#include "app/FmsControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

FrmKT::FrmKT(Station& station)
    : Form(station, windowName(WindowId::frmKT), QStringLiteral("FMS-Kurztext"))
{
    FmsControl& fms = station.fms();
    auto* layout = new QVBoxLayout(this);
    m_edKText = named<QPlainTextEdit>(this, names::frmKT::edKText);
    m_edKText->setMinimumSize(320, 100);
    // Counted after every change, as after every key release.
    connect(m_edKText, &QPlainTextEdit::textChanged, &fms, &FmsControl::edKText_KeyUp);
    layout->addWidget(m_edKText);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Zeichen frei:"), this));
    // This count stays until FmsControl first calls showFreeCharacters.
    m_lblZeichen = makeLabel(names::frmKT::lblZeichen, QStringLiteral("99"));
    row->addWidget(m_lblZeichen);
    row->addStretch();
    auto* clear = makeButton(names::frmKT::cmdloeschen, QStringLiteral("Löschen"));
    connect(clear, &QPushButton::clicked, &fms, &FmsControl::cmdloeschen_Click);
    row->addWidget(clear);
    m_cmdKTsenden = makeButton(names::frmKT::cmdKTsenden, QStringLiteral("Senden"));
    // Send starts off; only setSendEnabled turns it on.
    m_cmdKTsenden->setEnabled(false);
    // Press and release reach FmsControl as two separate calls.
    connect(m_cmdKTsenden, &QPushButton::pressed, &fms, &FmsControl::cmdKTsenden_MouseDown);
    connect(m_cmdKTsenden, &QPushButton::released, &fms, &FmsControl::cmdKTsenden_MouseUp);
    row->addWidget(m_cmdKTsenden);
    layout->addLayout(row);
}

QString FrmKT::text() const
{
    return m_edKText->toPlainText();
}

void FrmKT::clearText()
{
    // clear emits textChanged, so edKText_KeyUp recounts after every clearing as well.
    m_edKText->clear();
}

void FrmKT::showFreeCharacters(int count)
{
    m_lblZeichen->setText(QString::number(count));
}

void FrmKT::setSendEnabled(bool enabled)
{
    m_cmdKTsenden->setEnabled(enabled);
}

} // namespace rufana::ui
