#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace rufana::evaluation {

// One message heard by several receivers is one alarm. The station takes
// decoded messages from the local decoder service and from receivers on
// other sites (the alarm network); where their coverage overlaps, the same
// telegram arrives more than once.
//
// The rule:
// - The first hearing is the alarm: it is shown, logged, sounded, answered
//   and published at once; nobody waits for the window.
// - The same message (same kind and the same fields of its kind; channel,
//   receiver and time do not count) heard by a receiver that has not heard it
//   yet, less than the window after the first hearing, is no new alarm: the
//   receiver is noted on the alarm and nothing else happens.
// - A receiver that hears the same message again is a new alarm, as it was
//   before there was more than one receiver: the sender repeated it. Those
//   who hear the repeat within the window are noted on the new alarm.
// - A message whose id was taken before (a QoS 1 redelivery) is never a
//   second alarm, whatever the window; the last kRememberedIds ids are kept.
// - After the window a hearing is a new alarm, as a genuine repeat is. A
//   clock set back makes a new alarm too: an alarm is never lost to the rule.
class DuplicateWindow
{
public:
    static constexpr std::int64_t kDefaultWindowMs = 3000;
    static constexpr std::size_t kRememberedIds = 20000;

    enum class Verdict
    {
        Alarm,      // the first hearing: a new alarm
        Duplicate,  // another receiver heard the same alarm
        Redelivery, // this very message (its id) was taken before
    };

    struct Hearing
    {
        std::string key;      // HearingKey of the line
        std::string receiver; // who heard it
        std::string id;       // the message's unique id; empty: none (TCP)
        std::int64_t atMs = 0;
    };

    struct Decision
    {
        Verdict verdict = Verdict::Alarm;
        // Duplicate: the line the alarm was shown with (empty when the
        // filter showed nothing), for the note about the receiver.
        std::string display;
    };

    explicit DuplicateWindow(std::int64_t windowMs = kDefaultWindowMs,
                             std::size_t rememberedIds = kRememberedIds);

    Decision hear(const Hearing& hearing);
    // The display line the latest alarm of `key` was shown with.
    void shown(std::string_view key, std::string_view display);
    // Every receiver that heard the latest alarm of `key`, first one first;
    // empty when its window has passed.
    std::vector<std::string> receivers(std::string_view key) const;

    // Alarms whose window is still open (memory is bounded by the traffic of
    // one window).
    std::size_t openAlarms() const { return m_alarms.size(); }
    std::size_t rememberedIds() const { return m_ids.size(); }

private:
    struct Alarm
    {
        std::int64_t firstMs = 0;
        std::vector<std::string> receivers;
        std::string display;
    };

    void expire(std::int64_t nowMs);
    void rememberId(const std::string& id);

    std::int64_t m_windowMs;
    std::size_t m_idCapacity;
    std::map<std::string, Alarm, std::less<>> m_alarms;
    // Alarms in the order they began, for expiry.
    std::deque<std::pair<std::int64_t, std::string>> m_began;
    std::unordered_set<std::string> m_ids;
    std::deque<std::string> m_idOrder;
};

// The key of a decoder-service message line: its kind code and the fields of
// its kind, without the time stamp and the channel. Five-tone: the code and
// the follow-up; FMS: identifier, status, stage, direction, tactical digit
// and short text; POCSAG: address, function and text. Empty for a line that
// is no message line.
std::string HearingKey(std::string_view serviceLine);

} // namespace rufana::evaluation
