/*
 * Runs a throwaway pulseaudio daemon and a parec recorder as child processes, both rooted in the
 * temporary directory m_dir. start() launches the server with only the native socket and the null
 * sinks, then polls "pactl info" until it answers. startRecording() launches parec on a sink's
 * monitor and polls until a source output appears. environment() gives every child the same
 * private HOME, runtime directory and PULSE_SERVER, so pactl and parec reach this server. Each
 * failure leaves its reason in m_error.
 */
#include "support/PulseServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

namespace rufana::test {

namespace {

// Used both for waitForStarted and as the whole deadline of each polling loop.
constexpr int kStartTimeoutMs = 15000;
constexpr int kPollMs = 50;

} // namespace

PulseServer::PulseServer(QStringList sinks) : m_sinks(std::move(sinks)) {}

PulseServer::~PulseServer()
{
    // Stopping the recorder first lets parec finish its file while the server still exists;
    // stopRecording() just returns false when nothing is recording.
    stopRecording();
    if (m_server.state() != QProcess::NotRunning) {
        // terminate() asks the daemon to end; kill() after five seconds is the fallback, and the
        // last wait reaps the process.
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
}

QString PulseServer::missingTools()
{
    QStringList missing;
    // pactl is checked as well, because start() and startRecording() probe with it; the result
    // names each missing tool, for example "parec, pactl".
    for (const char* tool : {"pulseaudio", "parec", "pactl"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    }
    return missing.join(QStringLiteral(", "));
}

QString PulseServer::address() const
{
    // The same socket path that start() passes to module-native-protocol-unix.
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

QProcessEnvironment PulseServer::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    env.remove(QStringLiteral("DISPLAY"));
    return env;
}

bool PulseServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    // mkpath of home/.config also creates home, so the HOME that environment() sets exists.
    QDir(m_dir.path()).mkpath(QStringLiteral("home/.config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("run"));
    // The runtime directory is made readable, writable and searchable by its owner only.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // -n skips the default script and -F /dev/null loads an empty one, so only the modules given
    // with -L exist; --exit-idle-time=-1 keeps the server up while no client is connected.
    QStringList args{QStringLiteral("-n"),
                     QStringLiteral("-F"),
                     QStringLiteral("/dev/null"),
                     QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--disable-shm=yes"),
                     QStringLiteral("--log-target=stderr"),
                     QStringLiteral("-L"),
                     QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
                         m_dir.filePath(QStringLiteral("native"))};
    // Without rewinds: a monitor cannot take back what it already passed on,
    // so after a rewind (when a stream starts on a running sink) the
    // recording misses the first milliseconds that the sink itself plays.
    for (const QString& sink : m_sinks)
        args << QStringLiteral("-L")
             << QStringLiteral("module-null-sink norewinds=1 sink_name=") + sink;
    m_server.setProcessEnvironment(environment());
    // With merged channels, the server's stderr log can be read through readAll() in the error
    // messages below.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(QStandardPaths::findExecutable(QStringLiteral("pulseaudio")), args);
    if (!m_server.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("pulseaudio did not start: ") + m_server.errorString();
        return false;
    }
    // waitForStarted only means the process was spawned; the server is ready once pactl info exits
    // with 0.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        // Once the server has ended, every probe would fail until the deadline, so its log is
        // taken at once.
        if (m_server.state() == QProcess::NotRunning) {
            m_error =
                QStringLiteral("pulseaudio ended: ") + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        QProcess probe;
        probe.setProcessEnvironment(environment());
        probe.start(QStandardPaths::findExecutable(QStringLiteral("pactl")),
                    {QStringLiteral("info")});
        // A hanging probe gets five seconds before the loop tries again, and each round uses a new
        // QProcess.
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return true;
        QThread::msleep(kPollMs);
    }
    m_error =
        QStringLiteral("pulseaudio does not answer: ") + QString::fromLocal8Bit(m_server.readAll());
    return false;
}

bool PulseServer::startRecording(const QString& sink, const QString& wavPath)
{
    m_recorder.setProcessEnvironment(environment());
    m_recorder.start(QStandardPaths::findExecutable(QStringLiteral("parec")),
                     {QStringLiteral("--device=") + sink + QStringLiteral(".monitor"),
                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=22050"),
                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
                      QStringLiteral("--file-format=wav"), wavPath});
    if (!m_recorder.waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("parec did not start: ") + m_recorder.errorString();
        return false;
    }
    // Recording begins once parec's stream is connected; what plays before
    // that would be missing from the file.
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // The loop also stops when parec exits, so a parec that fails is reported without waiting for
    // the deadline.
    while (!deadline.hasExpired() && m_recorder.state() == QProcess::Running) {
        QProcess probe;
        probe.setProcessEnvironment(environment());
        probe.start(
            QStandardPaths::findExecutable(QStringLiteral("pactl")),
            {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")});
        // Any non-empty short listing of source outputs counts as connected.
        if (probe.waitForFinished(5000) && !probe.readAllStandardOutput().trimmed().isEmpty())
            return true;
        QThread::msleep(kPollMs);
    }
    m_error = QStringLiteral("parec did not connect: ") +
              QString::fromLocal8Bit(m_recorder.readAllStandardError());
    return false;
}

bool PulseServer::stopRecording()
{
    // Returning false when nothing is recording makes the destructor's call harmless.
    if (m_recorder.state() == QProcess::NotRunning)
        return false;
    // parec finishes the WAV header when it is asked to end.
    m_recorder.terminate();
    if (!m_recorder.waitForFinished(5000)) {
        m_recorder.kill();
        m_recorder.waitForFinished();
        // A killed parec was never asked to end, so it had no chance to finish the header; this is
        // reported as an error.
        m_error = QStringLiteral("parec did not end");
        return false;
    }
    return true;
}

} // namespace rufana::test
