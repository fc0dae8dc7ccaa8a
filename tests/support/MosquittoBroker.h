#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace rufana::test {

// A mosquitto broker of its own for a test, on a free port of 127.0.0.1, with
// a configuration made for it: TLS only (a CA and a server certificate for
// 127.0.0.1 made with openssl), login required (password file made with
// mosquitto_passwd), an ACL, and persistence in its directory so that a stop
// and start keeps the sessions and what they hold, as a real broker's restart
// does. A broker that is killed keeps what it saved last: it saves every
// second, and it queues without limit for a client that is away, so that a
// test of an outage sees what the clients do rather than the broker's limits.
// Started again, it listens on the same port with the same data. Stopped when
// destroyed.
class MosquittoBroker
{
public:
    // Logins of the password file. The station may read and write below
    // rufana/; the viewer may only read; the control centre may only send
    // remote requests and read their answers.
    static constexpr const char* kStationUser = "station";
    static constexpr const char* kStationPassword = "Wache-1-geheim";
    static constexpr const char* kViewerUser = "viewer";
    static constexpr const char* kViewerPassword = "nur-lesen";
    static constexpr const char* kControlUser = "leitstelle";
    static constexpr const char* kControlPassword = "Auftrag-geheim";

    MosquittoBroker();
    ~MosquittoBroker();

    // Makes the certificates and files. False with error on failure.
    bool setUp(QString* error);
    // Starts the broker and waits until it takes connections.
    bool start(QString* error);
    // Ends it as an administrator does (it saves its sessions first).
    void stop();
    // Ends it as a crash or a power cut does (SIGKILL): no goodbye, nothing
    // saved beyond the last autosave.
    void kill();
    bool running() const { return m_process.state() != QProcess::NotRunning; }

    quint16 port() const { return m_port; }
    QString uri() const; // mqtts://127.0.0.1:<port>
    // A second listener of the same broker whose certificate, signed by the
    // same CA, names another host: a client must refuse it.
    QString otherHostUri() const;
    QString caFile() const;      // the CA that signed the broker's certificate
    QString otherCaFile() const; // a CA that did not
    QString dir() const { return m_dir.path(); }

private:
    bool run(const QString& program, const QStringList& arguments, QString* error);

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_otherHostPort = 0;
};

} // namespace rufana::test
