/*
 * Serves a pseudo-terminal as a scripted serial box. plugIn() makes a fresh Pty, points the
 * symbolic link at its slave side and watches the master for input; unplug() tears all of that
 * down. Incoming bytes gather in m_partial until a CR. Each finished line is logged in m_commands,
 * and a line equal to the address releases the next queued piece. Polls differ from other commands
 * only in being equal to the address.
 */
#include "support/PtyBox.h"

#include <QFile>
#include <QSocketNotifier>
#include <unistd.h>

namespace rufana::test {

PtyBox::PtyBox(const QString& devicePath, const QByteArray& address)
    : m_devicePath(devicePath), m_address(address)
{
    plugIn();
}

PtyBox::~PtyBox()
{
    unplug();
}

bool PtyBox::plugIn()
{
    // Starting with unplug() lets plugIn() run on a box that is still plugged in, which is how a
    // restart works.
    unplug();
    m_pty = std::make_unique<Pty>();
    if (!m_pty->isValid())
        return false;
    QFile::remove(m_devicePath);
    if (!QFile::link(m_pty->slavePath(), m_devicePath))
        return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_pty->masterFd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PtyBox::readCommands);
    return true;
}

void PtyBox::unplug()
{
    m_notifier.reset();
    m_pty.reset();
    m_partial.clear();
}

bool PtyBox::sendNow(const QByteArray& bytes)
{
    return m_pty && m_pty->send(bytes);
}

void PtyBox::readCommands()
{
    char buffer[512];
    const ssize_t n = ::read(m_pty->masterFd(), buffer, sizeof buffer);
    if (n <= 0)
        return;
    m_partial.append(buffer, static_cast<qsizetype>(n));
    qsizetype end;
    while ((end = m_partial.indexOf('\r')) >= 0) {
        const QByteArray line = m_partial.left(end);
        // Removing end + 1 bytes drops the CR as well; for example "$R1A\rX" leaves "X" waiting
        // for its own CR.
        m_partial.remove(0, end + 1);
        m_commands.append(line);
        if (line == m_address && !m_pending.isEmpty())
            sendNow(m_pending.takeFirst());
    }
}

QByteArrayList PtyBox::commandsBesidesPolls() const
{
    QByteArrayList out;
    for (const QByteArray& c : m_commands) {
        if (c != m_address)
            out.append(c);
    }
    return out;
}

int PtyBox::polls() const
{
    return static_cast<int>(m_commands.count(m_address));
}

} // namespace rufana::test
