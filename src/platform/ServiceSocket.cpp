/*
 * Implements the in-memory test socket. Every connect, send and close is logged as an Event in
 * call order. Connection attempts fail as often as the test scripted, and bytes fed by the test
 * are handed out by receive in bounded chunks until close discards them.
 */
#include "platform/ServiceSocket.h"

namespace rufana {

ServiceSocket::ConnectResult MemoryServiceSocket::connectTo(const QString& address, quint16 port,
                                                            int /*timeoutMs*/)
{
    // This logs a Close event only when a connection was open. A reconnect after a success
    // therefore records Close, then Connect.
    close();
    m_events.append(
        {Event::Kind::Connect, QStringLiteral("%1:%2").arg(address).arg(port).toUtf8()});
    // Each refusal uses up one scripted count and leaves the state Unconnected, so
    // refuseNextConnects(2) fails the next two attempts and lets the third succeed.
    if (m_refusals > 0) {
        --m_refusals;
        m_error = QStringLiteral("Verbindung zu %1:%2 abgewiesen").arg(address).arg(port);
        return {false, m_error};
    }
    m_state = State::Connected;
    m_error.clear();
    return {true, {}};
}

bool MemoryServiceSocket::send(const QByteArray& bytes)
{
    if (m_state != State::Connected)
        return false;
    m_events.append({Event::Kind::Send, bytes});
    return true;
}

QByteArray MemoryServiceSocket::receive()
{
    if (m_state == State::Unconnected)
        return {};
    // Keeps what exceeds kMaxReceiveBytes for later calls: 100 KiB fed comes back as 64 KiB, then
    // 36 KiB. This also works in the Lost state.
    const QByteArray out = m_incoming.left(kMaxReceiveBytes);
    m_incoming.remove(0, out.size());
    return out;
}

void MemoryServiceSocket::close()
{
    if (m_state == State::Unconnected)
        return;
    m_state = State::Unconnected;
    m_incoming.clear();
    m_events.append({Event::Kind::Close, {}});
}

void MemoryServiceSocket::dropConnection()
{
    if (m_state == State::Connected)
        m_state = State::Lost;
}

QByteArray MemoryServiceSocket::sent() const
{
    QByteArray out;
    for (const Event& e : m_events) {
        if (e.kind == Event::Kind::Send)
            out += e.data;
    }
    return out;
}

} // namespace rufana
