#pragma once

#include "decoder/ServerSession.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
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
class DecoderServer : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMaxQueuedBytes = 256 * 1024;
    static constexpr qint64 kReadBufferBytes = 64 * 1024;
    static constexpr int kMaxClients = 32;

    DecoderServer(const decoder::ServiceIdentity& identity, decoder::CredentialSource& credentials,
                  QObject* parent = nullptr);
    ~DecoderServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }

    // One message line (without CR LF) to every logged-in client.
    void push(const std::string& line);
    int loggedInClients() const;
    // Nothing waits to be sent to any client.
    bool allSent() const;
    void closeAll();

signals:
    void firstLogin();

private:
    struct Client
    {
        std::unique_ptr<decoder::ServerSession> session;
        QString peer;
        bool wasLoggedIn = false;
    };

    void accept();
    void read(QTcpSocket* socket);
    bool send(QTcpSocket* socket, const std::string& bytes);
    void drop(QTcpSocket* socket, const char* why);

    const decoder::ServiceIdentity& m_identity;
    decoder::CredentialSource& m_credentials;
    QTcpServer m_server;
    std::map<QTcpSocket*, Client> m_clients;
    bool m_anyLogin = false;
};

} // namespace rufana::decoderservice
