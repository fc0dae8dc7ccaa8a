/*
 * Builds the filter list editor: a monospaced pattern field under a column heading, the mode
 * panel, the inverted switch and the save key, each wired to FilterControl. FilterControl fills
 * and reads the field through showPatterns and patterns, and shows the mode through
 * showFilterMode, which sets both the panel's text and its colour.
 */
#include "ui/FrmFilter.h"

#include "app/Evaluator.h"
#include "app/FilterControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/KeyColour.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rufana::ui {

FrmFilter::FrmFilter(Station& station)
    : Form(station, windowName(WindowId::frmFilter), QStringLiteral("Filter"))
{
    FilterControl& filter = station.evaluator().filter();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // The columns of a pattern line, over the field.
    auto* columns = new QLabel(QStringLiteral("FMS-Muster   5-Ton  Bezeichnung"), this);
    // Heading and field share one fixed-pitch font, so the heading's columns line up with the
    // text's columns.
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    columns->setFont(mono);
    m_patterns = named<QPlainTextEdit>(this, names::frmFilter::edFilter);
    m_patterns->setFont(mono);
    // Over the first column of the text, past the field's frame and margin.
    columns->setIndent(m_patterns->frameWidth() +
                       static_cast<int>(m_patterns->document()->documentMargin()));
    layout->addWidget(columns);
    m_patterns->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_patterns->setToolTip(QStringLiteral("x passt auf jedes Zeichen"));
    layout->addWidget(m_patterns, 1);

    auto* row = new QHBoxLayout;
    m_mode = makeLabel(names::frmFilter::lblFilter, QStringLiteral("Filter AUS"));
    m_mode->setFrameShape(QFrame::Panel);
    m_mode->setFrameShadow(QFrame::Sunken);
    m_mode->setMargin(2);
    row->addWidget(m_mode);
    QCheckBox* inverted = makeCheck(names::frmFilter::chkFilter, QStringLiteral("invertiert"));
    // clicked fires only on the operator's click, not when the box is checked from code.
    connect(inverted, &QCheckBox::clicked, &filter, &FilterControl::chkFilter_Click);
    row->addWidget(inverted);
    row->addStretch();
    QPushButton* save = makeButton(names::frmFilter::cmd5, QStringLiteral("Speichern"));
    // Saved on the press, read back on the release.
    connect(save, &QPushButton::pressed, &filter, &FilterControl::cmd5_MouseDown);
    connect(save, &QPushButton::released, &filter, &FilterControl::cmd5_MouseUp);
    row->addWidget(save);
    layout->addLayout(row);

    resize(420, 300);
}

void FrmFilter::showPatterns(const QString& text)
{
    // Replacing the text moves the cursor to the start; patterns returns the field exactly as
    // typed, lines not parsed.
    m_patterns->setPlainText(text);
}

QString FrmFilter::patterns() const
{
    return m_patterns->toPlainText();
}

void FrmFilter::showFilterMode(const QString& text, bool on)
{
    m_mode->setText(text);
    // Text and colour are set together, so the panel never shows one mode's text in the other's
    // colour.
    KeyColour::setOn(m_mode, on);
}

} // namespace rufana::ui
