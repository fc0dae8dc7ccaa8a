/*
 * Wraps one QTcpSocket for a connection to a service and turns Qt's socket errors into German
 * messages that name the peer as address:port. connectTo() resets the socket, the error text and
 * the was-connected flag before each attempt. That flag lets state() tell a dropped connection
 * (Lost) from one never made, and lets receive() record why the link dropped. close() clears the
 * flag, so the state reads Unconnected afterwards, but it leaves the last error text in place.
 */
#include "platform/QtServiceSocket.h"

namespace rufana {

namespace {

// How long a send may wait for the system to take the bytes.
constexpr int kSendTimeoutMs = 2000;

} // namespace

QtServiceSocket::QtServiceSocket()
{
    // receive() reads at most this same limit per call, so one call can empty Qt's buffer.
    m_socket.setReadBufferSize(kMaxReceiveBytes);
}

QtServiceSocket::~QtServiceSocket()
{
    m_socket.abort();
}

QString QtServiceSocket::describeError(const QString& what) const
{
    QString reason;
    switch (m_socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
        reason = QStringLiteral("Verbindung abgewiesen (Dienst nicht gestartet?)");
        break;
    case QAbstractSocket::HostNotFoundError:
        reason = QStringLiteral("Server nicht gefunden");
        break;
    case QAbstractSocket::SocketTimeoutError:
        reason = QStringLiteral("keine Antwort (Zeitüberschreitung)");
        break;
    case QAbstractSocket::RemoteHostClosedError:
        reason = QStringLiteral("Verbindung vom Dienst beendet");
        break;
    case QAbstractSocket::NetworkError:
        reason = QStringLiteral("Netzwerkfehler (%1)").arg(m_socket.errorString());
        break;
    default:
        reason = m_socket.errorString();
        break;
    }
    return QStringLiteral("%1 %2: %3").arg(what, m_peer, reason);
}

ServiceSocket::ConnectResult QtServiceSocket::connectTo(const QString& address, quint16 port,
                                                        int timeoutMs)
{
    // Drops any earlier connection or pending attempt at once, so an old socket error cannot end
    // up in this attempt's message.
    m_socket.abort();
    m_wasConnected = false;
    m_error.clear();
    m_peer = QStringLiteral("%1:%2").arg(address).arg(port);
    // Rejected before Qt is asked; m_peer is already set, so the message names the target.
    if (port == 0) {
        m_error = QStringLiteral("Verbindung zu %1: Port 0 ist ungültig").arg(m_peer);
        return {false, m_error};
    }
    m_socket.connectToHost(address, port);
    if (!m_socket.waitForConnected(timeoutMs)) {
        m_error = describeError(QStringLiteral("Verbindung zu"));
        // Aborts the unfinished attempt so the socket is idle, and state() reads Unconnected
        // because m_wasConnected is still false.
        m_socket.abort();
        return {false, m_error};
    }
    m_wasConnected = true;
    return {true, {}};
}

bool QtServiceSocket::send(const QByteArray& bytes)
{
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        m_error = QStringLiteral("Senden an %1: keine Verbindung").arg(m_peer);
        return false;
    }
    // A short count means Qt did not take all bytes into its buffer; the send fails without
    // waiting.
    if (m_socket.write(bytes) != bytes.size()) {
        m_error = describeError(QStringLiteral("Senden an"));
        return false;
    }
    // Each round may wait up to kSendTimeoutMs, so a peer that keeps taking bytes slowly can hold
    // the send longer than that in total.
    while (m_socket.bytesToWrite() > 0) {
        if (!m_socket.waitForBytesWritten(kSendTimeoutMs)) {
            m_error = describeError(QStringLiteral("Senden an"));
            return false;
        }
    }
    return true;
}

QByteArray QtServiceSocket::receive()
{
    if (m_socket.state() == QAbstractSocket::ConnectedState) {
        // Polls the system once: takes what has arrived (and notices a closed
        // connection) even when the event loop has not run since the last tick.
        m_socket.waitForReadyRead(0);
    }
    // Records why the connection was lost only when no earlier error stands, so the first cause
    // survives later ticks.
    if (m_socket.state() != QAbstractSocket::ConnectedState && m_wasConnected && m_error.isEmpty())
        m_error = describeError(QStringLiteral("Verbindung zu"));
    if (!m_socket.isOpen() || m_socket.bytesAvailable() == 0)
        return {};
    return m_socket.read(kMaxReceiveBytes);
}

void QtServiceSocket::close()
{
    m_socket.abort();
    m_wasConnected = false;
}

ServiceSocket::State QtServiceSocket::state() const
{
    if (m_socket.state() == QAbstractSocket::ConnectedState)
        return State::Connected;
    // Lost lasts after a drop until close() or the next connectTo() clears m_wasConnected.
    return m_wasConnected ? State::Lost : State::Unconnected;
}

} // namespace rufana
