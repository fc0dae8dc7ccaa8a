#pragma once

#include "platform/ServiceSocket.h"

#include <QTcpSocket>

namespace rufana {

// ServiceSocket on QTcpSocket, used from the thread that created it. Nothing
// here relies on the event loop having run: the connection attempt and the
// writes wait for themselves, and receive() polls the system once without
// blocking, so a handler that blocks between timer ticks loses nothing.
//
// Qt's read buffer is bounded (kMaxReceiveBytes): a peer that floods the
// station is held back by TCP flow control instead of filling memory.
class QtServiceSocket final : public ServiceSocket
{
public:
    QtServiceSocket();
    ~QtServiceSocket() override;
    QtServiceSocket(const QtServiceSocket&) = delete;
    QtServiceSocket& operator=(const QtServiceSocket&) = delete;

    ConnectResult connectTo(const QString& address, quint16 port,
                            int timeoutMs = kConnectTimeoutMs) override;
    bool send(const QByteArray& bytes) override;
    QByteArray receive() override;
    void close() override;
    State state() const override;
    QString errorString() const override { return m_error; }

private:
    QString describeError(const QString& what) const;

    QTcpSocket m_socket;
    QString m_error;
    QString m_peer; // "address:port" for messages
    bool m_wasConnected = false;
};

} // namespace rufana
