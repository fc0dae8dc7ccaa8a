#include "ui/Frm6.h"

#include "app/Evaluator.h"
#include "app/Station.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

// Captions of the switch labels of ini.dat line 35, positions 1 to 8.
constexpr std::array<const char*, 9> kSwitchCaptions = {"",  "1-Ton",  "5-Ton",  "FMS", "F",
                                                        "L", "St.F/F", "St.F/L", "Ping"};
constexpr std::array<const char*, 9> kSwitchTips = {
    "",
    "Einzeltonrufe anzeigen",
    "Fünftonrufe anzeigen",
    "FMS-Telegramme anzeigen",
    "FMS-Telegramme mit Richtung F (zum Fahrzeug) anzeigen",
    "FMS-Telegramme mit Richtung L (zur Leitstelle) anzeigen",
    "Status F mit Richtung F anzeigen",
    "Status F mit Richtung L anzeigen",
    "Ton ping.wav bei jeder Alarmzeile"};

QListView* makeList(QWidget* parent, const QString& name, QStringListModel* model)
{
    auto* list = named<QListView>(parent, name);
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    list->setFont(mono);
    // The newest entry is selected and in view, whether the list grew by
    // one line or was refilled from a log.
    auto selectLast = [list] {
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
        list->scrollToBottom();
    };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, selectLast);
    QObject::connect(model, &QAbstractItemModel::modelReset, list, selectLast);
    return list;
}

} // namespace

Frm6::Frm6(Station& station) : Form(station, QStringLiteral("frm6"), QString())
{
    Evaluator& evaluator = station.evaluator();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(2);
    auto addTab = [&](const QString& name) {
        auto* tab = makeKeyLabel(name, QString());
        tab->setMinimumWidth(52);
        tabs->addWidget(tab);
    };
    addTab(QStringLiteral("lblAnzAlle"));
    for (int i = 1; i <= 6; ++i)
        addTab(QStringLiteral("lblAnz%1").arg(i));
    tabs->addStretch();
    auto* view =
        makeButton(QStringLiteral("cmdAnsehenDrucken"), QStringLiteral("Ansehen / Drucken"));
    view->setToolTip(QStringLiteral("Alarmprotokolle ansehen und drucken"));
    connect(view, &QPushButton::clicked, &evaluator, &Evaluator::cmdAnsehenDrucken_Click);
    tabs->addWidget(view);
    layout->addLayout(tabs);

    // One list at a time: the evaluator shows the chosen tab's list and
    // hides the others.
    layout->addWidget(makeList(this, QStringLiteral("lbRX"), station.lbRX()), 1);
    for (int i = 1; i <= 6; ++i) {
        QListView* list = makeList(this, QStringLiteral("lbAnz%1").arg(i), evaluator.list(i));
        list->hide();
        layout->addWidget(list, 1);
    }

    auto* status = new QHBoxLayout;
    status->setSpacing(2);
    for (int position = 1; position <= 8; ++position) {
        QLabel* label = makeKeyLabel(QLatin1String(Evaluator::kSwitchLabels[position]),
                                     QLatin1String(kSwitchCaptions[position]));
        label->setToolTip(QString::fromUtf8(kSwitchTips[position]));
        // The window is narrow (8275 twips on newer systems): the labels
        // keep their text whole and the stretch gives way.
        label->setMinimumWidth(label->sizeHint().width());
        status->addWidget(label);
    }
    QLabel* filter = makeKeyLabel(QStringLiteral("lblFilter"), QStringLiteral("Filter inv."));
    filter->setMinimumWidth(filter->sizeHint().width());
    filter->setText(QStringLiteral("Filter AUS"));
    filter->setToolTip(QStringLiteral("Filter ein/aus; rechte Maustaste: Filterliste"));
    status->addWidget(filter);
    status->addSpacing(6);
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
    QLabel* interval = makeLabel(QStringLiteral("lbl39"));
    interval->setToolTip(QStringLiteral("Abfrageintervall der UGA (ms)"));
    status->addWidget(interval);
    layout->addLayout(status);

    resize(640, 190);
}

QLabel* Frm6::makeKeyLabel(const QString& name, const QString& text)
{
    QLabel* label = makeLabel(name, text);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Raised);
    label->setMargin(2);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return label;
}

bool Frm6::eventFilter(QObject* watched, QEvent* event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return Form::eventFilter(watched, event);
    const auto button = static_cast<QMouseEvent*>(event)->button();
    Evaluator& evaluator = station().evaluator();
    const QString name = watched->objectName();

    if (name == QLatin1String("lblFilter")) {
        if (press && (button == Qt::LeftButton || button == Qt::RightButton))
            evaluator.lblFilter_MouseDown(button == Qt::RightButton);
        return true;
    }
    if (button != Qt::LeftButton)
        return Form::eventFilter(watched, event);
    if (name == QLatin1String("lblAnzAlle")) {
        if (press)
            evaluator.lblAnz_MouseDown(0);
        else
            evaluator.lblAnzAlle_MouseUp();
        return true;
    }
    if (name.startsWith(QLatin1String("lblAnz"))) {
        if (press)
            evaluator.lblAnz_MouseDown(name.mid(6).toInt());
        return true;
    }
    for (int position = 1; position <= 8; ++position) {
        if (name == QLatin1String(Evaluator::kSwitchLabels[position])) {
            // A click: the switch changes when the button comes up.
            if (release)
                evaluator.switchLabel_Click(position);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

} // namespace rufana::ui
