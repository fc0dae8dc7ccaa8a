#include "ui/Frm1.h"

#include "app/FiveToneEncoder.h"
#include "app/MainWindowControl.h"
#include "app/Station.h"
#include "settings/Cp1252.h"
#include "ui/Form.h"
#include "ui/KeyLabel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

QFont codeFont(const QWidget* w)
{
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

} // namespace

Frm1::Frm1(Station& station) : QMainWindow(nullptr), m_station(station)
{
    setObjectName(QStringLiteral("frm1"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(buildFiveTonePanel(central), 1);
    layout->addWidget(buildSendColumn(central));
    layout->addWidget(buildFmsPanel(central));
}

QWidget* Frm1::buildFiveTonePanel(QWidget* parent)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    auto* fr1 = named<QGroupBox>(parent, QStringLiteral("fr1"));
    auto* grid = new QGridLayout(fr1);
    grid->setVerticalSpacing(2);

    // Code: two free characters, then three digits with their steppers.
    auto* code = new QHBoxLayout;
    auto* ed5Lk = named<QLineEdit>(fr1, QStringLiteral("ed5Lk"));
    ed5Lk->setMaxLength(2);
    ed5Lk->setFont(codeFont(this));
    ed5Lk->setFixedWidth(44);
    ed5Lk->setAlignment(Qt::AlignCenter);
    connect(ed5Lk, &QLineEdit::textEdited, &encoder, &FiveToneEncoder::ed5Lk_Changed);
    code->addWidget(ed5Lk);
    for (int position = 3; position <= 5; ++position) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* up = named<QToolButton>(fr1, QStringLiteral("cmd5%1u").arg(position));
        up->setArrowType(Qt::UpArrow);
        up->setFixedSize(28, 12);
        auto* edit = named<QLineEdit>(fr1, QStringLiteral("ed5%1").arg(position));
        edit->setMaxLength(1);
        edit->setFont(codeFont(this));
        edit->setFixedWidth(28);
        edit->setAlignment(Qt::AlignCenter);
        edit->installEventFilter(this);
        auto* down = named<QToolButton>(fr1, QStringLiteral("cmd5%1d").arg(position));
        down->setArrowType(Qt::DownArrow);
        down->setFixedSize(28, 12);
        connect(up, &QToolButton::pressed, &encoder, [&encoder, position] {
            encoder.stepDigit(position, +1);
        });
        connect(down, &QToolButton::pressed, &encoder, [&encoder, position] {
            encoder.stepDigit(position, -1);
        });
        column->addWidget(up);
        column->addWidget(edit);
        column->addWidget(down);
        code->addLayout(column);
    }
    code->addStretch();
    grid->addLayout(code, 0, 0);

    auto* edtext = named<QLineEdit>(fr1, QStringLiteral("edtext"));
    // Stored in an 11-character field of ini.dat.
    edtext->setMaxLength(11);
    edtext->setPlaceholderText(QStringLiteral("Bezeichnung"));
    connect(edtext, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_station.settings().edtext = utf8ToCp1252(text.toStdString());
    });
    grid->addWidget(edtext, 1, 0);

    auto* types = new QGridLayout;
    types->setVerticalSpacing(0);
    const QString captions[] = {QStringLiteral("o. Weckton"), QStringLiteral("mit Weckton"),
                                QStringLiteral("Sirenenal. Probe"),
                                QStringLiteral("Sirenenal. Feuer"),
                                QStringLiteral("Sirenenal. KatS")};
    for (int option = 1; option <= 5; ++option) {
        auto* opt = named<QRadioButton>(fr1, QStringLiteral("opt%1").arg(option));
        opt->setText(captions[option - 1]);
        connect(opt, &QRadioButton::clicked, &encoder,
                [&encoder, option] { encoder.opt_Click(option); });
        types->addWidget(opt, (option - 1) % 3, (option - 1) / 3);
    }
    auto* lbl9 = named<KeyLabel>(fr1, QStringLiteral("lbl9"));
    lbl9->setMinimumWidth(110);
    connect(lbl9, &KeyLabel::mouseDown, &encoder, &FiveToneEncoder::lbl9_MouseDown);
    connect(lbl9, &KeyLabel::mouseUp, &encoder, &FiveToneEncoder::lbl9_MouseUp);
    types->addWidget(lbl9, 2, 1);
    grid->addLayout(types, 0, 1, 2, 1);

    auto* calls = new QHBoxLayout;
    for (int n = 1; n <= 2; ++n) {
        auto* cmd = named<QPushButton>(fr1, QStringLiteral("cmd%1").arg(n));
        cmd->setMouseTracking(true);
        cmd->installEventFilter(this);
        connect(cmd, &QPushButton::pressed, &encoder, [&encoder, n] { encoder.cmdToneCall_MouseDown(n); });
        connect(cmd, &QPushButton::released, &encoder, [&encoder, n] { encoder.cmdToneCall_MouseUp(n); });
        calls->addWidget(cmd);
    }
    grid->addLayout(calls, 2, 0, 1, 2);
    return fr1;
}

