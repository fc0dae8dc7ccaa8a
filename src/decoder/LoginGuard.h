#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rufana::decoder {

// Slows down guessing of the service's login, address by address. The server
// asks before it checks a login whether the address may be checked yet, and
// reports every refusal. Times are milliseconds of a monotonic clock, passed
// in, so the rules run in tests without waiting.
//
// After the n-th refusal from an address (counted until the address has been
// quiet for forgetMs), that address's answer and its next check come no
// earlier than firstDelayMs * 2^(n-1), at most maxDelayMs, later. This holds
// across all its connections: more connections buy no more guesses. Other
// addresses are not held up. A right login from the same address waits as
// well, as it cannot be told apart before it is checked; a client that is
// logged in is never asked about.
class LoginThrottle
{
public:
    struct Limits
    {
        std::int64_t firstDelayMs = 1000;
        std::int64_t maxDelayMs = 30000;
        std::int64_t forgetMs = 10 * 60 * 1000;
    };

    LoginThrottle();
    explicit LoginThrottle(const Limits& limits) : m_limits(limits) {}

    // The moment a login from `address` may be checked: `now` or later.
    std::int64_t checkAt(const std::string& address, std::int64_t now) const;
    // A refused login; returns the moment its answer may go out.
    std::int64_t refused(const std::string& address, std::int64_t now);
    // Drops what no longer counts, so addresses seen once do not pile up.
    void forget(std::int64_t now);

private:
    struct Address
    {
        int refusals = 0;
        std::int64_t lastRefusal = 0;
        std::int64_t nextCheck = 0;
    };
    Limits m_limits;
    std::map<std::string, Address> m_addresses;
};

// What happens to connections that never log in, written to the log in
// summary so that a flood cannot fill the disk: the first event of a kind
// from an address at once, then, when more followed within the period, one
// line for the period ("5 refused logins from 192.0.2.7 in the last minute").
class EventSummary
{
public:
    enum class Kind
    {
        RefusedLogin, // wrong credentials
        NoLogin,      // closed before it logged in
        NoFreeSlot,   // turned away: every slot held by logged-in clients
    };

    explicit EventSummary(std::int64_t periodMs = 60000) : m_periodMs(periodMs) {}

    // The line to log at once, or nothing.
    std::string add(Kind kind, const std::string& address, std::int64_t now);
    // The lines of periods that have ended.
    std::vector<std::string> due(std::int64_t now);

private:
    struct Period
    {
        std::int64_t start = 0;
        int count = 0;
    };
    std::int64_t m_periodMs;
    std::map<std::pair<Kind, std::string>, Period> m_periods;
};

} // namespace rufana::decoder
