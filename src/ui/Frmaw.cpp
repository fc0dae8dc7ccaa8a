/*
 * Builds the decoder-service client window and binds it to ServiceControl: connection fields and
 * switches in a framed grid, the connect, disconnect and save keys, the status and hint lines, the
 * raw line, the session list lbA1 with its model from ServiceControl, the command entry and the
 * interval with its up/down control. ServiceControl shows and reads all settings as one Fields
 * value through showFields and fields, and drives status, keys, interval and window state through
 * the other setters. The title-bar close is handed to ServiceControl instead of closing the
 * window.
 */
#include "ui/Frmaw.h"

#include "app/ServiceControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/FollowLastRow.h"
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
    : Form(station, windowName(WindowId::frmaw), QStringLiteral("Telnet-Client"))
{
    ServiceControl& handlers = station.service();
    auto* layout = new QVBoxLayout(this);

    auto* connection =
        makeFrame(names::frmaw::frVerbindung, QStringLiteral("Verbindung zu MONITORD"));
    auto* grid = new QGridLayout(connection);
    // Each call puts the caption at column and the field at column + 1, so the two pairs per row
    // fill grid columns 0 to 3; the switch rows span those four columns.
    auto addField = [&](int row, int column, const QString& name, const QString& caption) {
        QLineEdit* edit = makeEdit(name);
        grid->addWidget(new QLabel(caption, connection), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    m_address = addField(0, 0, names::frmaw::edIP, QStringLiteral("Server (IP):"));
    m_port = addField(0, 2, names::frmaw::edPort, QStringLiteral("Port:"));
    m_port->setMaximumWidth(70);
    m_user = addField(1, 0, names::frmaw::edUser, QStringLiteral("Benutzer:"));
    m_password = addField(1, 2, names::frmaw::edPasswort, QStringLiteral("Passwort:"));
    // Only the display is masked; fields returns the password as plain text.
    m_password->setEchoMode(QLineEdit::Password);
    // Column 1, holding the server and user fields, takes the spare width.
    grid->setColumnStretch(1, 1);

    auto* flags = new QHBoxLayout;
    m_autoStart = makeCheck(names::frmaw::chkStart, QStringLiteral("autom. Start"));
    m_minimise = makeCheck(names::frmaw::chkMinmiert, QStringLiteral("minimiert"));
    m_save = makeCheck(names::frmaw::chkSave, QStringLiteral("speichern"));
    // These three switches have no handlers; their state reaches ServiceControl only through
    // fields.
    for (QCheckBox* flag : {m_autoStart, m_minimise, m_save})
        flags->addWidget(flag);
    flags->addStretch();
    grid->addLayout(flags, 2, 0, 1, 4);

    auto* channels = new QHBoxLayout;
    channels->addWidget(new QLabel(QStringLiteral("Auswerten:"), connection));
    m_zvei = makeCheck(names::frmaw::chkZVEI, QStringLiteral("ZVEI"));
    m_fms = makeCheck(names::frmaw::chkFMS, QStringLiteral("FMS"));
    m_pocsag = makeCheck(names::frmaw::chkPocsag, QStringLiteral("POCSAG"));
    // clicked is not emitted by setChecked, so showFields does not trigger these handlers.
    connect(m_zvei, &QCheckBox::clicked, &handlers, &ServiceControl::chkZVEI_Click);
    connect(m_fms, &QCheckBox::clicked, &handlers, &ServiceControl::chkFMS_Click);
    connect(m_pocsag, &QCheckBox::clicked, &handlers, &ServiceControl::chkPocsag_Click);
    for (QCheckBox* channel : {m_zvei, m_fms, m_pocsag})
        channels->addWidget(channel);
    channels->addStretch();
    grid->addLayout(channels, 3, 0, 1, 4);
    layout->addWidget(connection);

    auto* buttons = new QHBoxLayout;
    m_connect = makeButton(names::frmaw::cmdConnect, QStringLiteral("Verbinden"));
    m_disconnect = makeButton(names::frmaw::cmddisconnect, QStringLiteral("Trennen"));
    QPushButton* save = makeButton(names::frmaw::cmdTelnetSpeichern, QStringLiteral("Speichern"));
    // Disconnect stays off until setConnectButtons(true).
    m_disconnect->setEnabled(false);
    connect(m_connect, &QPushButton::clicked, &handlers, &ServiceControl::cmdConnect_Click);
    connect(m_disconnect, &QPushButton::clicked, &handlers, &ServiceControl::cmddisconnect_Click);
    connect(save, &QPushButton::clicked, &handlers, &ServiceControl::cmdTelnetSpeichern_Click);
    buttons->addWidget(m_connect);
    buttons->addWidget(m_disconnect);
    buttons->addStretch();
    buttons->addWidget(save);
    layout->addLayout(buttons);

    m_status = makeLabel(names::frmaw::lblInfo);
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setMargin(2);
    layout->addWidget(m_status);
    m_hint = makeLabel(names::frmaw::lblHinweis);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);

    m_raw = makeEdit(names::frmaw::edRX);
    m_raw->setReadOnly(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_raw->setFont(mono);
    layout->addWidget(m_raw);

    auto* list = named<QListView>(this, names::frmaw::lbA1);
    // The view shows the model's rows as they change and does not take ownership of it.
    list->setModel(handlers.lbA1());
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFont(mono);
    list->setMinimumHeight(120);
    layout->addWidget(list, 1);
    // The last entry is selected and in view, as the list grows.
    followLastRow(list);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Befehl:"), this));
    m_command = makeEdit(names::frmaw::edEingabe);
    // The text as it stands is passed on; the field is not cleared here but through clearCommand.
    connect(m_command, &QLineEdit::returnPressed, &handlers,
            [&handlers, this] { handlers.edEingabe_Enter(m_command->text()); });
    bottom->addWidget(m_command, 1);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Abfrage (ms):"), this));
    m_interval = makeLabel(names::frmaw::lblSK);
    m_interval->setFrameShape(QFrame::Panel);
    m_interval->setFrameShadow(QFrame::Sunken);
    m_interval->setMinimumWidth(40);
    m_interval->setAlignment(Qt::AlignCenter);
    bottom->addWidget(m_interval);
    auto* updown = new UpDown(names::frmaw::udn1, this);
    // Up and down reach udn1_Click as +1 and -1; the shown value changes only through
    // showInterval.
    connect(updown, &UpDown::upClick, &handlers, [&handlers] { handlers.udn1_Click(+1); });
    connect(updown, &UpDown::downClick, &handlers, [&handlers] { handlers.udn1_Click(-1); });
    bottom->addWidget(updown);
    layout->addLayout(bottom);

    resize(480, 420);
}

void Frmaw::showFields(const Fields& f)
{
    m_address->setText(f.address);
    m_port->setText(f.port);
    m_user->setText(f.user);
    m_password->setText(f.password);
    m_autoStart->setChecked(f.autoStart);
    m_minimise->setChecked(f.minimise);
    m_save->setChecked(f.save);
    m_zvei->setChecked(f.zvei);
    m_fms->setChecked(f.fms);
    m_pocsag->setChecked(f.pocsag);
}

ServiceWindowView::Fields Frmaw::fields() const
{
    Fields f;
    f.address = m_address->text();
    f.port = m_port->text();
    f.user = m_user->text();
    f.password = m_password->text();
    f.autoStart = m_autoStart->isChecked();
    f.minimise = m_minimise->isChecked();
    f.save = m_save->isChecked();
    f.zvei = m_zvei->isChecked();
    f.fms = m_fms->isChecked();
    f.pocsag = m_pocsag->isChecked();
    return f;
}

void Frmaw::setStatus(const QString& text)
{
    m_status->setText(text);
}

void Frmaw::setHint(const QString& text)
{
    // The hint goes both to the status line's tooltip and to the hint label.
    m_status->setToolTip(text);
    m_hint->setText(text);
}

void Frmaw::showRaw(const QString& line)
{
    // Only the latest raw line is kept; each call replaces the last.
    m_raw->setText(line);
}

void Frmaw::setConnectButtons(bool connected)
{
    // Exactly one of the two keys is usable at any time.
    m_connect->setEnabled(!connected);
    m_disconnect->setEnabled(connected);
}

void Frmaw::clearCommand()
{
    m_command->clear();
}

void Frmaw::showInterval(int ms)
{
    m_interval->setText(QString::number(ms));
}

void Frmaw::minimise()
{
    // showMinimized would also show a hidden window; for a hidden one only the state is set, so it
    // appears minimised once it is shown.
    if (isVisible())
        showMinimized();
    else
        setWindowState(windowState() | Qt::WindowMinimized);
}

void Frmaw::restore()
{
    // showNormal also shows a hidden window and clears a minimised or maximised state.
    showNormal();
}

void Frmaw::closeEvent(QCloseEvent* event)
{
    // Ignored and hidden by the controller rather than accepted: an accepted
    // close of the last visible window would end the event loop.
    event->ignore();
    // What happens to the window from here is decided by frmaw_Close.
    station().service().frmaw_Close();
}

} // namespace rufana::ui
