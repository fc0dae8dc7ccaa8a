#include "ui/Frm2.h"

#include "app/FiveToneEncoder.h"
#include "app/Station.h"
#include "ui/KeyLabel.h"

#include <QGridLayout>
#include <QLabel>

namespace rufana::ui {

Frm2::Frm2(Station& station)
    : Form(station, QStringLiteral("frm2"), QStringLiteral("Ton-Parameter"))
{
    FiveToneEncoder& encoder = station.fiveTone();
    auto* grid = new QGridLayout(this);
    struct Row
    {
        const char* updown;
        const char* value;
        const char* caption;
        void (FiveToneEncoder::*step)(int);
    };
    static const Row kRows[] = {
        {"udnS", "lblS3", "Tonfolge", &FiveToneEncoder::udnS},
        {"udnF", "lblF3", "Frequenzablage", &FiveToneEncoder::udnF},
        {"udnT", "lblT3", "Tondauer", &FiveToneEncoder::udnT},
        {"udnW", "lblW3", "Wiederholung (s)", &FiveToneEncoder::udnW},
    };
    int row = 0;
    for (const Row& r : kRows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), this), row, 0);
        auto* value = makeLabel(QLatin1String(r.value));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setMinimumWidth(80);
        value->setAlignment(Qt::AlignCenter);
        grid->addWidget(value, row, 1);
        auto* updown = new UpDown(QLatin1String(r.updown), this);
        grid->addWidget(updown, row, 2);
        const auto step = r.step;
        connect(updown, &UpDown::upClick, &encoder, [&encoder, step] { (encoder.*step)(+1); });
        connect(updown, &UpDown::downClick, &encoder, [&encoder, step] { (encoder.*step)(-1); });
        ++row;
    }
}

} // namespace rufana::ui
