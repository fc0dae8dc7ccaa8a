/*
 * A TCP server gives each connection its own decoder::ServerSession, feeds it what the client
 * sends and writes back what the session answers. Decoded lines go through push() to every
 * logged-in client. The Client entries in m_clients, keyed by socket, hold what the server adds
 * around a session: the peer address, a login-deadline generation, a waiting flag that pauses
 * reading, and a count of wrong logins. Refused logins are delayed per address through m_throttle.
 * Lines pushed while nobody is logged in are held for holdMs and given to the next client that
 * logs in. A periodic housekeeping timer expires held lines, prints due summaries and lets the
 * throttle forget old entries.
 */
#include "decoderservice/DecoderServer.h"

#include <QTcpSocket>
#include <algorithm>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace rufana::decoderservice {

namespace {

// The period at which held lines expire, summaries are printed and the throttle forgets.
constexpr int kHousekeepingMs = 500;

void noteText(const QString& text)
{
    std::fprintf(stderr, "rufana-decoder: %s\n", qPrintable(text));
}

// An IPv4 peer of a dual-stack listener shows as "::ffff:192.0.2.7"; the
// throttle and the log want it as the station's administrator knows it.
std::string addressOf(const QTcpSocket& socket)
{
    QHostAddress address = socket.peerAddress();
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    if (v4)
        address = QHostAddress(ip);
    return address.toString().toStdString();
}

// Qt switches keepalive on with the system's timing, where the first probe
// comes after two hours; a station that vanished should be noticed sooner.
void enableKeepAlive(QTcpSocket& socket, const DecoderServer::Limits& limits)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    // Linux only: these set, in seconds from Limits, the idle time before the first probe and the
    // gap between probes, plus the number of unanswered probes before the connection is dropped.
    const auto fd = static_cast<int>(socket.socketDescriptor());
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &limits.keepAliveIdleS, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &limits.keepAliveIntervalS, sizeof(int));
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &limits.keepAliveProbes, sizeof(int));
#else
    (void)limits;
#endif
}

} // namespace

DecoderServer::DecoderServer(const decoder::ServiceIdentity& identity,
                             decoder::CredentialSource& credentials, QObject* parent)
    : DecoderServer(identity, credentials, Limits{}, parent)
{
}

DecoderServer::DecoderServer(const decoder::ServiceIdentity& identity,
                             decoder::CredentialSource& credentials, const Limits& limits,
                             QObject* parent)
    : QObject(parent), m_identity(identity), m_credentials(credentials), m_limits(limits),
      m_throttle(limits.throttle), m_summary(limits.summaryPeriodMs)
{
    // Housekeeping runs from construction on, before listen() is called.
    m_clock.start();
    connect(&m_server, &QTcpServer::newConnection, this, &DecoderServer::accept);
    connect(&m_housekeeping, &QTimer::timeout, this, &DecoderServer::housekeeping);
    m_housekeeping.start(kHousekeepingMs);
}

DecoderServer::~DecoderServer()
{
    closeAll();
}

bool DecoderServer::listen(const QHostAddress& address, quint16 port)
{
    // Returns QTcpServer::listen's result, which is false when the address and port cannot be
    // bound.
    return m_server.listen(address, port);
}

void DecoderServer::note(const std::string& line) const
{
    // An empty line prints nothing, so callers can pass a summary's result unchecked.
    if (!line.empty())
        noteText(QString::fromStdString(line));
}

void DecoderServer::accept()
{
    // Handles every pending connection in one pass. When kMaxClients are connected and makeRoom()
    // closes no one, the newcomer is aborted and counted. Otherwise a Client entry is made, its
    // reads and disconnect are wired, a login deadline is armed and the greeting is sent.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const std::string address = addressOf(*socket);
        if (static_cast<int>(m_clients.size()) >= kMaxClients && !makeRoom(address)) {
            note(m_summary.add(decoder::EventSummary::Kind::NoFreeSlot, address, now()));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt would otherwise read whatever a client sends into memory
        // without limit; with a bound, TCP flow control holds the client.
        socket->setReadBufferSize(kReadBufferBytes);
        enableKeepAlive(*socket, m_limits);
        Client& client = m_clients[socket];
        client.session = std::make_unique<decoder::ServerSession>(m_identity, m_credentials);
        client.address = address;
        client.peer = QString::fromStdString(address) + ":" + QString::number(socket->peerPort());
        client.since = now();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // erase returns 0 when close() already removed the entry and scheduled the deletion,
            // so a socket is never deleted twice.
            if (m_clients.erase(socket) > 0)
                socket->deleteLater();
        });
        armDeadline(socket, client);
        send(socket, client.session->greeting());
    }
}

