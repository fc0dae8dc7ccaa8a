#include "ui/Frminfo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frminfo::Frminfo(Station& station)
    : Form(station, QStringLiteral("frminfo"), QStringLiteral("Info"))
{
    auto* layout = new QVBoxLayout(this);
    auto* title = makeLabel(QStringLiteral("lblTitel"), QStringLiteral("Rufana"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    m_info = makeLabel(QStringLiteral("lblinfo"));
    m_info->setWordWrap(true);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_info);
    layout->addStretch();
    auto* ok = makeButton(QStringLiteral("cmdinfoOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void Frminfo::setInfoText(const QString& text)
{
    m_info->setText(text);
}

} // namespace rufana::ui
