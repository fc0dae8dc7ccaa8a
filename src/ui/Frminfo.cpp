#include "ui/Frminfo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frminfo::Frminfo(Station& station) : Form(station, QStringLiteral("frminfo"), QStringLiteral("Info"))
{
    auto* layout = new QVBoxLayout(this);
    auto* title = makeLabel(QStringLiteral("lblTitel"), QStringLiteral("Rufana"));
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    auto* info = makeLabel(QStringLiteral("lblinfo"));
    info->setWordWrap(true);
    info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(info);
    layout->addStretch();
    auto* ok = makeButton(QStringLiteral("cmdinfoOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

} // namespace rufana::ui
