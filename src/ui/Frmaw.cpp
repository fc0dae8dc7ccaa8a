#include "ui/Frmaw.h"

#include "app/ServiceControl.h"
#include "app/Station.h"
#include "ui/KeyLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frmaw::Frmaw(Station& station)
    : Form(station, QStringLiteral("frmaw"), QStringLiteral("Telnet-Client"))
{
    ServiceControl& handlers = station.service();
    auto* layout = new QVBoxLayout(this);

    auto* connection =
        makeFrame(QStringLiteral("frVerbindung"), QStringLiteral("Verbindung zu MONITORD"));
    auto* grid = new QGridLayout(connection);
    auto addField = [&](int row, int column, const QString& name, const QString& caption) {
        QLineEdit* edit = makeEdit(name);
        grid->addWidget(new QLabel(caption, connection), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    addField(0, 0, QStringLiteral("edIP"), QStringLiteral("Server (IP):"));
    addField(0, 2, QStringLiteral("edPort"), QStringLiteral("Port:"))->setMaximumWidth(70);
    addField(1, 0, QStringLiteral("edUser"), QStringLiteral("Benutzer:"));
    QLineEdit* password = addField(1, 2, QStringLiteral("edPasswort"), QStringLiteral("Passwort:"));
    password->setEchoMode(QLineEdit::Password);
    grid->setColumnStretch(1, 1);

    auto* flags = new QHBoxLayout;
    flags->addWidget(makeCheck(QStringLiteral("chkStart"), QStringLiteral("autom. Start")));
    flags->addWidget(makeCheck(QStringLiteral("chkMinmiert"), QStringLiteral("minimiert")));
    flags->addWidget(makeCheck(QStringLiteral("chkSave"), QStringLiteral("speichern")));
    flags->addStretch();
    grid->addLayout(flags, 2, 0, 1, 4);

    auto* channels = new QHBoxLayout;
    channels->addWidget(new QLabel(QStringLiteral("Auswerten:"), connection));
    const std::pair<const char*, void (ServiceControl::*)(bool)> kChannels[] = {
        {"chkZVEI", &ServiceControl::chkZVEI_Click},
        {"chkFMS", &ServiceControl::chkFMS_Click},
        {"chkPocsag", &ServiceControl::chkPocsag_Click},
    };
    const char* const kChannelCaptions[] = {"ZVEI", "FMS", "POCSAG"};
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box =
            makeCheck(QLatin1String(kChannels[i].first), QLatin1String(kChannelCaptions[i]));
        connect(box, &QCheckBox::clicked, &handlers, kChannels[i].second);
        channels->addWidget(box);
    }
    channels->addStretch();
    grid->addLayout(channels, 3, 0, 1, 4);
    layout->addWidget(connection);

    auto* buttons = new QHBoxLayout;
    QPushButton* connectButton =
        makeButton(QStringLiteral("cmdConnect"), QStringLiteral("Verbinden"));
    QPushButton* disconnectButton =
        makeButton(QStringLiteral("cmddisconnect"), QStringLiteral("Trennen"));
    QPushButton* save =
        makeButton(QStringLiteral("cmdTelnetSpeichern"), QStringLiteral("Speichern"));
    disconnectButton->setEnabled(false);
    connect(connectButton, &QPushButton::clicked, &handlers, &ServiceControl::cmdConnect_Click);
    connect(disconnectButton, &QPushButton::clicked, &handlers,
            &ServiceControl::cmddisconnect_Click);
    connect(save, &QPushButton::clicked, &handlers, &ServiceControl::cmdTelnetSpeichern_Click);
    buttons->addWidget(connectButton);
    buttons->addWidget(disconnectButton);
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);

    QLabel* info = makeLabel(QStringLiteral("lblInfo"));
    info->setFrameShape(QFrame::Panel);
    info->setFrameShadow(QFrame::Sunken);
    info->setMargin(2);
    layout->addWidget(info);
    QLabel* hint = makeLabel(QStringLiteral("lblHinweis"));
    hint->setWordWrap(true);
    layout->addWidget(hint);

    QLineEdit* raw = makeEdit(QStringLiteral("edRX"));
    raw->setReadOnly(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    raw->setFont(mono);
    layout->addWidget(raw);

    auto* list = named<QListView>(this, QStringLiteral("lbA1"));
    list->setModel(handlers.lbA1());
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFont(mono);
    list->setMinimumHeight(120);
    layout->addWidget(list, 1);
    // The last entry is selected and in view, as the list grows.
    connect(handlers.lbA1(), &QAbstractItemModel::rowsInserted, list, [list] {
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
        list->scrollToBottom();
    });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Befehl:"), this));
    QLineEdit* command = makeEdit(QStringLiteral("edEingabe"));
    connect(command, &QLineEdit::returnPressed, &handlers,
            [&handlers, command] { handlers.edEingabe_Enter(command->text()); });
    bottom->addWidget(command, 1);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Abfrage (ms):"), this));
    QLabel* interval = makeLabel(QStringLiteral("lblSK"));
    interval->setFrameShape(QFrame::Panel);
    interval->setFrameShadow(QFrame::Sunken);
    interval->setMinimumWidth(40);
    interval->setAlignment(Qt::AlignCenter);
    bottom->addWidget(interval);
    auto* updown = new UpDown(QStringLiteral("udn1"), this);
    connect(updown, &UpDown::upClick, &handlers, [&handlers] { handlers.udn1_Click(+1); });
    connect(updown, &UpDown::downClick, &handlers, [&handlers] { handlers.udn1_Click(-1); });
    bottom->addWidget(updown);
    layout->addLayout(bottom);

    resize(480, 420);
}

void Frmaw::minimise()
{
    if (isVisible())
        showMinimized();
    else
        setWindowState(windowState() | Qt::WindowMinimized);
}

void Frmaw::closeEvent(QCloseEvent* event)
{
    event->ignore();
    station().service().frmaw_Close();
}

} // namespace rufana::ui
