#pragma once

#include "settings/PlatformIni.h"

#include <string>
#include <string_view>
#include <vector>

namespace rufana::network {

// The station's place in the alarm network, as "INIsound/platform.ini" gives
// it (keys mqtt_*, see settings/PlatformIni.h). Reading never fails: what is
// wrong is said in `problems` (German, one sentence each), and a broker
// address or a name that cannot work switches the network off rather than
// letting the station publish under a wrong name.
struct StationNetworkSettings
{
    static constexpr int kDefaultDuplicateWindowS = 3;
    // A longer window would swallow genuine repeats of a call.
    static constexpr int kMaxDuplicateWindowS = 60;

    std::string broker; // mqtt://host:1883 or mqtts://host:8883; empty: no network
    std::string user;
    std::string password;
    std::string caFile;
    std::string station; // the station's name in the topics
    // The receivers taken as a source; allReceivers: every one ("*").
    std::vector<std::string> receivers;
    bool allReceivers = false;
    int duplicateWindowS = kDefaultDuplicateWindowS;
    // Remote requests over the network (mqtt_requests=on); off by default.
    bool requests = false;

    std::vector<std::string> problems;
    // A broker is set and nothing stands in the way.
    bool enabled = false;
};

// `hostName` is the station's name when mqtt_station is not set.
StationNetworkSettings ReadStationNetwork(const PlatformIni& ini, std::string_view hostName);

} // namespace rufana::network
