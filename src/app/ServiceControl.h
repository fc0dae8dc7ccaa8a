#pragma once

#include <QObject>

namespace rufana {

class Station;

// The decoder-service client behind the window frmaw: connection settings
// ("telnet.ini"), connect and login, the polling receive loop (tmrA1), the
// connection test (tmrOK) and the reconnection (tmrneustart), the command
// entry. Message lines go to the Evaluator.
class ServiceControl : public QObject
{
    Q_OBJECT
public:
    explicit ServiceControl(Station& station);

    // Start-up: settings read into frmaw; connects when "start
    // automatically" is set and the evaluation is active.
    void prepare();

private:
    Station& m_station;
};

} // namespace rufana
