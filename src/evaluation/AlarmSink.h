#pragma once

#include "evaluation/ReceivedAlarm.h"

#include <string>
#include <utility>
#include <vector>

namespace rufana::evaluation {

// A consumer of finished alarms: the lists, the day logs, the alarm sound,
// the supervision, the automatic answer. It reads the alarm and changes
// nothing in it; what takes time (a transmission) it queues and does after
// `take` has returned, so every sink after it sees the alarm at once.
class AlarmSink
{
public:
    virtual ~AlarmSink() = default;
    virtual void take(const ReceivedAlarm& alarm) = 0;
};

// The alarm path: the sinks in the order the assembly registered them. A
// received alarm goes through each of them once, one way; a new consumer is
// one more sink.
class AlarmRoute
{
public:
    void add(std::string name, AlarmSink& sink) { m_sinks.emplace_back(std::move(name), &sink); }
    void deliver(const ReceivedAlarm& alarm) const
    {
        for (const auto& [name, sink] : m_sinks)
            sink->take(alarm);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& entry : m_sinks)
            out.push_back(entry.first);
        return out;
    }

private:
    std::vector<std::pair<std::string, AlarmSink*>> m_sinks;
};

} // namespace rufana::evaluation
