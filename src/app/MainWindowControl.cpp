#include "app/MainWindowControl.h"

#include "app/Station.h"

namespace rufana {

MainWindowControl::MainWindowControl(Station& station) : m_station(station) {}

void MainWindowControl::buildMenu()
{
    emit menuChanged();
}

void MainWindowControl::applyEncoderPage() {}

void MainWindowControl::refreshModeLine() {}

void MainWindowControl::frm1_MenuEvent(int id)
{
    Q_UNUSED(id);
}

void MainWindowControl::lblCMDLQ_Click() {}

void MainWindowControl::frm1_Moved() {}

} // namespace rufana
