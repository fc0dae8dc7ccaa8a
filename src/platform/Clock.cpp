/*
 * Real and virtual clocks: the system one reads local time and sleeps the calling thread, and the
 * virtual one records each wait and moves its own time forward.
 */
#include "platform/Clock.h"

#include <QThread>

namespace rufana {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

void SystemClock::wait(int ms)
{
    // Zero or negative waits return at once.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

VirtualClock::VirtualClock(QDateTime start) : m_now(std::move(start)) {}

void VirtualClock::wait(int ms)
{
    m_waits.append(ms);
    advance(ms);
}

qint64 VirtualClock::totalWaitedMs() const
{
    qint64 sum = 0;
    for (int w : m_waits)
        sum += w;
    return sum;
}

} // namespace rufana
