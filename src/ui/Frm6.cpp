#include "ui/Frm6.h"

#include "app/Station.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace rufana::ui {

Frm6::Frm6(Station& station) : Form(station, QStringLiteral("frm6"), QString())
{
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(2);
    auto addTab = [&](const QString& name) {
        auto* tab = makeLabel(name);
        tab->setFrameShape(QFrame::Panel);
        tab->setFrameShadow(QFrame::Raised);
        tab->setMargin(3);
        tabs->addWidget(tab);
    };
    addTab(QStringLiteral("lblAnzAlle"));
    for (int i = 1; i <= 6; ++i)
        addTab(QStringLiteral("lblAnz%1").arg(i));
    tabs->addStretch();
    layout->addLayout(tabs);

    auto* list = named<QListView>(this, QStringLiteral("lbRX"));
    list->setModel(station.lbRX());
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    list->setFont(mono);
    layout->addWidget(list, 1);
    // Keep the newest entry in view, as the list is appended to.
    connect(station.lbRX(), &QAbstractItemModel::rowsInserted, list, [list] {
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
        list->scrollToBottom();
    });

    auto* status = new QHBoxLayout;
    auto addIndicator = [&](const QString& name, const QString& text) {
        auto* l = makeLabel(name, text);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMargin(2);
        l->setAutoFillBackground(true);
        status->addWidget(l);
    };
    addIndicator(QStringLiteral("lblsoundAW"), QStringLiteral("Soundkarte"));
    addIndicator(QStringLiteral("lblAWUGA"), QStringLiteral("UGA"));
    status->addStretch();
    status->addWidget(new QLabel(QStringLiteral("Abfrage (ms):"), this));
    status->addWidget(makeLabel(QStringLiteral("lbl39")));
    layout->addLayout(status);
}

} // namespace rufana::ui
