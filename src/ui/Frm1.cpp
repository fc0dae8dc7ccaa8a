/*
 * Builds the encoder's main window: the five-tone panel and its send column on top, the FMS row
 * beneath them, the workshop frame beside both, and a menu bar attached from the station's
 * main-window control. Every control takes its objectName from names::frm1. Its signals go
 * straight to FiveToneEncoder or FmsControl handlers, with digit positions, option numbers, key
 * numbers and step directions passed as arguments. Pointers to the controls are kept in members
 * for later use. A dynamic "busy" property switches the wait cursor, and moving or closing the
 * window is reported to the station instead of being handled here.
 */
#include "ui/Frm1.h"

#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/MainWindowControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/Form.h"
#include "ui/KeyLabel.h"
#include "ui/MenuBar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

// Derives the code font from the widget's current font: 1.3 times its size, bold, with a
// typewriter hint so the digits line up; an 8-point base gives 10.4 points.
QFont codeFont(const QWidget* w)
{
    QFont f = w->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    f.setBold(true);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

} // namespace

Frm1::Frm1(Station& station) : QMainWindow(nullptr), m_station(station)
{
    // The window's own name comes from WindowId; names::frm1 holds only the controls' names.
    setObjectName(windowName(WindowId::frm1));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // A compact panel: the stored window heights were drawn for small
    // system fonts.
    QFont compact = font();
    // Caps the font at 8 points without enlarging it: a 9-point system font becomes 8, a 7-point
    // one stays 7. It must precede the panel builders, since codeFont and the send keys scale the
    // inherited font.
    compact.setPointSizeF(std::min(compact.pointSizeF(), 8.0));
    setFont(compact);
    // Applies to every QPushButton below the central widget, such as the tone-call keys, Richtung
    // and Kurztext.
    central->setStyleSheet(QStringLiteral("QPushButton { padding: 2px 4px; }"));
    // The encoders on the left, the workshop frame fr6 beside them.
    auto* pages = new QHBoxLayout(central);
    pages->setContentsMargins(2, 2, 2, 2);
    pages->setSpacing(4);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    // Stretch 1 gives the five-tone panel the row's spare width; the send column keeps its size
    // hint.
    top->addWidget(buildFiveTonePanel(central), 1);
    top->addWidget(buildSendColumn(central));
    layout->addLayout(top);
    m_fmsPanel = buildFmsPanel(central);
    layout->addWidget(m_fmsPanel);
    // Stretch 1 lets the encoder column take whatever width the workshop frame leaves.
    pages->addLayout(layout, 1);
    pages->addWidget(buildWorkshopFrame(central));
    // The menu is filled from the station's main-window control; the object attach returns is kept
    // in m_menuBar.
    m_menuBar = MenuBar::attach(menuBar(), station.mainWindow());
}

