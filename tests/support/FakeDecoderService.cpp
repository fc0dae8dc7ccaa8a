/*
 * A loopback TCP server that plays the decoder service's side of its line protocol for tests. Each
 * accepted socket gets a Client entry in m_clients holding its unfinished input, its queue of
 * outgoing pieces and a timer that paces them. readyRead feeds read(), which cuts the input into
 * lines and hands each to answer() for the greeting and login dialogue. Every outgoing byte passes
 * through writeBytes(), which writes at once or queues pieces for writeNextPiece(), keeping the
 * order either way. The static helpers build message lines in the service's layout for tests to
 * push.
 */
#include "support/FakeDecoderService.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace rufana::test {

namespace {

// The service stamps messages with a ten-character time; the station ignores it.
constexpr char kTimeStamp[] = "1765530000";
// Pieces of a cut write go out this far apart, so that the station's receives
// really see them separately.
constexpr int kPieceGapMs = 3;

// Decodes hex digits of either case, to compare the login's user and password fields with the
// configured ones.
QByteArray fromHex(const QByteArray& hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

FakeDecoderService::FakeDecoderService(QObject* parent) : QObject(parent)
{
    // A child, so that a service moved to a thread of its own takes its
    // server (and the connections it accepts) along.
    m_server.setParent(this);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeDecoderService::accept);
}

FakeDecoderService::~FakeDecoderService()
{
    // The server is closed and every client dropped before the members go away.
    stop();
}

bool FakeDecoderService::start(quint16 port)
{
    // Port 0 lets the system choose a free port, and listening only on the loopback address keeps
    // the service off the network.
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    // The port actually bound is kept, so port() reports the chosen one after start(0).
    m_port = m_server.serverPort();
    return true;
}

void FakeDecoderService::stop()
{
    m_server.close();
    dropClients();
}

void FakeDecoderService::dropClients()
{
    // Works on a copy of the keys, since forget() erases entries while the loop runs.
    const QList<QTcpSocket*> sockets = m_clients.keys();
    for (QTcpSocket* socket : sockets) {
        // Forgetting first stops the pacer and discards queued pieces, so nothing more is written
        // once the close starts.
        forget(socket);
        // As a service that ends: what was written still arrives, then the
        // connection closes.
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

void FakeDecoderService::setCredentials(const QByteArray& user, const QByteArray& password)
{
    m_user = user;
    m_password = password;
}

void FakeDecoderService::setNameAndVersion(const QByteArray& name, const QByteArray& version)
{
    m_name = name;
    m_version = version;
}

int FakeDecoderService::loggedInClients() const
{
    int count = 0;
    for (const Client& c : m_clients)
        count += c.loggedIn ? 1 : 0;
    return count;
}

bool FakeDecoderService::allWritten() const
{
    for (auto it = m_clients.cbegin(); it != m_clients.cend(); ++it) {
        // A client is still busy while pieces wait in its queue or its socket holds unsent bytes.
        if (!it->queue.isEmpty() || it.key()->bytesToWrite() > 0)
            return false;
    }
    return true;
}

void FakeDecoderService::accept()
{
    // One newConnection signal may stand for several waiting connections, so all of them are
    // taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_accepted;
        // These connections count in m_accepted but never get a Client entry.
        if (m_closeOnConnect) {
            socket->disconnectFromHost();
            socket->deleteLater();
            continue;
        }
        Client& client = m_clients[socket];
        // The timer is the socket's child, so it is deleted with the socket.
        client.pacer = new QTimer(socket);
        client.pacer->setInterval(kPieceGapMs);
        connect(client.pacer, &QTimer::timeout, this, [this, socket] { writeNextPiece(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        // On disconnect the entry is removed first, then the socket is deleted from the event
        // loop.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
        // The greeting passes through write() like any answer, so with a piece size set it too
        // arrives cut.
        write(socket, {"100;" + m_name + " " + m_version + " READY"});
    }
}

void FakeDecoderService::forget(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    if (it->pacer)
        it->pacer->stop();
    m_clients.erase(it);
}

void FakeDecoderService::read(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    // Bytes after the last newline stay in pending until the rest of the line arrives.
    it->pending += socket->readAll();
    qsizetype end;
    while ((end = it->pending.indexOf('\n')) >= 0) {
        QByteArray line = it->pending.left(end);
        it->pending.remove(0, end + 1);
        // A trailing CR is dropped, so lines ending in LF and lines ending in CR LF are read
        // alike.
        if (line.endsWith('\r'))
            line.chop(1);
        m_received.append(line);
        emit lineReceived(line);
        answer(socket, line);
        // A slot on lineReceived or loggedIn may call stop() or dropClients() and erase this
        // entry. So the iterator is looked up again, and reading ends once the client is gone.
        it = m_clients.find(socket);
        if (it == m_clients.end())
            return;
    }
}

void FakeDecoderService::answer(QTcpSocket* socket, const QByteArray& line)
{
    Client& client = m_clients[socket];
    // Any other line is recorded but gets no answer.
    if (line == "210") {
        const QList<QByteArray> block{"111:1:" + lowerHex(m_name),
                                      "111:2:" + lowerHex(m_version),
                                      "111:3:0020",
                                      "111:4:" + m_token,
                                      "111:5:",
                                      "111:0"};
        // When packed, the six lines leave in one write; otherwise each line goes out in its own
        // write.
        if (m_packAnswers) {
            write(socket, block);
        } else {
            for (const QByteArray& l : block)
                write(socket, {l});
        }
    } else if (line.startsWith("220:")) {
        const QList<QByteArray> fields = line.split(':');
        // The token is checked before the credentials, so a wrong token with wrong credentials
        // answers 101:008.
        if (fields.size() != 4 || fields[3] != m_token) {
            write(socket, {"101:008"});
        } else if (fromHex(fields[1]) != m_user || fromHex(fields[2]) != m_password) {
            write(socket, {"101:003"});
        } else {
            client.loggedIn = true;
            write(socket, {"100"});
            emit loggedIn();
        }
    } else if (line == "202") {
        // "202" reports the login state: 100 once logged in, otherwise 101:001.
        write(socket, {client.loggedIn ? QByteArray("100") : QByteArray("101:001")});
    }
}

int FakeDecoderService::push(const QList<QByteArray>& lines)
{
    int count = 0;
    const QList<QTcpSocket*> sockets = m_clients.keys();
    for (QTcpSocket* socket : sockets) {
        // Clients that have not logged in get nothing and are not counted.
        if (!m_clients[socket].loggedIn)
            continue;
        write(socket, lines);
        ++count;
    }
    return count;
}

int FakeDecoderService::pushBytes(const QByteArray& bytes)
{
    int count = 0;
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->loggedIn) {
            writeBytes(it.key(), bytes);
            ++count;
        }
    }
    return count;
}

void FakeDecoderService::write(QTcpSocket* socket, const QList<QByteArray>& lines)
{
    QByteArray bytes;
    // All lines go into one buffer, so without a piece size they leave in one write.
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    writeBytes(socket, bytes);
}

void FakeDecoderService::writeBytes(QTcpSocket* socket, const QByteArray& bytes)
{
    Client& client = m_clients[socket];
    // Writing directly is allowed only when nothing is queued; otherwise the new bytes queue
    // behind the earlier pieces to keep their order.
    if (m_pieceSize <= 0 && client.queue.isEmpty()) {
        socket->write(bytes);
        socket->flush();
        return;
    }
    // With a piece size of 4, "100\r\n" becomes "100\r" and "\n". With no piece size but a busy
    // queue, the bytes form one piece.
    const int size = m_pieceSize > 0 ? m_pieceSize : int(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); i += size)
        client.queue.append(bytes.mid(i, size));
    // One piece leaves per timer tick, so pieces go out kPieceGapMs apart.
    if (!client.pacer->isActive())
        client.pacer->start();
}

void FakeDecoderService::writeNextPiece(QTcpSocket* socket)
{
    auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    // The pacer stops once the queue is empty and is restarted by the next queued write.
    if (it->queue.isEmpty()) {
        it->pacer->stop();
        return;
    }
    socket->write(it->queue.takeFirst());
    socket->flush();
}

QByteArray FakeDecoderService::lowerHex(const QByteArray& text)
{
    // toHex gives lower-case digits, as the protocol's hex fields use: "ab" becomes "6162".
    return text.toHex();
}

QByteArray FakeDecoderService::fiveToneLine(int channel, const QByteArray& code, int kind,
                                            const QByteArray& text)
{
    // The layout is 300:stamp:channel:code:kind:hex text, and an empty text still leaves the final
    // colon.
    return "300:" + QByteArray(kTimeStamp) + ":" + QByteArray::number(channel) + ":" + code + ":" +
           QByteArray::number(kind) + ":" + lowerHex(text);
}

QByteArray FakeDecoderService::fmsLine(int channel, const QByteArray& identifier, char status,
                                       int direction, int tactical, const QByteArray& text)
{
    QByteArray line = "310:" + QByteArray(kTimeStamp) + ":" + QByteArray::number(channel) + ":" +
                      identifier + ":" + QByteArray(1, status) +
                      ":1:" + QByteArray::number(direction) + ":" + QByteArray::number(tactical);
    // Unlike the other lines, an FMS line without text has no trailing text field at all.
    if (!text.isEmpty())
        line += ":" + lowerHex(text);
    return line;
}

QByteArray FakeDecoderService::pocsagLine(int channel, const QByteArray& address, int function,
                                          const QByteArray& text)
{
    // Same layout as fiveToneLine, with address and function in place of code and kind.
    return "320:" + QByteArray(kTimeStamp) + ":" + QByteArray::number(channel) + ":" + address +
           ":" + QByteArray::number(function) + ":" + lowerHex(text);
}

QByteArray FakeDecoderService::telnetIni(quint16 port)
{
    // Each value fills a 20-character column before its comment, and leftJustified pads a shorter
    // value but does not cut a longer one. The user and password match the service's defaults, so
    // a station reading this file can log in.
    const auto field = [](const QByteArray& value) { return value.leftJustified(20, ' '); };
    return "C:\\Rufana\\INIsound\\TELNET.INI 01.12.2026/10:00:00\r\n" + field("127.0.0.1") +
           "//IP-Adr. Server\r\n" + field(QByteArray::number(port)) + "//Port Monitord\r\n" +
           field("User") + "//User\r\n" + field("Ljvocluk") + "//Passwort\r\n" + field("1") +
           "//autom. Start (0=nein)\r\n" + field("0") + "//minimiert (0=nein)\r\n" + field("1") +
           "//speichern (0=nein)\r\n" + field("111") +
           "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)\r\n";
}

} // namespace rufana::test
