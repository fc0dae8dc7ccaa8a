/*
 * Builds the alarm log viewer: a date field, a radio-circle combo and a calendar on the left, the
 * read-only log text with a read count and the Today, Print and Back keys on the right. Every
 * input is wired straight to LogViewer's handlers, and LogViewer pushes its results back through
 * the LogViewerView setters below. Circles are counted from 1 towards LogViewer, so the combo's
 * 0-based index is shifted by one both when a choice is reported and when chosenCircle is read.
 */
#include "ui/Frm7.h"

#include "app/Evaluator.h"
#include "app/LogViewer.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frm7::Frm7(Station& station)
    : Form(station, windowName(WindowId::FRM7), QStringLiteral("Ansehen / Ausdrucken"))
{
    LogViewer& viewer = station.evaluator().viewer();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* left = new QVBoxLayout;
    auto* choice = new QGridLayout;
    choice->addWidget(makeLabel(names::FRM7::lblDatum, QStringLiteral("Datum:")), 0, 0);
    m_date = makeEdit(names::FRM7::edDatum);
    m_date->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    m_date->setToolTip(QStringLiteral("Datum eingeben und mit Enter bestätigen"));
    connect(m_date, &QLineEdit::returnPressed, &viewer, &LogViewer::edDatum_Enter);
    choice->addWidget(m_date, 0, 1);
    choice->addWidget(makeLabel(names::FRM7::lblFunkkreis, QStringLiteral("Funkkreis:")), 1, 0);
    m_circles = named<QComboBox>(this, names::FRM7::cbFunkkreis);
    // Editable only so that it can show "'alle FK' aufgerufen"; the operator
    // chooses from the list.
    m_circles->setEditable(true);
    // The read-only line edit keeps typing out, while setEditText in showCircleText can still
    // place a text that is not in the list.
    m_circles->lineEdit()->setReadOnly(true);
    m_circles->setMinimumContentsLength(20);
    m_circles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires only on the operator's choice, not on clear or addItems, so refilling the
    // list reports nothing; the first entry reaches cbFunkkreis_Click as 1.
    connect(m_circles, &QComboBox::activated, &viewer,
            [&viewer](int index) { viewer.cbFunkkreis_Click(index + 1); });
    choice->addWidget(m_circles, 1, 1);
    left->addLayout(choice);

    m_calendar = named<QCalendarWidget>(this, names::FRM7::mv1);
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    // A single click and an activation by double click or Enter both hand the day to
    // mv1_DateClick.
    connect(m_calendar, &QCalendarWidget::clicked, &viewer, &LogViewer::mv1_DateClick);
    connect(m_calendar, &QCalendarWidget::activated, &viewer, &LogViewer::mv1_DateClick);
    left->addWidget(m_calendar, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    m_text = named<QPlainTextEdit>(this, names::FRM7::edAwText);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    m_text->setFont(mono);
    right->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    m_readCount = makeLabel(names::FRM7::lbl22);
    buttons->addWidget(m_readCount, 1);
    QPushButton* fresh = makeButton(names::FRM7::cmdDatumNeu, QStringLiteral("Heute"));
    connect(fresh, &QPushButton::clicked, &viewer, &LogViewer::cmdDatumNeu_Click);
    buttons->addWidget(fresh);
    m_print = makeButton(names::FRM7::cmdAUDrucken, QStringLiteral("Drucken"));
    // Print stays off until LogViewer calls setPrintEnabled.
    m_print->setEnabled(false);
    connect(m_print, &QPushButton::clicked, &viewer, &LogViewer::cmdAUDrucken_Click);
    buttons->addWidget(m_print);
    QPushButton* back = makeButton(names::FRM7::cmdDrZurueck, QStringLiteral("Zurück"));
    connect(back, &QPushButton::clicked, &viewer, &LogViewer::cmdDrZurueck_Click);
    buttons->addWidget(back);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    resize(820, 260);
}

void Frm7::setCircleNames(const QStringList& names)
{
    // clear also empties the edit text; on an empty list currentIndex is -1, so chosenCircle
    // returns 0.
    m_circles->clear();
    m_circles->addItems(names);
}

int Frm7::chosenCircle() const
{
    // Index 0 gives circle 1; -1, nothing chosen, gives 0.
    return m_circles->currentIndex() + 1;
}

void Frm7::showCircleText(const QString& text)
{
    // Only the shown text changes, not currentIndex, so chosenCircle still reports the last entry
    // chosen.
    m_circles->setEditText(text);
}

QString Frm7::dateEntry() const
{
    return m_date->text();
}

void Frm7::showDateEntry(const QString& text)
{
    m_date->setText(text);
}

void Frm7::showCalendarDay(const QDate& day)
{
    // This emits selectionChanged, which is not connected, so showing a day does not loop back
    // into mv1_DateClick.
    m_calendar->setSelectedDate(day);
}

void Frm7::showReadCount(const QString& text)
{
    m_readCount->setText(text);
}

void Frm7::showLog(const QString& text)
{
    // The whole text is replaced on each call.
    m_text->setPlainText(text);
}

void Frm7::setPrintEnabled(bool on)
{
    m_print->setEnabled(on);
}

} // namespace rufana::ui
