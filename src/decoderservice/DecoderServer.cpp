#include "decoderservice/DecoderServer.h"

#include <QTcpSocket>
#include <cstdio>

namespace rufana::decoderservice {

namespace {

void note(const QString& text)
{
    std::fprintf(stderr, "rufana-decoder: %s\n", qPrintable(text));
}

} // namespace

DecoderServer::DecoderServer(const decoder::ServiceIdentity& identity,
                             decoder::CredentialSource& credentials, QObject* parent)
    : QObject(parent), m_identity(identity), m_credentials(credentials)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DecoderServer::accept);
}

DecoderServer::~DecoderServer()
{
    closeAll();
}

bool DecoderServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server.listen(address, port);
}

void DecoderServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const QString peer =
            socket->peerAddress().toString() + ":" + QString::number(socket->peerPort());
        if (static_cast<int>(m_clients.size()) >= kMaxClients) {
            note("refused " + peer + ": too many clients");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt would otherwise read whatever a client sends into memory
        // without limit; with a bound, TCP flow control holds the client.
        socket->setReadBufferSize(kReadBufferBytes);
        Client& client = m_clients[socket];
        client.session = std::make_unique<decoder::ServerSession>(m_identity, m_credentials);
        client.peer = peer;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_clients.erase(socket) > 0)
                socket->deleteLater();
        });
        note("client " + peer + " connected");
        send(socket, client.session->greeting());
    }
}

void DecoderServer::read(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    const QByteArray bytes = socket->readAll();
    const decoder::ServerSession::Output out =
        it->second.session->receive(std::string_view(bytes.constData(), bytes.size()));
    const bool loggedIn = it->second.session->loggedIn();
    if (loggedIn != it->second.wasLoggedIn) {
        it->second.wasLoggedIn = loggedIn;
        note("client " + it->second.peer + (loggedIn ? " logged in" : " logged out"));
    }
    if (!out.bytes.empty() && !send(socket, out.bytes))
        return;
    if (out.close) {
        // Sends what is queued ("199"), then closes; the client is forgotten
        // when the socket reports the close. Deleting the socket now would
        // lose the answer.
        socket->disconnectFromHost();
        return;
    }
    if (loggedIn && !m_anyLogin) {
        m_anyLogin = true;
        emit firstLogin();
    }
}

bool DecoderServer::send(QTcpSocket* socket, const std::string& bytes)
{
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
    note("dropped client " + it->second.peer + ": " + why);
    m_clients.erase(it);
    socket->abort();
    socket->deleteLater();
}

void DecoderServer::push(const std::string& line)
{
    const std::string bytes = line + "\r\n";
    std::vector<QTcpSocket*> targets;
    for (const auto& [socket, client] : m_clients) {
        if (client.session->loggedIn() && !client.session->closing())
            targets.push_back(socket);
    }
    for (QTcpSocket* socket : targets)
        send(socket, bytes);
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
    for (const auto& [socket, client] : m_clients) {
        if (socket->bytesToWrite() > 0)
            return false;
    }
    return true;
}

void DecoderServer::closeAll()
{
    m_server.close();
    auto clients = std::move(m_clients);
    m_clients.clear();
    for (auto& [socket, client] : clients) {
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

} // namespace rufana::decoderservice
