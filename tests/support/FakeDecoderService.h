#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

namespace rufana::test {

// A stand-in for the decoder service on 127.0.0.1 (a free port), speaking its
// protocol as the real service does:
//
// - on connect it greets with "100;<name> <version> READY" before any command;
// - "210" is answered by the information block "111:1:<hex name>",
//   "111:2:<hex version>", "111:3:0020", "111:4:<token>", "111:5:", "111:0"
//   (hex in lower case);
// - "220:<user hex>:<password hex>:<token>" gives "100"; a token other than the
//   one of "111:4:" gives "101:008", wrong credentials "101:003";
// - "202" gives "100" once logged in, "101:001" before;
// - messages are pushed to logged-in clients only; every line ends with CR LF.
//
// For the station's line handling it can cut every write into small pieces
// written apart, or pack a whole answer into one write, and it can stop
// listening (connections are then refused) or close connections at once.
class FakeDecoderService : public QObject
{
    Q_OBJECT
public:
    explicit FakeDecoderService(QObject* parent = nullptr);
    ~FakeDecoderService() override;

    // Listens on 127.0.0.1 at `port`, a free one when 0. A service started
    // again after stop() takes the same port, as a restarted service does.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }
    // Stops listening and closes every connection; the port then refuses.
    void stop();
    // Closes every connection (what was written still arrives) but keeps
    // listening.
    void dropClients();

    void setCredentials(const QByteArray& user, const QByteArray& password);
    void setToken(const QByteArray& token) { m_token = token; }
    void setNameAndVersion(const QByteArray& name, const QByteArray& version);
    // 0: every line in one write. n > 0: each write is cut into pieces of n
    // bytes that are written a few milliseconds apart.
    void setPieceSize(int bytes) { m_pieceSize = bytes; }
    // The lines of one answer (greeting, information block) in one write.
    void setPackAnswers(bool pack) { m_packAnswers = pack; }
    // Accepts and closes at once, without a greeting.
    void setCloseOnConnect(bool close) { m_closeOnConnect = close; }

    // Sends lines (CR LF added) to every logged-in client, in one write.
    // Returns how many clients got them.
    int push(const QList<QByteArray>& lines);
    int push(const QByteArray& line) { return push(QList<QByteArray>{line}); }
    // Bytes as they stand, no line end added: a service that ends in the
    // middle of a line.
    int pushBytes(const QByteArray& bytes);

    // Every line received, without its line end, in order.
    const QList<QByteArray>& received() const { return m_received; }
    int connectionsAccepted() const { return m_accepted; }
    int loggedInClients() const;
    // Everything written to the connections has left for the station: no
    // piece is queued and no byte waits in a socket's buffer.
    bool allWritten() const;

    // Message lines in the service's layout; the ten-character time stamp is
    // fixed.
    static QByteArray lowerHex(const QByteArray& text);
    static QByteArray fiveToneLine(int channel, const QByteArray& code, int kind,
                                   const QByteArray& text = {});
    static QByteArray fmsLine(int channel, const QByteArray& identifier, char status, int direction,
                              int tactical, const QByteArray& text = {});
    static QByteArray pocsagLine(int channel, const QByteArray& address, int function,
                                 const QByteArray& text = {});
    // The station's "telnet.ini" for a service on 127.0.0.1 at `port` with
    // the default login: automatic start, not minimised, every channel.
    static QByteArray telnetIni(quint16 port);

signals:
    void lineReceived(const QByteArray& line);
    // A client's login was accepted.
    void loggedIn();

private:
    struct Client
    {
        QByteArray pending;      // a partial line from the station
        QList<QByteArray> queue; // pieces waiting to be written
        QTimer* pacer = nullptr;
        bool loggedIn = false;
    };

    void accept();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& line);
    void write(QTcpSocket* socket, const QList<QByteArray>& lines);
    void writeBytes(QTcpSocket* socket, const QByteArray& bytes);
    void writeNextPiece(QTcpSocket* socket);
    void forget(QTcpSocket* socket);

    QTcpServer m_server;
    QHash<QTcpSocket*, Client> m_clients;
    QList<QByteArray> m_received;
    QByteArray m_user = "User";
    QByteArray m_password = "Ljvocluk";
    QByteArray m_token = "0004";
    QByteArray m_name = "monitord";
    QByteArray m_version = "0.9.4";
    quint16 m_port = 0;
    int m_pieceSize = 0;
    int m_accepted = 0;
    bool m_packAnswers = false;
    bool m_closeOnConnect = false;
};

} // namespace rufana::test