// Every slot is taken: closes the oldest connection that has not logged in,
// from the address that holds the most of them (the new one counted), so
// that one busy address cannot push out another's station while it logs in.
bool DecoderServer::makeRoom(const std::string& address)
{
    // Example: a newcomer comes from A while two connections from A (since 5 and 9) and one from B
    // (since 1) have not logged in. The counts are A 3 and B 1, so A's connection from 5 is
    // closed, not B's older one. When every count is 1, the oldest overall is closed.
    std::map<std::string, int> waiting{{address, 1}};
    QTcpSocket* oldest = nullptr;
    for (const auto& [socket, client] : m_clients) {
        if (client.session->loggedIn())
            continue;
        ++waiting[client.address];
        if (!oldest || client.since < m_clients.at(oldest).since)
            oldest = socket;
    }
    // Every slot belongs to a logged-in client, so nobody is closed and the newcomer is refused.
    if (!oldest)
        return false;
    const auto busiest = std::max_element(waiting.begin(), waiting.end(),
                                          [](auto& a, auto& b) { return a.second < b.second; });
    QTcpSocket* victim = nullptr;
    if (busiest->second > 1) {
        for (const auto& [socket, client] : m_clients) {
            if (!client.session->loggedIn() && client.address == busiest->first &&
                (!victim || client.since < m_clients.at(victim).since))
                victim = socket;
        }
    }
    if (!victim)
        victim = oldest;
    note(m_summary.add(decoder::EventSummary::Kind::NoLogin, m_clients.at(victim).address, now()));
    close(victim);
    return true;
}

void DecoderServer::armDeadline(QTcpSocket* socket, Client& client)
{
    // Each arming bumps the generation, so a timer from an earlier arming finds another number and
    // does nothing. The timer has the socket as its context and is dropped if the socket is
    // destroyed first.
    const int deadline = ++client.deadline;
    QTimer::singleShot(m_limits.loginDeadlineMs, socket, [this, socket, deadline] {
        const auto it = m_clients.find(socket);
        if (it == m_clients.end() || it->second.deadline != deadline ||
            it->second.session->loggedIn())
            return;
        note(m_summary.add(decoder::EventSummary::Kind::NoLogin, it->second.address, now()));
        close(socket);
    });
}

void DecoderServer::read(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    // A client waiting for the throttle is read once it goes on; until then
    // its bytes stay in the bounded buffer and TCP holds the rest.
    if (it == m_clients.end() || it->second.waiting)
        return;
    const QByteArray bytes = socket->readAll();
    decoder::ServerSession& session = *it->second.session;
    // The gate is set anew on every read, so it follows the throttle as time passes: Held while
    // the address's check time is still ahead.
    session.setLoginGate(m_throttle.checkAt(it->second.address, now()) > now()
                             ? decoder::ServerSession::LoginGate::Held
                             : decoder::ServerSession::LoginGate::PauseAfterRefusal);
    handle(socket, session.receive(std::string_view(bytes.constData(), bytes.size())));
}

void DecoderServer::resume(QTcpSocket* socket)
{
    // Bytes that piled up while the client waited raise no new readyRead, so they are read here
    // once the session has resumed.
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    it->second.waiting = false;
    decoder::ServerSession& session = *it->second.session;
    session.setLoginGate(m_throttle.checkAt(it->second.address, now()) > now()
                             ? decoder::ServerSession::LoginGate::Held
                             : decoder::ServerSession::LoginGate::PauseAfterRefusal);
    handle(socket, session.resume());
    // handle() may have closed the client, so the entry is looked up again.
    it = m_clients.find(socket);
    if (it != m_clients.end() && !it->second.waiting && socket->bytesAvailable() > 0)
        read(socket);
}

