#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace rufana::test {

// A private PulseAudio server for the sound tests: no configuration, no
// hardware, only null sinks whose monitors can be recorded. HOME and
// XDG_RUNTIME_DIR point into a temporary directory so that neither the
// server nor its clients touch the user's sound setup. The first sink is the
// server's default output.
class PulseServer
{
public:
    explicit PulseServer(QStringList sinks = {QStringLiteral("rec")});
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Empty when pulseaudio and parec are installed, else what is missing.
    static QString missingTools();

    // Starts the server and waits until it answers. False with error().
    bool start();
    QString error() const { return m_error; }
    // For PULSE_SERVER.
    QString address() const;
    // For a client of this server: PULSE_SERVER, and HOME and the runtime
    // directory kept away from the user's own sound setup.
    QProcessEnvironment environment() const;

    // Records the monitor of a sink into a WAV file (16-bit mono, 22050 Hz)
    // until stopRecording().
    bool startRecording(const QString& sink, const QString& wavPath);
    bool stopRecording();

private:
    QStringList m_sinks;
    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_recorder;
    QString m_error;
};

} // namespace rufana::test
