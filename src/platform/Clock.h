#pragma once

#include <QDateTime>
#include <QList>

namespace rufana {

// Wall-clock time and the blocking waits of the station's handlers. A wait
// blocks the calling thread on purpose: timers must not fire while a handler
// waits for the transmitter or the sound card (see Clock users in app/).
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    virtual void wait(int ms) = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    void wait(int ms) override;
};

// Test double: time stands still until a wait advances it at once.
class VirtualClock final : public Clock
{
public:
    explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 12, 12), QTime(8, 0, 0)));
    QDateTime now() const override { return m_now; }
    void wait(int ms) override;
    void advance(int ms) { m_now = m_now.addMSecs(ms); }
    void set(const QDateTime& t) { m_now = t; }
    const QList<int>& waits() const { return m_waits; }
    qint64 totalWaitedMs() const;

private:
    QDateTime m_now;
    QList<int> m_waits;
};

} // namespace rufana
