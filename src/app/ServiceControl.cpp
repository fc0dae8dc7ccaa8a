#include "app/ServiceClient.h"

#include "app/Station.h"

namespace rufana {

ServiceClient::ServiceClient(Station& station) : m_station(station) {}

void ServiceClient::prepare() {}

} // namespace rufana
