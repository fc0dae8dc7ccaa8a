#include "ui/Frmaw.h"

#include <QVBoxLayout>

namespace rufana::ui {

Frmaw::Frmaw(Station& station) : Form(station, QStringLiteral("frmaw"), QStringLiteral("Telnet-Client"))
{
    new QVBoxLayout(this);

}

} // namespace rufana::ui