QWidget* Frm1::buildFiveTonePanel(QWidget* parent)
{
    // The encoder is the context object of every connection below, so each is dropped when the
    // encoder is destroyed and its lambdas stop running.
    FiveToneEncoder& encoder = m_station.fiveTone();
    auto* fr1 = named<QGroupBox>(parent, names::frm1::fr1);
    m_fr1 = fr1;
    auto* grid = new QGridLayout(fr1);
    grid->setContentsMargins(4, 0, 4, 2);
    grid->setVerticalSpacing(2);

    // Code: two free characters, then three digits with their steppers.
    auto* code = new QHBoxLayout;
    auto* ed5Lk = named<QLineEdit>(fr1, names::frm1::ed5Lk);
    // Two characters: the free part of the code ahead of the three stepped digits.
    ed5Lk->setMaxLength(2);
    ed5Lk->setFont(codeFont(this));
    ed5Lk->setFixedWidth(36);
    ed5Lk->setAlignment(Qt::AlignCenter);
    // textEdited fires only on the operator's typing, not on setText, so the encoder can write the
    // field back without ed5Lk_Changed being called again.
    connect(ed5Lk, &QLineEdit::textEdited, &encoder, &FiveToneEncoder::ed5Lk_Changed);
    m_ed5Lk = ed5Lk;
    code->addWidget(ed5Lk);
    // position runs over the digits' own numbers 3 to 5, and the array slot is position - 3, so
    // ed53 is m_ed5Digits[0] and ed55 is m_ed5Digits[2].
    for (int position = 3; position <= 5; ++position) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* up = named<QToolButton>(fr1, names::frm1::fiveToneDigitUp(position));
        up->setArrowType(Qt::UpArrow);
        // As wide as the digit field and 10 high, so arrow, field and arrow stack with zero
        // spacing.
        up->setFixedSize(26, 10);
        auto* edit = named<QLineEdit>(fr1, names::frm1::fiveToneDigitEdit(position));
        edit->setMaxLength(1);
        edit->setFont(codeFont(this));
        edit->setFixedWidth(26);
        edit->setAlignment(Qt::AlignCenter);
        m_ed5Digits[static_cast<std::size_t>(position - 3)] = edit;
        auto* down = named<QToolButton>(fr1, names::frm1::fiveToneDigitDown(position));
        down->setArrowType(Qt::DownArrow);
        down->setFixedSize(26, 10);
        // Stepping happens on button-down; position is captured by value, so each arrow steps only
        // its own digit.
        connect(up, &QToolButton::pressed, &encoder,
                [&encoder, position] { encoder.stepDigit(position, +1); });
        connect(down, &QToolButton::pressed, &encoder,
                [&encoder, position] { encoder.stepDigit(position, -1); });
        column->addWidget(up);
        column->addWidget(edit);
        column->addWidget(down);
        code->addLayout(column);
    }
    // Keeps the code fields packed to the left when the frame is wider.
    code->addStretch();
    grid->addLayout(code, 0, 0);

    auto* edtext = named<QLineEdit>(fr1, names::frm1::edtext);
    // Stored in an 11-character field of ini.dat.
    edtext->setMaxLength(11);
    edtext->setPlaceholderText(QStringLiteral("Bezeichnung"));
    connect(edtext, &QLineEdit::textEdited, &encoder, &FiveToneEncoder::edtext_Changed);
    edtext->setFixedWidth(118);
    m_edtext = edtext;

    auto* types = new QGridLayout;
    types->setVerticalSpacing(0);
    // Captions in the order of callTypeOption 1 to 5, read at index option - 1.
    const QString captions[] = {QStringLiteral("o. Weckton"), QStringLiteral("mit Weckton"),
                                QStringLiteral("Sirenenal. Probe"),
                                QStringLiteral("Sirenenal. Feuer"),
                                QStringLiteral("Sirenenal. KatS")};
    for (int option = 1; option <= 5; ++option) {
        auto* opt = named<QRadioButton>(fr1, names::frm1::callTypeOption(option));
        opt->setText(captions[option - 1]);
        connect(opt, &QRadioButton::clicked, &encoder,
                [&encoder, option] { encoder.opt_Click(option); });
        m_opt[static_cast<std::size_t>(option - 1)] = opt;
        // Row (option - 1) % 3, column (option - 1) / 3: options 1 to 3 fill column 0, and 4 and 5
        // go to rows 0 and 1 of column 1, leaving row 2 of column 1 for lbl9.
        types->addWidget(opt, (option - 1) % 3, (option - 1) / 3);
    }
    // A KeyLabel, whose mouseDown and mouseUp go to separate encoder handlers.
    auto* lbl9 = named<KeyLabel>(fr1, names::frm1::lbl9);
    lbl9->setMinimumWidth(110);
    connect(lbl9, &KeyLabel::mouseDown, &encoder, &FiveToneEncoder::lbl9_MouseDown);
    connect(lbl9, &KeyLabel::mouseUp, &encoder, &FiveToneEncoder::lbl9_MouseUp);
    m_lbl9 = lbl9;
    types->addWidget(lbl9, 2, 1);
    // The options span rows 0 and 1 of column 1, so edtext fits under the code at row 1, column 0.
    grid->addLayout(types, 0, 1, 2, 1);
    grid->addWidget(edtext, 1, 0);

    auto* calls = new QHBoxLayout;
    for (int n = 1; n <= 2; ++n) {
        auto* cmd = named<QPushButton>(fr1, names::frm1::toneCallKey(n));
        cmd->setMouseTracking(true);
        // Press and release go to separate handlers with the key number n (1 or 2), so the tone
        // lasts only while the key is held.
        connect(cmd, &QPushButton::pressed, &encoder,
                [&encoder, n] { encoder.cmdToneCall_MouseDown(n); });
        connect(cmd, &QPushButton::released, &encoder,
                [&encoder, n] { encoder.cmdToneCall_MouseUp(n); });
        m_toneCallKeys[static_cast<std::size_t>(n - 1)] = cmd;
        calls->addWidget(cmd);
    }
    grid->addLayout(calls, 2, 0, 1, 2);
    // Has to follow the loop: it is handed m_toneCallKeys, which is complete only now.
    watchFiveToneInput(m_toneCallKeys);
    return fr1;
}

