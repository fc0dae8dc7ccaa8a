#include "ui/Frmeditor.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frmeditor::Frmeditor(Station& station)
    : Form(station, QStringLiteral("frmeditor"), QStringLiteral("Editor"))
{
    new QVBoxLayout(this);
}

} // namespace rufana::ui
