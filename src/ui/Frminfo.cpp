/*
 * Builds the About window as a column: a large bold title, a wrapping, selectable info label and a
 * right-aligned OK button. setInfoText fills the info label with the handlers' text.
 */
#include "ui/Frminfo.h"

#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frminfo::Frminfo(Station& station)
    : Form(station, windowName(WindowId::frminfo), QStringLiteral("Info"))
{
    auto* layout = new QVBoxLayout(this);
    auto* title = makeLabel(names::frminfo::lblTitel, QStringLiteral("Rufana"));
    QFont f = title->font();
    // The title is 1.6 times the label's default size, so a 10 pt default becomes 16 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    m_info = makeLabel(names::frminfo::lblinfo);
    m_info->setWordWrap(true);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_info);
    layout->addStretch();
    auto* ok = makeButton(names::frminfo::cmdinfoOK, QStringLiteral("OK"));
    // OK only hides the window, so it can be shown again as it is.
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void Frminfo::setInfoText(const QString& text)
{
    m_info->setText(text);
}

} // namespace rufana::ui
