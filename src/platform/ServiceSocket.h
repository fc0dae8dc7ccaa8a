#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rufana {

// The TCP connection to the decoder service. The evaluator's timers poll it:
// receive() never waits, and send() returns only when the bytes have left,
// because the handler that sent may block right afterwards (waits are
// behaviour) and the service must see the command now.
class ServiceSocket
{
public:
    enum class State
    {
        Unconnected, // never connected, or closed by close()
        Connected,
        Lost, // the peer closed the connection or it broke
    };

    struct ConnectResult
    {
        bool ok = false;
        QString error; // German, with the address: what went wrong
    };

    // A connection attempt may block the user-interface thread this long; a
    // service on the same machine answers (or refuses) at once, a remote host
    // that does not exist would otherwise hang the station for the system's
    // TCP timeout.
    static constexpr int kConnectTimeoutMs = 2000;

    virtual ~ServiceSocket() = default;
    // Ends an earlier connection first. address: a dotted IPv4 address (a
    // host name works too).
    virtual ConnectResult connectTo(const QString& address, quint16 port,
                                    int timeoutMs = kConnectTimeoutMs) = 0;
    // Writes and waits until the bytes are out; false when not connected.
    virtual bool send(const QByteArray& bytes) = 0;
    // What has arrived, without waiting; at most kMaxReceiveBytes at a time.
    // Bytes that arrived before the peer closed are still returned.
    virtual QByteArray receive() = 0;
    virtual void close() = 0;
    virtual State state() const = 0;
    // The last failure, German; empty when none.
    virtual QString errorString() const = 0;

    static constexpr qint64 kMaxReceiveBytes = 64 * 1024;
};

// Test double: connection attempts succeed or fail as scripted, incoming
// bytes are fed by the test, and every connect, send and close is recorded.
class MemoryServiceSocket final : public ServiceSocket
{
public:
    struct Event
    {
        enum class Kind
        {
            Connect,
            Send,
            Close
        } kind;
        QByteArray data; // "address:port" or the bytes sent
    };

    ConnectResult connectTo(const QString& address, quint16 port,
                            int timeoutMs = kConnectTimeoutMs) override;
    bool send(const QByteArray& bytes) override;
    QByteArray receive() override;
    void close() override;
    State state() const override { return m_state; }
    QString errorString() const override { return m_error; }

    // Script.
    void refuseNextConnects(int count) { m_refusals = count; }
    void feed(const QByteArray& bytes) { m_incoming += bytes; }
    // The peer closes: what was fed before is still received.
    void dropConnection();

    const QList<Event>& events() const { return m_events; }
    QByteArray sent() const;

private:
    QList<Event> m_events;
    QByteArray m_incoming;
    QString m_error;
    State m_state = State::Unconnected;
    int m_refusals = 0;
};

} // namespace rufana
