/*
 * Builds the tone-parameter window of the five-tone encoder as a four-row grid. Each row holds a
 * caption, a sunken value label and an up/down control. The up/down clicks go straight to the
 * encoder's stepping methods with +1 or -1. The encoder's values come back through the show
 * methods, which only set the text of the matching value label, so the constructor must have
 * filled the label members before any show call.
 */
#include "ui/Frm2.h"

#include "app/FiveToneEncoder.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/KeyLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace rufana::ui {

Frm2::Frm2(Station& station)
    : Form(station, windowName(WindowId::frm2), QStringLiteral("Ton-Parameter"))
{
    FiveToneEncoder& encoder = station.fiveTone();
    auto* grid = new QGridLayout(this);
    struct Row
    {
        const QString& updown;
        const QString& value;
        const char* caption;
        void (FiveToneEncoder::*step)(int);
        QLabel* Frm2::*shown;
    };
    namespace name = names::frm2;
    const Row rows[] = {
        {name::udnS, name::lblS3, "Tonfolge", &FiveToneEncoder::udnS, &Frm2::m_lblS3},
        {name::udnF, name::lblF3, "Frequenzablage", &FiveToneEncoder::udnF, &Frm2::m_lblF3},
        {name::udnT, name::lblT3, "Tondauer", &FiveToneEncoder::udnT, &Frm2::m_lblT3},
        {name::udnW, name::lblW3, "Wiederholung (s)", &FiveToneEncoder::udnW, &Frm2::m_lblW3},
    };
    int row = 0;
    for (const Row& r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        auto* value = makeLabel(r.value);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(80);
        value->setAlignment(Qt::AlignCenter);
        // Stores the new label in the member the row names; for example, the third row fills
        // m_lblT3.
        this->*r.shown = value;
        grid->addWidget(value, row, 1);
        auto* updown = new UpDown(r.updown, this);
        grid->addWidget(updown, row, 2);
        const auto step = r.step;
        // The member-function pointer is copied into each lambda. With the encoder as context
        // object, Qt drops the connection if the encoder is destroyed first.
        connect(updown, &UpDown::upClick, &encoder, [&encoder, step] { (encoder.*step)(+1); });
        connect(updown, &UpDown::downClick, &encoder, [&encoder, step] { (encoder.*step)(-1); });
        ++row;
    }
}

void Frm2::showToneSet(const QString& name)
{
    m_lblS3->setText(name);
}

void Frm2::showOffset(const QString& text)
{
    m_lblF3->setText(text);
}

void Frm2::showDuration(const QString& text)
{
    m_lblT3->setText(text);
}

void Frm2::showRepeatInterval(int seconds)
{
    m_lblW3->setText(QString::number(seconds));
}

} // namespace rufana::ui
