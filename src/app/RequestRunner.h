#pragma once

#include "signal/RemoteRequest.h"

#include <QString>
#include <functional>
#include <string>

namespace rufana {

// What a remote transmit request does at the station, whichever way it came
// ("ra-tx.dat" or the alarm network).
struct RemoteRequestActions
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

// The one place where a remote request line is checked and carried out, so
// that a request over the network passes exactly the checks and refusals of
// a "ra-tx.dat" line. Each source takes its lines its own way and answers a
// refusal its own way.
class RequestRunner
{
public:
    explicit RequestRunner(RemoteRequestActions actions) : m_actions(std::move(actions)) {}

    // A call holds the transmitter: the next request waits.
    bool transmitterBusy() const;

    // Shows a long line in the evaluator and reads it: the request, or the
    // German reason why it is refused (then nothing may be sent).
    signal::RemoteRequestResult check(const std::string& line) const;

    // Carries out a request that passed check().
    void run(const signal::RemoteRequest& request) const;

    // A request as a message or log shows it: cut after 40 characters,
    // control characters of a garbled sender as "?".
    static QString shown(QString request);

private:
    RemoteRequestActions m_actions;
};

} // namespace rufana