QWidget* Frm1::buildSendColumn(QWidget* parent)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* send = named<KeyLabel>(column, names::frm1::lblTXEIN);
    send->setText(QStringLiteral("Senden"));
    // Same 1.3 factor and bold as the code fields, applied to the inherited compact font.
    QFont f = send->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    send->setFont(f);
    send->setMinimumSize(72, 48);
    connect(send, &KeyLabel::mouseDown, &encoder, &FiveToneEncoder::lblTXEIN_MouseDown);
    connect(send, &KeyLabel::mouseUp, &encoder, &FiveToneEncoder::lblTXEIN_MouseUp);
    m_lblTXEIN = send;
    layout->addWidget(send);
    auto* chk1 = named<QCheckBox>(column, names::frm1::chk1);
    chk1->setText(QStringLiteral("Rep."));
    chk1->setToolTip(QStringLiteral("Fünfton-Ruf wiederholen"));
    // clicked, not toggled: setChecked from code does not emit it, so only the operator's click
    // reaches chk1_Click.
    connect(chk1, &QCheckBox::clicked, &encoder, &FiveToneEncoder::chk1_Click);
    m_chk1 = chk1;
    layout->addWidget(chk1);
    layout->addWidget(buildAcknowledgementSwitch(column));
    layout->addStretch();
    return column;
}

