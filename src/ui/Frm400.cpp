/*
 * Builds the siren-trigger supervision window and shows what SirenSupervision reports. The
 * constructor lays out the test time, the clearing key, the column headings, the information area
 * and the two receiver lines. The station rows come later, when buildRows makes one row of widgets
 * per entry and fills each through showRow. Clicks on a row, the clearing key or a receiver log
 * key go to SirenSupervision with the row or receiver number, and the state cell's colours follow
 * the row's StateLook.
 */
#include "ui/Frm400.h"

#include "app/SirenSupervision.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/KeyColour.h"
#include "ui/KeyLabel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace rufana::ui {

namespace {

// Windows colour numbers (0x00BBGGRR) of the supervision, as 0xRRGGBB.
constexpr int kPendingBack = 0xFFFF80; // 8454143: yellow, a query is out
constexpr int kAlarmText = 0xFF0080;   // 8388863: below the minimum
constexpr int kOkText = 0x00FF00;      // 65280: at or above the minimum
// The alarm background is the station's choice: pale rose, so the
// red-violet "???" stays readable on it.
constexpr int kAlarmBack = 0xFFE0E0;
constexpr int kSquelchClosed = 0xA00000; // 160
constexpr int kSquelchOpen = 0xFF0008;   // 524543
constexpr int kNormal = -1;              // the palette's colours

// Text and background of a cell together: one style sheet holds both, and
// the properties keep the values for readers, as KeyColour does.
void paint(QLabel* label, int fore, int back)
{
    label->setProperty("foreColor", fore);
    label->setProperty("backColor", back);
    QString sheet;
    // kNormal leaves its part out, so a negative value never reaches the hex format. With both
    // colours at kNormal the sheet is empty and the label falls back to its palette.
    if (fore != kNormal)
        sheet += QStringLiteral("color: #%1;").arg(fore, 6, 16, QLatin1Char('0'));
    if (back != kNormal)
        sheet += QStringLiteral("background-color: #%1;").arg(back, 6, 16, QLatin1Char('0'));
    label->setStyleSheet(sheet);
}

void paintState(QLabel* label, evaluation::StateLook look)
{
    // Pending tints only the background, Ok only the text, and Alarm both.
    switch (look) {
    case evaluation::StateLook::Pending:
        paint(label, kNormal, kPendingBack);
        return;
    case evaluation::StateLook::Ok:
        paint(label, kOkText, kNormal);
        return;
    case evaluation::StateLook::Alarm:
        paint(label, kAlarmText, kAlarmBack);
        return;
    case evaluation::StateLook::Normal:
        break;
    }
    // Normal, and any value the switch does not list, clear both colours.
    paint(label, kNormal, kNormal);
}

// Gives a label a sunken panel frame with a small margin, for the value cells of rows and
// receivers. It returns the label so it can wrap a make call.
QLabel* cell(QLabel* label)
{
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMargin(2);
    return label;
}

} // namespace

Frm400::Frm400(Station& station)
    : Form(station, windowName(WindowId::frm400), QStringLiteral("Sirenenauslöser"))
{
    SirenSupervision& supervision = station.supervision();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* top = new QHBoxLayout;
    m_testTime = makeLabel(names::frm400::lblAlarmzeit);
    top->addWidget(m_testTime, 1);
    m_clear = named<KeyLabel>(this, names::frm400::lbl_ANZ_loeschen);
    m_clear->setText(QStringLiteral("Anzeige löschen"));
    m_clear->setFrameShape(QFrame::Panel);
    m_clear->setFrameShadow(QFrame::Raised);
    m_clear->setMargin(2);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setToolTip(QStringLiteral("Zustände aller aktiven Auslöser zurücksetzen"));
    // Both press and release are forwarded, so SirenSupervision sees the whole click.
    connect(m_clear, &KeyLabel::mouseDown, &supervision,
            &SirenSupervision::lbl_ANZ_loeschen_MouseDown);
    connect(m_clear, &KeyLabel::mouseUp, &supervision, &SirenSupervision::lbl_ANZ_loeschen_MouseUp);
    top->addWidget(m_clear);
    layout->addLayout(top);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(6);
    const QString headings[] = {QStringLiteral("Aktiv?"),          QString(),
                                QStringLiteral("Auslösung"),       QStringLiteral("Kodierung"),
                                QStringLiteral("Mindestwert (V)"), QStringLiteral("Istwert (V)")};
    // Headings sit in grid row 0, so station row k goes in grid row k. The second column has no
    // heading and gets no label. Heading names count from 1, so column 2's label is heading(3).
    for (int column = 0; column < static_cast<int>(std::size(headings)); ++column) {
        if (!headings[column].isEmpty())
            m_grid->addWidget(makeLabel(names::frm400::heading(column + 1), headings[column]), 0,
                              column);
    }
    layout->addLayout(m_grid);
    layout->addStretch();

    m_information = makeLabel(names::frm400::lblInfo);
    m_information->setWordWrap(true);
    layout->addWidget(m_information);

    auto* receivers = new QHBoxLayout;
    // Each of receivers FK1 and FK2 gets a log key followed by a line label that takes the spare
    // width; m_receivers[fk - 1] keeps the line.
    for (int fk = 1; fk <= 2; ++fk) {
        auto* log = named<KeyLabel>(this, names::frm400::receiverLog(fk));
        log->setText(QStringLiteral("Alarme FK%1").arg(fk));
        log->setFrameShape(QFrame::Panel);
        log->setFrameShadow(QFrame::Raised);
        log->setMargin(2);
        log->setCursor(Qt::PointingHandCursor);
        log->setToolTip(QStringLiteral("Alarmprotokoll des Empfängers FK%1 ansehen").arg(fk));
        connect(log, &KeyLabel::mouseUp, &supervision,
                [&supervision, fk] { supervision.lblAW_Click(fk); });
        receivers->addWidget(log);
        QLabel* line = cell(makeLabel(names::frm400::receiverLine(fk)));
        line->setMinimumWidth(fontMetrics().averageCharWidth() * 22);
        m_receivers[fk - 1] = line;
        receivers->addWidget(line, 1);
    }
    layout->addLayout(receivers);
}

