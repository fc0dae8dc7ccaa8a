/*
 * Decides for each hearing whether it starts a new alarm, joins an open alarm as one more
 * receiver, or repeats a message id already taken. `hear` checks the remembered ids first, then
 * expires closed windows and looks up the key. `m_alarms` and `m_began` hold the open alarms in
 * key order and start order; `m_ids` and `m_idOrder` bound the id memory. `shown` and `receivers`
 * only find an alarm of a key while its window is still open.
 */
#include "evaluation/DuplicateWindow.h"

#include "evaluation/MessageFormat.h"
#include "wire/Codes.h"
#include "wire/MessageLine.h"

#include <algorithm>

namespace rufana::evaluation {

// A negative window becomes 0, so every hearing is an alarm and none is stored; the id memory
// keeps at least one id.
DuplicateWindow::DuplicateWindow(std::int64_t windowMs, std::size_t rememberedIds)
    : m_windowMs(std::max<std::int64_t>(0, windowMs)),
      m_idCapacity(std::max<std::size_t>(1, rememberedIds))
{
}

DuplicateWindow::Decision DuplicateWindow::hear(const Hearing& hearing)
{
    // The id is remembered before the window and key checks, so a redelivery is caught even after
    // the window has closed or when the line has no key.
    if (!hearing.id.empty()) {
        if (m_ids.contains(hearing.id))
            return {Verdict::Redelivery, {}};
        rememberId(hearing.id);
    }
    // Expiry runs before the lookup so that an alarm whose window has closed cannot take a
    // duplicate.
    expire(hearing.atMs);
    if (hearing.key.empty())
        return {Verdict::Alarm, {}};

    const auto found = m_alarms.find(hearing.key);
    if (found != m_alarms.end()) {
        Alarm& alarm = found->second;
        const std::int64_t elapsed = hearing.atMs - alarm.firstMs;
        const bool heardBefore = std::find(alarm.receivers.begin(), alarm.receivers.end(),
                                           hearing.receiver) != alarm.receivers.end();
        // With a window of 3000, A heard at 10000 and B at 12500 gives Duplicate. A again at
        // 11000, a negative elapsed time or 13000 falls through and becomes a new alarm.
        if (elapsed >= 0 && elapsed < m_windowMs && !heardBefore) {
            alarm.receivers.push_back(hearing.receiver);
            return {Verdict::Duplicate, alarm.display};
        }
    }
    if (m_windowMs > 0) {
        // This replaces an older alarm of the same key, so a repeat starts with a fresh receiver
        // list and no display line.
        m_alarms.insert_or_assign(hearing.key, Alarm{hearing.atMs, {hearing.receiver}, {}});
        m_began.emplace_back(hearing.atMs, hearing.key);
    }
    return {Verdict::Alarm, {}};
}

void DuplicateWindow::shown(std::string_view key, std::string_view display)
{
    const auto found = m_alarms.find(key);
    if (found != m_alarms.end())
        found->second.display = std::string(display);
}

std::vector<std::string> DuplicateWindow::receivers(std::string_view key) const
{
    const auto found = m_alarms.find(key);
    return found == m_alarms.end() ? std::vector<std::string>{} : found->second.receivers;
}

void DuplicateWindow::expire(std::int64_t nowMs)
{
    // An alarm begun again under the same key (a repeat) left its older entry
    // in the queue: only the entry that began at the alarm's own time ends it.
    while (!m_began.empty()) {
        const auto& [beganMs, key] = m_began.front();
        // A start time after now (the clock was set back) does not stop the loop, so that entry
        // expires too.
        if (nowMs >= beganMs && nowMs - beganMs < m_windowMs)
            break;
        const auto found = m_alarms.find(key);
        if (found != m_alarms.end() && found->second.firstMs == beganMs)
            m_alarms.erase(found);
        m_began.pop_front();
    }
}

void DuplicateWindow::rememberId(const std::string& id)
{
    m_ids.insert(id);
    m_idOrder.push_back(id);
    // Past capacity, the oldest id is forgotten and may then count as new again.
    if (m_idOrder.size() > m_idCapacity) {
        m_ids.erase(m_idOrder.front());
        m_idOrder.pop_front();
    }
}

std::string HearingKey(std::string_view serviceLine)
{
    const std::string_view body = LineBody(serviceLine);
    // Everything before the five-tone code field is kept out of the key; a body no longer than
    // that has no key.
    const std::size_t fields = wire::kFiveToneCodeField.position - 1;
    if (body.size() <= fields)
        return {};
    const std::string_view code = body.substr(0, 3);
    std::string_view kindFields = body.substr(fields);
    if (code == wire::kFiveTone) {
        // The service's own text after the follow-up is no part of the call.
        const std::size_t end = wire::kFiveToneKindField.last();
        // `end` counts from the start of the body, so subtracting `fields` keeps the kind fields
        // up to the follow-up's last position.
        kindFields = kindFields.substr(0, end - fields);
    } else if (code != wire::kFms && code != wire::kPocsag) {
        return {};
    }
    std::string key(code);
    key += ':';
    key += kindFields;
    return key;
}

} // namespace rufana::evaluation
