#pragma once

#include <QTimer>
#include <QtGlobal>
#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace rufana {

// The release of a transmission, bound to the scope that keyed it. However
// the scope is left (the call went out, a code was refused, a file could not
// be written, the sound device or the serial line failed, an exception), the
// release runs, unless the transmission was handed over to the release timer,
// which then ends it after its ten ticks. Nobody can forget it.
class TransmitGuard
{
public:
    explicit TransmitGuard(std::function<void()> release) : m_release(std::move(release)) {}
    ~TransmitGuard()
    {
        if (!m_release)
            return;
        // Runs while an exception may be unwinding the stack: one more from
        // the release would end the program, so it is only logged.
        try {
            m_release();
        } catch (const std::exception& e) {
            qWarning("Freigabe des Senders: %s", e.what());
        }
    }
    TransmitGuard(const TransmitGuard&) = delete;
    TransmitGuard& operator=(const TransmitGuard&) = delete;

    // The release timer runs and ends the transmission itself.
    void handOver() { m_release = nullptr; }

private:
    std::function<void()> m_release;
};

// Polling timers stopped for the length of a scope: the serial box must not
// see a poll between the lines of a command, and a handler that writes a file
// or waits must not be interleaved with a poll. On leaving the scope the
// timers run again: all of them, or only those that ran before.
class PollingPause
{
public:
    enum class Restart
    {
        All,
        ThoseThatRan,
    };

    PollingPause(std::initializer_list<QTimer*> timers, Restart restart)
    {
        for (QTimer* t : timers) {
            if (restart == Restart::All || t->isActive())
                m_restart.push_back(t);
            t->stop();
        }
    }
    ~PollingPause()
    {
        for (QTimer* t : m_restart)
            t->start();
    }
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    std::vector<QTimer*> m_restart;
};

} // namespace rufana
