#include "ui/Frm7.h"

#include "app/Evaluator.h"
#include "app/LogViewer.h"
#include "app/Station.h"
#include "settings/Cp1252.h"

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
    : Form(station, QStringLiteral("FRM7"), QStringLiteral("Ansehen / Ausdrucken"))
{
    LogViewer& viewer = station.evaluator().viewer();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* left = new QVBoxLayout;
    auto* choice = new QGridLayout;
    choice->addWidget(makeLabel(QStringLiteral("lblDatum"), QStringLiteral("Datum:")), 0, 0);
    QLineEdit* date = makeEdit(QStringLiteral("edDatum"));
    date->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    date->setToolTip(QStringLiteral("Datum eingeben und mit Enter bestätigen"));
    connect(date, &QLineEdit::returnPressed, &viewer, &LogViewer::edDatum_Enter);
    choice->addWidget(date, 0, 1);
    choice->addWidget(makeLabel(QStringLiteral("lblFunkkreis"), QStringLiteral("Funkkreis:")), 1,
                      0);
    auto* circles = named<QComboBox>(this, QStringLiteral("cbFunkkreis"));
    // Editable only so that it can show "'alle FK' aufgerufen"; the operator
    // chooses from the list.
    circles->setEditable(true);
    circles->lineEdit()->setReadOnly(true);
    circles->setMinimumContentsLength(20);
    circles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    const Settings& s = station.settings();
    for (std::size_t entry = 1; entry <= 7; ++entry) {
        const std::string& name = s.tabNames[entry];
        circles->addItem(name.empty() ? QString::number(entry)
                                      : QString::fromStdString(cp1252ToUtf8(name)).trimmed());
    }
    connect(circles, &QComboBox::activated, &viewer,
            [&viewer](int index) { viewer.cbFunkkreis_Click(index + 1); });
    choice->addWidget(circles, 1, 1);
    left->addLayout(choice);

    auto* calendar = named<QCalendarWidget>(this, QStringLiteral("mv1"));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setFirstDayOfWeek(Qt::Monday);
    connect(calendar, &QCalendarWidget::clicked, &viewer, &LogViewer::mv1_DateClick);
    connect(calendar, &QCalendarWidget::activated, &viewer, &LogViewer::mv1_DateClick);
    left->addWidget(calendar, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* text = named<QPlainTextEdit>(this, QStringLiteral("edAwText"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    text->setFont(mono);
    right->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(makeLabel(QStringLiteral("lbl22")), 1);
    QPushButton* fresh = makeButton(QStringLiteral("cmdDatumNeu"), QStringLiteral("Heute"));
    connect(fresh, &QPushButton::clicked, &viewer, &LogViewer::cmdDatumNeu_Click);
    buttons->addWidget(fresh);
    QPushButton* print = makeButton(QStringLiteral("cmdAUDrucken"), QStringLiteral("Drucken"));
    print->setEnabled(false);
    connect(print, &QPushButton::clicked, &viewer, &LogViewer::cmdAUDrucken_Click);
    buttons->addWidget(print);
    QPushButton* back = makeButton(QStringLiteral("cmdDrZurück"), QStringLiteral("Zurück"));
    connect(back, &QPushButton::clicked, &viewer, &LogViewer::cmdDrZurueck_Click);
    buttons->addWidget(back);
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    resize(820, 260);
}

} // namespace rufana::ui
