#include "ui/Frm7.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frm7::Frm7(Station& station) : Form(station, QStringLiteral("FRM7"), QStringLiteral("Ansehen / Ausdrucken"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
