#include "support/MosquittoBroker.h"

#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <pwd.h>
#include <unistd.h>

namespace rufana::test {

namespace {

quint16 freePort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

MosquittoBroker::MosquittoBroker()
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

QString MosquittoBroker::uri() const
{
    return QStringLiteral("mqtts://127.0.0.1:%1").arg(m_port);
}

QString MosquittoBroker::otherHostUri() const
{
    return QStringLiteral("mqtts://127.0.0.1:%1").arg(m_otherHostPort);
}

QString MosquittoBroker::caFile() const
{
    return m_dir.filePath("ca.crt");
}

QString MosquittoBroker::otherCaFile() const
{
    return m_dir.filePath("other-ca.crt");
}

bool MosquittoBroker::run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    p.start(program, arguments);
    if (p.waitForFinished(kRealTimeWaitMs) && p.exitStatus() == QProcess::NormalExit &&
        p.exitCode() == 0)
        return true;
    *error = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(p.readAll()) +
             p.errorString();
    return false;
}

bool MosquittoBroker::setUp(QString* error)
{
    if (!m_dir.isValid()) {
        *error = "no temporary directory";
        return false;
    }
    m_port = freePort();
    do
        m_otherHostPort = freePort();
    while (m_otherHostPort == m_port);
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    auto ca = [&](const QString& name, const QString& subject) {
        return run("openssl",
                   QStringList{"req", "-x509"} + ec +
                       QStringList{"-keyout", name + ".key", "-out", name + ".crt", "-days", "2",
                                   "-subj", subject},
                   error);
    };
    // The server certificate names 127.0.0.1 as its address, which the client
    // checks beside the signature.
    writeAll(m_dir.filePath("server.ext"), "subjectAltName=IP:127.0.0.1\n");
    writeAll(m_dir.filePath("other-host.ext"), "subjectAltName=DNS:anderer-host.invalid\n");
    auto server = [&](const QString& name, const QString& subject) {
        return run("openssl",
                   QStringList{"req"} + ec +
                       QStringList{"-keyout", name + ".key", "-out", name + ".csr", "-subj",
                                   subject},
                   error) &&
               run("openssl",
                   {"x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", name + ".crt", "-days", "2", "-extfile",
                    name + ".ext"},
                   error);
    };
    if (!ca("ca", "/CN=Rufana Test-CA") || !ca("other-ca", "/CN=Fremde CA") ||
        !server("server", "/CN=127.0.0.1") || !server("other-host", "/CN=anderer-host.invalid"))
        return false;
    writeAll(m_dir.filePath("passwd"), {});
    if (!run("mosquitto_passwd", {"-b", "passwd", kStationUser, kStationPassword}, error) ||
        !run("mosquitto_passwd", {"-b", "passwd", kViewerUser, kViewerPassword}, error) ||
        !run("mosquitto_passwd", {"-b", "passwd", kControlUser, kControlPassword}, error))
        return false;
    writeAll(m_dir.filePath("acl"), QByteArray("user ") + kStationUser +
                                        "\ntopic readwrite rufana/#\n\nuser " + kViewerUser +
                                        "\ntopic read rufana/#\n\nuser " + kControlUser +
                                        "\ntopic write rufana/v1/+/request\n"
                                        "topic read rufana/v1/+/request/result\n");
    // Started as root, mosquitto would switch to its own user, which cannot
    // read this directory; it stays the user that runs the test.
    const passwd* self = getpwuid(getuid());
    const QByteArray user = self ? QByteArray(self->pw_name) : QByteArray("root");
    const QByteArray d = m_dir.path().toLocal8Bit();
    // max_inflight_messages: an MQTT 5 client may have only this many QoS 1
    // messages unacknowledged (the broker's Receive Maximum); at mosquitto's
    // default of 20 a burst crawls, see the README. autosave_interval 1 keeps
    // the sessions on disk within a second, so a broker killed and started
    // again still knows its subscribers; max_queued_messages keeps all that a
    // subscriber has not taken yet through a burst. Not 0 ("no limit"): with it,
    // mosquitto 2.0 drops the connection of an MQTT 5 client whose publish the
    // access list refuses, instead of answering it.
    const QByteArray config =
        "user " + user + "\nper_listener_settings false\n" + "max_inflight_messages 1000\n" +
        "allow_anonymous false\npassword_file " + d + "/passwd\nacl_file " + d +
        "/acl\npersistence true\npersistence_location " + d +
        "/\nautosave_interval 1\nmax_queued_messages 1000000\nlistener " +
        QByteArray::number(m_port) + " 127.0.0.1\ncafile " + d + "/ca.crt\ncertfile " + d +
        "/server.crt\nkeyfile " + d + "/server.key\nlistener " +
        QByteArray::number(m_otherHostPort) + " 127.0.0.1\ncafile " + d + "/ca.crt\ncertfile " + d +
        "/other-host.crt\nkeyfile " + d + "/other-host.key\n";
    return writeAll(m_dir.filePath("mosquitto.conf"), config);
}

bool MosquittoBroker::start(QString* error)
{
    m_process.start("mosquitto", {"-c", m_dir.filePath("mosquitto.conf")});
    if (!m_process.waitForStarted(kRealTimeWaitMs)) {
        *error = "mosquitto: " + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(kRealTimeWaitMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(1000))
            return true;
        if (m_process.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    *error = "mosquitto does not listen: " + QString::fromLocal8Bit(m_process.readAll());
    stop();
    return false;
}

void MosquittoBroker::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kRealTimeWaitMs))
        m_process.kill();
    m_process.waitForFinished(kRealTimeWaitMs);
}

void MosquittoBroker::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(kRealTimeWaitMs);
}

} // namespace rufana::test