template <typename T> T* Frm400::rowWidget(const QString& name, int k)
{
    T* w = named<T>(this, name);
    w->setProperty("index", k);
    return w;
}

void Frm400::buildRows(const QList<Row>& rows)
{
    SirenSupervision& supervision = station().supervision();
    // k runs from 1, matching the row numbers SirenSupervision receives and the grid rows below
    // the headings.
    for (int k = 1; k <= rows.size(); ++k) {
        RowWidgets w;
        w.active = rowWidget<QCheckBox>(names::frm400::chk_Aktiv, k);
        connect(w.active, &QCheckBox::clicked, &supervision,
                [&supervision, k](bool checked) { supervision.chk_Aktiv_Click(k, checked); });
        w.fk = rowWidget<QLabel>(names::frm400::lbl_FK, k);
        w.name = rowWidget<QPushButton>(names::frm400::cmd_Name, k);
        w.name->setToolTip(QStringLiteral("Auslöser abfragen"));
        connect(w.name, &QPushButton::clicked, &supervision,
                [&supervision, k] { supervision.cmd_Name_Click(k); });
        w.code = rowWidget<QLabel>(names::frm400::lbl_Code, k);
        w.minimum = rowWidget<QLabel>(names::frm400::lbl_soll, k);
        w.measured = cell(rowWidget<QLabel>(names::frm400::lbl_RX, k));
        w.state = cell(rowWidget<QLabel>(names::frm400::lbl_AN, k));
        w.state->setMinimumWidth(fontMetrics().averageCharWidth() * 5);
        w.state->setAlignment(Qt::AlignCenter);
        // Column order must match the headings: active, receiver, name, code, minimum, measured,
        // state.
        QWidget* const order[] = {w.active, w.fk, w.name, w.code, w.minimum, w.measured, w.state};
        for (int column = 0; column < static_cast<int>(std::size(order)); ++column)
            m_grid->addWidget(order[column], k, column);
        // The row is stored before showRow is called, because showRow's range check needs m_rows
        // to hold row k already.
        m_rows.push_back(w);
        showRow(k, rows[k - 1]);
    }
    adjustSize();
}

void Frm400::showRow(int k, const Row& row)
{
    // Row numbers outside 1 to the number of built rows are ignored, so showRow does nothing
    // before buildRows.
    if (k < 1 || k > static_cast<int>(m_rows.size()))
        return;
    const RowWidgets& w = m_rows[static_cast<std::size_t>(k - 1)];
    w.active->setChecked(row.active);
    w.fk->setText(row.fk);
    w.name->setText(row.name);
    w.code->setText(row.code);
    w.minimum->setText(row.minimum);
    w.measured->setText(row.measured);
    w.state->setText(row.state);
    // The text is set before the colours; paintState replaces the cell's whole style sheet.
    paintState(w.state, row.look);
}

void Frm400::showTestTime(const QString& text)
{
    m_testTime->setText(text);
}

void Frm400::showInformation(const QString& text)
{
    m_information->setText(text);
}

void Frm400::setClearKeyPressed(bool pressed)
{
    m_clear->setPressed(pressed);
    KeyColour::setOn(m_clear, pressed);
}

QLabel* Frm400::receiverLabel(int fk) const
{
    // Only receivers 1 and 2 exist. Any other number gives null, so the two callers below then do
    // nothing.
    return fk == 1 || fk == 2 ? m_receivers[fk - 1] : nullptr;
}

void Frm400::showReceiverLine(int fk, const QString& text)
{
    if (QLabel* label = receiverLabel(fk))
        label->setText(text);
}

void Frm400::setSquelch(int fk, bool open)
{
    if (QLabel* label = receiverLabel(fk))
        KeyColour::setBack(label, open ? kSquelchOpen : kSquelchClosed);
}

} // namespace rufana::ui
