/*
 * Builds the one-label waiting window, its font 1.3 times larger and bold, kept above other
 * windows; setMessage is the only way its text changes.
 */
#include "ui/FrmInstall.h"

#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

FrmInstall::FrmInstall(Station& station)
    : Form(station, windowName(WindowId::frmInstall), QStringLiteral("Rufana"))
{
    auto* layout = new QVBoxLayout(this);
    auto* label = m_lblInst = makeLabel(names::frmInstall::lblInst);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    label->setFont(f);
    label->setMinimumWidth(320);
    layout->addWidget(label);
    // Set in the constructor, before the window is shown: changing window flags on a visible
    // window hides it.
    setWindowFlag(Qt::WindowStaysOnTopHint);
}

void FrmInstall::setMessage(const QString& text)
{
    m_lblInst->setText(text);
}

} // namespace rufana::ui
