#include "app/ServiceControl.h"

#include "app/Station.h"

namespace rufana {

ServiceControl::ServiceControl(Station& station) : m_station(station) {}

void ServiceControl::prepare() {}

} // namespace rufana
