#pragma once

#include "signal/RemoteRequest.h"

#include <functional>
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
    struct Actions
    {
        // A line longer than 6 characters is shown in the evaluator as if the
        // box had sent it.
        std::function<void(const std::string& line)> showInEvaluator;
        // "Ende": the program ends without a question.
        std::function<void()> end;
        // Press and release of cmd1 or cmd2 (n = 1, 2).
        std::function<void(int n)> toneCall;
        // Fields, direction and TKI set, then a press and release of lblFMS.
        std::function<void(const signal::RemoteRequest&)> fms;
        // Code and call type set, then a press and release of lblTXEIN.
        std::function<void(const signal::RemoteRequest&)> fiveTone;
        // A call holds the transmitter.
        std::function<bool()> transmitterBusy;
    };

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
    Actions m_actions;
    bool m_fileErrorShown = false;
};

} // namespace rufana