QWidget* Frm1::buildSendColumn(QWidget* parent)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* send = named<KeyLabel>(column, QStringLiteral("lblTXEIN"));
    send->setText(QStringLiteral("Senden"));
    QFont f = send->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    send->setFont(f);
    send->setMinimumSize(96, 64);
    connect(send, &KeyLabel::mouseDown, &encoder, &FiveToneEncoder::lblTXEIN_MouseDown);
    connect(send, &KeyLabel::mouseUp, &encoder, &FiveToneEncoder::lblTXEIN_MouseUp);
    layout->addWidget(send);
    auto* chk1 = named<QCheckBox>(column, QStringLiteral("chk1"));
    chk1->setText(QStringLiteral("Rep."));
    chk1->setToolTip(QStringLiteral("Fünfton-Ruf wiederholen"));
    connect(chk1, &QCheckBox::clicked, &encoder, &FiveToneEncoder::chk1_Click);
    layout->addWidget(chk1);
    auto* lblCMDLQ = named<QLabel>(column, QStringLiteral("lblCMDLQ"));
    lblCMDLQ->setVisible(false);
    layout->addWidget(lblCMDLQ);
    layout->addStretch();
    return column;
}

QWidget* Frm1::buildFmsPanel(QWidget* parent)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    auto* fms = named<QGroupBox>(parent, QStringLiteral("frFMS"));
    fms->setTitle(QStringLiteral("FMS"));
    auto* layout = new QVBoxLayout(fms);
    auto* chk3 = named<QCheckBox>(fms, QStringLiteral("chk3"));
    chk3->setText(QStringLiteral("Baustufe 2"));
    auto* chk4 = named<QCheckBox>(fms, QStringLiteral("chk4"));
    chk4->setText(QStringLiteral("Ziffernfeld"));
    auto* chk2 = named<QCheckBox>(fms, QStringLiteral("chk2"));
    chk2->setText(QStringLiteral("Rep."));
    chk2->setToolTip(QStringLiteral("FMS-Telegramm wiederholen"));
    connect(chk2, &QCheckBox::clicked, &encoder, &FiveToneEncoder::chk2_Click);
    layout->addWidget(chk3);
    layout->addWidget(chk4);
    layout->addWidget(chk2);
    layout->addStretch();
    return fms;
}

bool Frm1::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    if (event->type() == QEvent::KeyPress && name.startsWith(QLatin1String("ed5")) &&
        name.size() == 4) {
        // The digit fields take digits and Enter only; every other key
        // leaves them unchanged. Navigation keys still move the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (key->text().isEmpty() && !enter)
            return false;
        m_station.fiveTone().edDigit_KeyPress(name.right(1).toInt(), key->text(), enter);
        return true;
    }
    if (event->type() == QEvent::MouseMove && (name == QLatin1String("cmd1") || name == QLatin1String("cmd2")))
        m_station.fiveTone().cmdToneCall_MouseMove(name.right(1).toInt());
    return QMainWindow::eventFilter(watched, event);
}

bool Frm1::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "busy") {
        if (property("busy").toBool())
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    }
    return QMainWindow::event(event);
}

void Frm1::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    m_station.mainWindow().frm1_Moved();
}

void Frm1::closeEvent(QCloseEvent* event)
{
    // The station decides whether the program ends; the window itself stays.
    event->ignore();
    m_station.frm1_Close();
}

} // namespace rufana::ui
