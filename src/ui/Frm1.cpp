#include "ui/Frm1.h"

#include "app/Station.h"
#include "settings/Cp1252.h"
#include "ui/Form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frm1::Frm1(Station& station) : QMainWindow(nullptr), m_station(station)
{
    setObjectName(QStringLiteral("frm1"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);

    auto* fr1 = named<QGroupBox>(central, QStringLiteral("fr1"));
    auto* grid = new QGridLayout(fr1);
    auto* edtext = named<QLineEdit>(fr1, QStringLiteral("edtext"));
    // The text is stored in an 11-character field of ini.dat.
    edtext->setMaxLength(11);
    connect(edtext, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_station.settings().edtext = utf8ToCp1252(text.toStdString());
    });
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), fr1), 0, 0);
    grid->addWidget(edtext, 0, 1);
    auto* cmd1 = named<QPushButton>(fr1, QStringLiteral("cmd1"));
    auto* cmd2 = named<QPushButton>(fr1, QStringLiteral("cmd2"));
    grid->addWidget(cmd1, 1, 0, 1, 2);
    grid->addWidget(cmd2, 2, 0, 1, 2);
    layout->addWidget(fr1);

    auto* fms = named<QGroupBox>(central, QStringLiteral("frFMS"));
    fms->setTitle(QStringLiteral("FMS"));
    auto* fmsLayout = new QVBoxLayout(fms);
    auto* chk3 = named<QCheckBox>(fms, QStringLiteral("chk3"));
    chk3->setText(QStringLiteral("Baustufe 2"));
    auto* chk4 = named<QCheckBox>(fms, QStringLiteral("chk4"));
    chk4->setText(QStringLiteral("Ziffernfeld"));
    fmsLayout->addWidget(chk3);
    fmsLayout->addWidget(chk4);
    layout->addWidget(fms);

    auto* lblCMDLQ = named<QLabel>(central, QStringLiteral("lblCMDLQ"));
    lblCMDLQ->setVisible(false);
    layout->addWidget(lblCMDLQ);
    layout->addStretch();
}

void Frm1::closeEvent(QCloseEvent* event)
{
    // The station decides whether the program ends; the window itself stays.
    event->ignore();
    m_station.frm1_Close();
}

} // namespace rufana::ui
