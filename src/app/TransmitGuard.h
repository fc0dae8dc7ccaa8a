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
// timers run again: all of them, or only those that ran before. A pause can
// be handed on (moved) to whoever ends it later.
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
    PollingPause(PollingPause&& other) noexcept : m_restart(std::move(other.m_restart))
    {
        other.m_restart.clear();
    }
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;
    PollingPause& operator=(PollingPause&&) = delete;

private:
    std::vector<QTimer*> m_restart;
};

// A poll timer as the rest of the station sees it, handed out by the class
// that polls with it (the box link's tmr4, the decoder-service client's
// tmrA1). Others pause it only for a scope; starting and stopping it are
// the station's switches (a port opened, the evaluation switched on or off).
class Poller
{
public:
    virtual ~Poller() = default;
    [[nodiscard]] virtual PollingPause
    pausePolling(PollingPause::Restart restart = PollingPause::Restart::All) = 0;
    virtual void startPolling() = 0;
    virtual void stopPolling() = 0;
    virtual bool isPolling() const = 0;
};

// The Poller of one QTimer: what an owner hands out, and what a test gives a
// controller in place of the owner.
class TimerPoller final : public Poller
{
public:
    explicit TimerPoller(QTimer& timer) : m_timer(timer) {}
    PollingPause pausePolling(PollingPause::Restart restart = PollingPause::Restart::All) override
    {
        return PollingPause({&m_timer}, restart);
    }
    void startPolling() override { m_timer.start(); }
    void stopPolling() override { m_timer.stop(); }
    bool isPolling() const override { return m_timer.isActive(); }

private:
    QTimer& m_timer;
};

} // namespace rufana
