#pragma once

#include "app/RequestRunner.h"

#include <string>

namespace rufana {

class Prompter;
class StationPaths;

// "ra-tx.dat": transmit requests from another program, looked for on every
// tick of the main window's timer tmr2. One line is taken per tick and the
// rest stays in the file for the ticks after, so a file of several requests
// loses none; while a call holds the transmitter the next line waits.
//
// A line that does not have exactly one of the request forms (see
// signal/RemoteRequest.h) is refused with a message that holds nothing up,
// and the next tick reads on: one bad file never stops an unattended
// station's remote control.
class RemoteRequests
{
public:
    using Actions = RemoteRequestActions;

    RemoteRequests(const StationPaths& paths, Prompter& prompter, Actions actions);

    // One tick: takes and runs the next request, if there is one.
    void checkRemoteRequest();

private:
    // Takes the next line out of the file; false when the file could not be
    // changed (the request is then not run, so it is not sent on every tick).
    bool take(std::string& line);
    void refuse(const std::string& line, const std::string& reason);

    const StationPaths& m_paths;
    Prompter& m_prompter;
    RequestRunner m_runner;
    bool m_fileErrorShown = false;
};

} // namespace rufana
