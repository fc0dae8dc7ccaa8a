/*
 * LoginThrottle keeps, per address in a map, the refusal count, the last refusal and the next
 * allowed check. checkAt only reads these, refused lengthens the wait, and forget prunes entries.
 * EventSummary counts events per kind and address from the first event's time. add returns a line
 * only for that first event, and due writes a count line for each period that has run its length
 * and then drops it.
 */
#include "decoder/LoginGuard.h"

#include <algorithm>

namespace rufana::decoder {

namespace {

// Beyond this many doublings the delay is long past any sensible maximum.
constexpr int kMaxDoublings = 20;

// Only exactly 60000 ms reads as "the last minute". Any other period is shown in whole seconds,
// cut down, so 90500 gives "the last 90 s".
std::string periodText(std::int64_t periodMs)
{
    if (periodMs == 60000)
        return "the last minute";
    return "the last " + std::to_string(periodMs / 1000) + " s";
}

} // namespace

LoginThrottle::LoginThrottle() : m_limits() {}

std::int64_t LoginThrottle::checkAt(const std::string& address, std::int64_t now) const
{
    const auto it = m_addresses.find(address);
    if (it == m_addresses.end())
        return now;
    // An address with no entry may be checked at once; otherwise the check waits for nextCheck but
    // never goes back before now.
    return std::max(now, it->second.nextCheck);
}

std::int64_t LoginThrottle::refused(const std::string& address, std::int64_t now)
{
    Address& a = m_addresses[address];
    // A refusal after more than forgetMs of quiet restarts the count, so the delay drops back to
    // firstDelayMs.
    if (a.refusals > 0 && now - a.lastRefusal > m_limits.forgetMs)
        a.refusals = 0;
    ++a.refusals;
    a.lastRefusal = now;
    // With the default limits the third refusal waits 1000 * 4 = 4000 ms, and from the sixth on
    // 32000 is cut to maxDelayMs, 30000.
    const int doublings = std::min(a.refusals - 1, kMaxDoublings);
    const std::int64_t delay =
        std::min(m_limits.firstDelayMs * (std::int64_t{1} << doublings), m_limits.maxDelayMs);
    // Delays stack: a refusal that comes before the previous nextCheck adds to that moment rather
    // than to now, so parallel connections from one address queue up.
    a.nextCheck = std::max(a.nextCheck, now) + delay;
    return a.nextCheck;
}

void LoginThrottle::forget(std::int64_t now)
{
    // An entry goes only once forgetMs has passed since its last refusal and its pending delay has
    // run out.
    std::erase_if(m_addresses, [&](const auto& entry) {
        return now - entry.second.lastRefusal > m_limits.forgetMs && now >= entry.second.nextCheck;
    });
}

std::string EventSummary::add(Kind kind, const std::string& address, std::int64_t now)
{
    Period& p = m_periods[{kind, address}];
    // start is set only by a period's first event, so the period runs from that event rather than
    // from the latest one.
    if (p.count == 0)
        p.start = now;
    ++p.count;
    if (p.count > 1)
        return {};
    switch (kind) {
    case Kind::RefusedLogin:
        return "refused login from " + address;
    case Kind::NoLogin:
        return "closed a connection from " + address + " that did not log in";
    case Kind::NoFreeSlot:
        return "turned away a connection from " + address + ": every slot is taken";
    }
    return {};
}

std::vector<std::string> EventSummary::due(std::int64_t now)
{
    std::vector<std::string> lines;
    for (auto it = m_periods.begin(); it != m_periods.end();) {
        const auto& [key, period] = *it;
        if (now - period.start < m_periodMs) {
            ++it;
            continue;
        }
        // A period holding a single event was already logged by add, so it ends without a summary
        // line.
        if (period.count > 1) {
            const std::string n = std::to_string(period.count);
            const std::string& address = key.second;
            const std::string last = periodText(m_periodMs);
            switch (key.first) {
            case Kind::RefusedLogin:
                lines.push_back(n + " refused logins from " + address + " in " + last);
                break;
            case Kind::NoLogin:
                lines.push_back(n + " connections from " + address + " closed without a login in " +
                                last);
                break;
            case Kind::NoFreeSlot:
                lines.push_back(n + " connections from " + address +
                                " turned away, every slot taken, in " + last);
                break;
            }
        }
        // Once the period is erased, the next event of that kind from that address opens a new
        // period and is logged at once.
        it = m_periods.erase(it);
    }
    return lines;
}

} // namespace rufana::decoder
