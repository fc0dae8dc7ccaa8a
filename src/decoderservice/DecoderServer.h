#pragma once

#include "decoder/LoginGuard.h"
#include "decoder/ServerSession.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <deque>
#include <map>
#include <memory>

class QTcpSocket;

namespace rufana::decoderservice {

// The TCP side of the service: accepts clients, runs one ServerSession per
// client and pushes message lines to the logged-in ones.
//
// No client can hold up the service or the others: every write only queues
// (Qt sends in the background), a client's unsent bytes are bounded by
// kMaxQueuedBytes and a client beyond it is dropped, what it sends is read
// through a bounded buffer, and the number of clients is limited. A client
// that vanishes is simply forgotten.
//
// Nor can anyone on the network lock the stations out. A connection must log
// in within loginDeadlineMs and is closed otherwise; every connection has TCP
// keepalive, so a peer that vanished without a word is found. Connections
// that have not logged in never keep a new one out: when every slot is taken,
// the oldest of them from the address that holds the most goes, and a new
// connection is turned away only when logged-in clients hold all slots.
// Wrong logins are slowed per address (decoder::LoginThrottle), a connection
// is closed after maxWrongLogins of them, and they reach the log in summary
// (decoder::EventSummary). Logged-in clients are never delayed.
//
// The restart gap: what is decoded while no client is logged in is held for
// holdMs and sent, each line with its own time, to every connection at its
// first login within that time. A client that was logged in when a line was
// decoded got it then and does not get it again.
class DecoderServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 256 * 1024;
    static constexpr qint64 kReadBufferBytes = 64 * 1024;
    static constexpr int kMaxClients = 32;

    struct Limits
    {
        qint64 loginDeadlineMs = 10000;
        int maxWrongLogins = 3;
        decoder::LoginThrottle::Limits throttle;
        qint64 summaryPeriodMs = 60000;
        qint64 holdMs = 30000;
        // Keepalive probes start after this long without traffic and
        // repeat; a peer that answers none of them is gone.
        int keepAliveIdleS = 30;
        int keepAliveIntervalS = 10;
        int keepAliveProbes = 3;
    };

    DecoderServer(const decoder::ServiceIdentity& identity, decoder::CredentialSource& credentials,
                  QObject* parent = nullptr);
    DecoderServer(const decoder::ServiceIdentity& identity, decoder::CredentialSource& credentials,
                  const Limits& limits, QObject* parent = nullptr);
    ~DecoderServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }

    // One message line (without CR LF) to every logged-in client, or, with
    // none logged in, into the hold.
    void push(const std::string& line);
    int loggedInClients() const;
    int clients() const { return static_cast<int>(m_clients.size()); }
    // Nothing waits to be sent to any client.
    bool allSent() const;
    void closeAll();

signals:
    void firstLogin();

private:
    struct Client
    {
        std::unique_ptr<decoder::ServerSession> session;
        QString peer;        // address and port, for the log
        std::string address; // the address alone, for the throttle
        qint64 since = 0;    // connected, or logged out
        bool wasLoggedIn = false;
        bool heldSent = false;
        bool waiting = false; // the session waits for the throttle
        int wrongLogins = 0;
        int deadline = 0; // which login deadline is the current one
    };
    struct Held
    {
        qint64 at = 0;
        std::string bytes; // the line with CR LF
    };

    void accept();
    bool makeRoom(const std::string& address);
    void read(QTcpSocket* socket);
    void handle(QTcpSocket* socket, const decoder::ServerSession::Output& out);
    void answerRefusal(QTcpSocket* socket, const std::string& bytes);
    void resume(QTcpSocket* socket);
    void loginChanged(QTcpSocket* socket, Client& client);
    void armDeadline(QTcpSocket* socket, Client& client);
    bool send(QTcpSocket* socket, const std::string& bytes);
    void drop(QTcpSocket* socket, const char* why);
    void close(QTcpSocket* socket);
    void housekeeping();
    void note(const std::string& line) const;
    qint64 now() const { return m_clock.elapsed(); }

    const decoder::ServiceIdentity& m_identity;
    decoder::CredentialSource& m_credentials;
    Limits m_limits;
    QTcpServer m_server;
    std::map<QTcpSocket*, Client> m_clients;
    decoder::LoginThrottle m_throttle;
    decoder::EventSummary m_summary;
    std::deque<Held> m_held;
    QElapsedTimer m_clock;
    QTimer m_housekeeping;
    bool m_anyLogin = false;
};

} // namespace rufana::decoderservice