void DecoderServer::handle(QTcpSocket* socket, const decoder::ServerSession::Output& out)
{
    // The order matters. A login change is logged and acted on first, and held lines are appended
    // once at the first login. A refusal from a client that was not logged in then diverts to a
    // delayed answer. Otherwise bytes are sent, and the connection closes when asked or after
    // maxWrongLogins. Failing both, the connection resumes or waits for the throttle.
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client& client = it->second;
    const bool wasLoggedIn = client.wasLoggedIn;
    std::string bytes = out.bytes;
    const bool loggedIn = client.session->loggedIn();
    // On logout the client counts as a newcomer again: its since time restarts and a new login
    // deadline is armed. The first login of all emits firstLogin, once.
    if (loggedIn != client.wasLoggedIn) {
        client.wasLoggedIn = loggedIn;
        noteText("client " + client.peer + (loggedIn ? " logged in" : " logged out"));
        if (!loggedIn) {
            client.since = now();
            armDeadline(socket, client);
        } else if (!m_anyLogin) {
            m_anyLogin = true;
            emit firstLogin();
        }
    }
    if (loggedIn && !client.heldSent) {
        client.heldSent = true;
        // Example: with holdMs 60000 at now 100000, held lines stamped 40000 or later are sent.
        // heldSent keeps any client from getting them twice.
        const qint64 from = now() - m_limits.holdMs;
        for (const Held& held : m_held) {
            if (held.at >= from)
                bytes += held.bytes;
        }
    }
    if (out.loginRefused) {
        note(m_summary.add(decoder::EventSummary::Kind::RefusedLogin, client.address, now()));
        ++client.wrongLogins;
        const qint64 answerAt = m_throttle.refused(client.address, now());
        // A client that was logged in is never delayed; anyone else waits
        // for the answer, and so does every further login from its address.
        if (!wasLoggedIn) {
            // waiting keeps read() from handing on more bytes until answerRefusal() resumes. The
            // captured bytes include any held lines.
            client.waiting = true;
            QTimer::singleShot(std::max<qint64>(0, answerAt - now()), Qt::PreciseTimer, socket,
                               [this, socket, bytes] { answerRefusal(socket, bytes); });
            return;
        }
    }
    if (!bytes.empty() && !send(socket, bytes))
        return;
    if (out.close || client.wrongLogins >= m_limits.maxWrongLogins) {
        // Sends what is queued ("199", "101:003"), then closes; the client
        // is forgotten when the socket reports the close. Deleting the
        // socket now would lose the answer.
        client.waiting = true;
        socket->disconnectFromHost();
        return;
    }
    // A refusal to a client that was logged in is answered at once, and the session continues
    // straight away.
    if (out.loginRefused) {
        resume(socket);
        return;
    }
    if (out.waitsAtLogin) {
        // The session waits at login, so reading pauses until the throttle's check time for this
        // address.
        client.waiting = true;
        const qint64 checkAt = m_throttle.checkAt(client.address, now());
        QTimer::singleShot(std::max<qint64>(0, checkAt - now()), Qt::PreciseTimer, socket,
                           [this, socket] { resume(socket); });
    }
}

void DecoderServer::answerRefusal(QTcpSocket* socket, const std::string& bytes)
{
    // Runs once the throttle delay is over: sends the refusal answer, closes after maxWrongLogins
    // refusals, and otherwise resumes.
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    if (!send(socket, bytes))
        return;
    if (it->second.wrongLogins >= m_limits.maxWrongLogins) {
        socket->disconnectFromHost();
        return;
    }
    resume(socket);
}

bool DecoderServer::send(QTcpSocket* socket, const std::string& bytes)
{
    // A client whose unsent output exceeds kMaxQueuedBytes after this write is dropped. false
    // tells the caller the client is no longer in m_clients.
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (socket->bytesToWrite() > kMaxQueuedBytes) {
        drop(socket, "does not read what it is sent");
        return false;
    }
    return true;
}

void DecoderServer::drop(QTcpSocket* socket, const char* why)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    noteText("dropped client " + it->second.peer + ": " + why);
    close(socket);
}

void DecoderServer::close(QTcpSocket* socket)
{
    // Erasing first means the disconnected handler, which abort() may trigger, finds no entry and
    // leaves deletion to the deleteLater below.
    m_clients.erase(socket);
    socket->abort();
    socket->deleteLater();
}

void DecoderServer::push(const std::string& line)
{
    const std::string bytes = line + "\r\n";
    // send() may drop and erase a client, so targets are collected first rather than sending while
    // iterating m_clients.
    std::vector<QTcpSocket*> targets;
    for (const auto& [socket, client] : m_clients) {
        if (client.session->loggedIn() && !client.session->closing())
            targets.push_back(socket);
    }
    if (targets.empty()) {
        // With nobody to send to, the line is held with its time, and housekeeping runs at once to
        // trim expired lines.
        m_held.push_back({now(), bytes});
        housekeeping();
        return;
    }
    for (QTcpSocket* socket : targets)
        send(socket, bytes);
}

void DecoderServer::housekeeping()
{
    const qint64 t = now();
    // Held lines are appended in time order, so the expired ones are all at the front.
    while (!m_held.empty() && m_held.front().at < t - m_limits.holdMs)
        m_held.pop_front();
    for (const std::string& line : m_summary.due(t))
        note(line);
    m_throttle.forget(t);
}

int DecoderServer::loggedInClients() const
{
    int count = 0;
    for (const auto& [socket, client] : m_clients)
        count += client.session->loggedIn() ? 1 : 0;
    return count;
}

bool DecoderServer::allSent() const
{
    // True once every client's write buffer is empty.
    for (const auto& [socket, client] : m_clients) {
        if (socket->bytesToWrite() > 0)
            return false;
    }
    return true;
}

void DecoderServer::closeAll()
{
    m_housekeeping.stop();
    m_server.close();
    // Moving the map out first means disconnected signals from disconnectFromHost find no entry
    // and schedule no second deletion; each socket is deleted later here instead.
    auto clients = std::move(m_clients);
    m_clients.clear();
    for (auto& [socket, client] : clients) {
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

} // namespace rufana::decoderservice