QWidget* Frm1::buildFmsPanel(QWidget* parent)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    // The FMS fields, direction, send key and short text go to FmsControl, while chk2 below is
    // wired to the five-tone encoder.
    FmsControl& fms = m_station.fms();
    // A titled frame would cost a line of height the window does not have;
    // the row names itself.
    auto* frame = named<QFrame>(parent, names::frm1::frFMS);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("FMS"), frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    row->addWidget(title);
    row->addSpacing(4);

    // BOS, Land, Ort (2), Fahrzeug (4), Status, Richtung, TKI; steppers for
    // the vehicle digits (cmd15..cmd22) and the status (cmd23/cmd24).
    static const char* const kTips[] = {"BOS",      "Land",     "Ort",
                                        "Ort",      "Fahrzeug", "Fahrzeug",
                                        "Fahrzeug", "Fahrzeug", "Status / Befehl",
                                        "Richtung", "TKI"};
    // i is both the FmsField value and the kTips slot; the field number is i + 3, so i = 0 is ed3
    // (BOS) and i = 10 is ed13 (TKI).
    for (std::size_t i = 0; i < m_fmsFields.size(); ++i) {
        const auto field = static_cast<FmsField>(i);
        // The fields are named ed3..ed13 in their order.
        const int number = static_cast<int>(i) + 3;
        // Relies on FmsField listing Vehicle1 to Status in sequence; these are ed7 to ed11, the
        // only fields with arrows.
        const bool stepped = field >= FmsField::Vehicle1 && field <= FmsField::Status;
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* edit = named<QLineEdit>(frame, names::frm1::fmsFieldEdit(number));
        edit->setFixedWidth(field == FmsField::Tki ? 28 : 18);
        edit->setAlignment(Qt::AlignCenter);
        edit->setToolTip(QString::fromUtf8(kTips[i]));
        // Not typed by the operator; the direction changes through cmdRichtung.
        if (field == FmsField::Direction || field == FmsField::Tki)
            edit->setReadOnly(true);
        m_fmsFields[i] = edit;
        if (stepped) {
            // fmsFieldUp maps 7 to 11 onto odd numbers: status field 11 gives 15 + 2 * (11 - 7) =
            // cmd23, and its down arrow is cmd24.
            auto* up = named<QToolButton>(frame, names::frm1::fmsFieldUp(number));
            up->setArrowType(Qt::UpArrow);
            up->setFixedSize(18, 9);
            connect(up, &QToolButton::pressed, &fms, [&fms, field] { fms.stepField(field, +1); });
            column->addWidget(up);
        } else {
            // 9 pixels, the arrows' height, above and below each unstepped field, so all edits
            // stay on one line.
            column->addSpacing(9);
        }
        column->addWidget(edit);
        if (stepped) {
            auto* down = named<QToolButton>(frame, names::frm1::fmsFieldDown(number));
            down->setArrowType(Qt::DownArrow);
            down->setFixedSize(18, 9);
            connect(down, &QToolButton::pressed, &fms, [&fms, field] { fms.stepField(field, -1); });
            column->addWidget(down);
        } else {
            column->addSpacing(9);
        }
        row->addLayout(column);
    }
    // Pop-up fields for the whole vehicle number (ed14) and place (ed15).
    for (FmsPopup popup : {FmsPopup::Vehicle, FmsPopup::Place}) {
        // Both pop-ups start hidden after ed13, stored in m_fmsPopups at their FmsPopup value.
        const bool vehicle = popup == FmsPopup::Vehicle;
        auto* edit = named<QLineEdit>(frame, vehicle ? names::frm1::ed14 : names::frm1::ed15);
        edit->setFixedWidth(vehicle ? 44 : 30);
        edit->setVisible(false);
        m_fmsPopups[static_cast<std::size_t>(popup)] = edit;
        row->addWidget(edit);
    }
    row->addSpacing(6);
    auto* richtung = named<QPushButton>(frame, names::frm1::cmdRichtung);
    richtung->setText(QStringLiteral("Richtung"));
    connect(richtung, &QPushButton::clicked, &fms, &FmsControl::cmdRichtung_Click);
    row->addWidget(richtung);
    auto* send = named<KeyLabel>(frame, names::frm1::lblFMS);
    send->setText(QStringLiteral("FMS"));
    send->setMinimumSize(48, 22);
    QFont f = send->font();
    f.setBold(true);
    send->setFont(f);
    // As with Senden, press and release reach separate FmsControl handlers.
    connect(send, &KeyLabel::mouseDown, &fms, &FmsControl::lblFMS_MouseDown);
    connect(send, &KeyLabel::mouseUp, &fms, &FmsControl::lblFMS_MouseUp);
    m_lblFMS = send;
    // The FMS key gets a column of its own so that chk2 can be placed under it further down.
    auto* sendColumn = new QVBoxLayout;
    sendColumn->setSpacing(0);
    sendColumn->addWidget(send);
    row->addLayout(sendColumn);
    auto* kt = named<QPushButton>(frame, names::frm1::cmdKT);
    kt->setText(QStringLiteral("Kurztext"));
    connect(kt, &QPushButton::clicked, &fms, &FmsControl::cmdKT_Click);
    m_cmdKT = kt;
    row->addWidget(kt);

    auto* boxes = new QGridLayout;
    boxes->setSpacing(0);
    auto* chk3 = named<QCheckBox>(frame, names::frm1::chk3);
    chk3->setText(QStringLiteral("Stufe 2"));
    chk3->setToolTip(QStringLiteral("Baustufe 2"));
    connect(chk3, &QCheckBox::clicked, &fms, &FmsControl::chk3_Click);
    m_chk3 = chk3;
    auto* chk4 = named<QCheckBox>(frame, names::frm1::chk4);
    chk4->setText(QStringLiteral("Ziffernfeld"));
    connect(chk4, &QCheckBox::clicked, &fms, &FmsControl::chk4_Click);
    m_chk4 = chk4;
    auto* chk2 = named<QCheckBox>(frame, names::frm1::chk2);
    chk2->setText(QStringLiteral("Rep."));
    chk2->setToolTip(QStringLiteral("FMS-Telegramm wiederholen"));
    // chk2 repeats the FMS telegram but goes to FiveToneEncoder::chk2_Click, not to FmsControl.
    connect(chk2, &QCheckBox::clicked, &encoder, &FiveToneEncoder::chk2_Click);
    m_chk2 = chk2;
    // chk3 and chk4 stack in one grid column; chk2 went under the send key instead.
    boxes->addWidget(chk3, 0, 0);
    boxes->addWidget(chk4, 1, 0);
    sendColumn->addWidget(chk2);
    row->addLayout(boxes);
    row->addStretch();
    // Called last, when every field and pop-up is stored in m_fmsFields and m_fmsPopups.
    watchFmsInput();
    return frame;
}

bool Frm1::eventFilter(QObject* watched, QEvent* event)
{
    // workshopEvent looks first; if it takes the event, filtering stops here, otherwise the base
    // filter decides.
    if (workshopEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool Frm1::event(QEvent* event)
{
    // Reacts only to changes of the dynamic property busy: true sets the wait cursor, while false
    // or a removed property, which reads as false, unsets it; the event still reaches
    // QMainWindow::event.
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
    // Each move, including ones made by code, is reported to the main-window control.
    m_station.mainWindow().frm1_Moved();
}

void Frm1::closeEvent(QCloseEvent* event)
{
    // The station decides whether the program ends; the window itself stays.
    event->ignore();
    // Because the event was ignored first, the window stays open whatever frm1_Close does not do
    // itself.
    m_station.frm1_Close();
}

} // namespace rufana::ui
