#include "platform/QtSoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>
#include <QtEndian>
#include <algorithm>

namespace rufana {

namespace {

// The sink reports "idle" as soon as it has handed the last byte on, but the
// sound server still holds the end of the signal in its buffers: on a
// PulseAudio server that was measured at about 200 ms, and a server without
// hardware behind it runs seconds late. Stopping the sink then cuts the
// signal (the last tone of a five-tone call, the end of an FMS telegram). So
// the output counts as playing until the signal's own length has passed
// since the start plus the sink's buffer, at least 200 ms; and the idle sink
// is closed only some seconds later (or by the next play or stop), so that a
// late server still plays everything it was given.
constexpr qint64 kMinDrainMs = 200;
constexpr qint64 kDrainMarginMs = 50;
constexpr int kCloseIdleAfterMs = 3000;

quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

QString sinkError(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return QStringLiteral("kein Fehler");
    case QAudio::OpenError:
        return QStringLiteral("Gerät lässt sich nicht öffnen");
    case QAudio::IOError:
        return QStringLiteral("Ein-/Ausgabefehler");
    case QAudio::UnderrunError:
        return QStringLiteral("Daten kamen zu spät");
    case QAudio::FatalError:
        return QStringLiteral("Gerät nicht verfügbar");
    }
    return QStringLiteral("unbekannter Fehler");
}

} // namespace

// Owns the sink; lives on the output's thread and is only touched there.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    SoundPlayer()
        : m_buffer(new QBuffer(this)), m_drainTimer(new QTimer(this)),
          m_closeTimer(new QTimer(this))
    {
        m_drainTimer->setSingleShot(true);
        m_closeTimer->setSingleShot(true);
        connect(m_drainTimer, &QTimer::timeout, this, [this] {
            m_playing = false;
            m_closeTimer->start(kCloseIdleAfterMs);
        });
        connect(m_closeTimer, &QTimer::timeout, this, &SoundPlayer::finish);
    }

    // Empty on success, otherwise why nothing plays.
    QString start(const QtSoundOutput::Pcm& pcm, const QString& deviceId, double volume)
    {
        finish();
        const QAudioDevice device = findDevice(deviceId);
        if (device.isNull())
            return QStringLiteral("Wiedergabe: keine Soundausgabe vorhanden");
        QAudioFormat format;
        format.setSampleRate(pcm.sampleRate);
        format.setChannelCount(pcm.channels);
        format.setSampleFormat(pcm.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);

        m_samples = pcm.samples;
        m_buffer->setData(m_samples);
        if (!m_buffer->open(QIODevice::ReadOnly))
            return QStringLiteral("Wiedergabe: Puffer lässt sich nicht öffnen");
        m_sink = new QAudioSink(device, format, this);
        m_sink->setVolume(volume);
        m_playing = true;
        m_durationMs = format.durationForBytes(static_cast<qint32>(m_samples.size())) / 1000;
        m_started.start();
        m_sink->start(m_buffer);
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            const QString reason = sinkError(m_sink->error());
            finish();
            return QStringLiteral("Wiedergabe auf %1: %2").arg(device.description(), reason);
        }
        // Connected only now: a sink must not be deleted from inside its own
        // start().
        connect(m_sink, &QAudioSink::stateChanged, this, &SoundPlayer::onStateChanged);
        return {};
    }

    void setVolume(double volume)
    {
        if (m_sink)
            m_sink->setVolume(volume);
    }

    QList<SoundOutput::Device> devices() const
    {
        QList<SoundOutput::Device> list;
        for (const QAudioDevice& device : QMediaDevices::audioOutputs())
            list.append({QString::fromUtf8(device.id()), device.description()});
        return list;
    }

    bool isPlaying() const { return m_playing.load(); }

    void finish()
    {
        m_drainTimer->stop();
        m_closeTimer->stop();
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            delete m_sink;
            m_sink = nullptr;
        }
        m_buffer->close();
        m_buffer->setData(QByteArray());
        m_samples.clear();
        m_playing = false;
    }

private:
    static QAudioDevice findDevice(const QString& id)
    {
        if (!id.isEmpty()) {
            const QByteArray wanted = id.toUtf8();
            for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
                if (device.id() == wanted)
                    return device;
            }
        }
        return QMediaDevices::defaultAudioOutput();
    }

    void onStateChanged(QAudio::State state)
    {
        if (!m_sink)
            return;
        if (state == QAudio::IdleState && m_buffer->atEnd()) {
            if (!m_drainTimer->isActive()) {
                const qint64 bufferedMs =
                    m_sink->format().durationForBytes(static_cast<qint32>(m_sink->bufferSize())) /
                    1000;
                const qint64 stillToPlayMs =
                    std::max<qint64>(0, m_durationMs - m_started.elapsed());
                m_drainTimer->start(static_cast<int>(
                    stillToPlayMs + std::max(kMinDrainMs, bufferedMs + kDrainMarginMs)));
            }
        } else if (state == QAudio::StoppedState) {
            // The sink stopped on its own (device gone): end after the signal
            // has returned, as the sink is still inside its own code.
            QMetaObject::invokeMethod(
                this,
                [this, sink = m_sink] {
                    if (m_sink == sink)
                        finish();
                },
                Qt::QueuedConnection);
        }
    }

    QAudioSink* m_sink = nullptr;
    QBuffer* m_buffer;
    QTimer* m_drainTimer;
    QTimer* m_closeTimer;
    QByteArray m_samples;
    QElapsedTimer m_started;
    qint64 m_durationMs = 0;
    std::atomic<bool> m_playing{false};
};

QtSoundOutput::Pcm QtSoundOutput::decodeWav(const QByteArray& file)
{
    Pcm pcm;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") {
        pcm.error = QStringLiteral("keine RIFF/WAVE-Datei");
        return pcm;
    }
    bool haveFormat = false;
    qsizetype dataAt = -1;
    qsizetype dataSize = 0;
    qsizetype at = 12;
    while (at + 8 <= file.size() && !(haveFormat && dataAt >= 0)) {
        const QByteArray id = file.mid(at, 4);
        const quint32 size = le32(file, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > file.size()) {
                pcm.error = QStringLiteral("Formatangabe zu kurz");
                return pcm;
            }
            const quint16 encoding = le16(file, body);
            pcm.channels = le16(file, body + 2);
            pcm.sampleRate = static_cast<int>(le32(file, body + 4));
            pcm.bitsPerSample = le16(file, body + 14);
            if (encoding != 1) {
                pcm.error = QStringLiteral("nicht PCM (Kodierung %1)").arg(encoding);
                return pcm;
            }
            if (pcm.bitsPerSample != 8 && pcm.bitsPerSample != 16) {
                pcm.error =
                    QStringLiteral("%1 Bit je Abtastwert nicht unterstützt").arg(pcm.bitsPerSample);
                return pcm;
            }
            if (pcm.channels < 1 || pcm.channels > 2 || pcm.sampleRate <= 0) {
                pcm.error = QStringLiteral("ungültiges Format (%1 Kanäle, %2 Hz)")
                                .arg(pcm.channels)
                                .arg(pcm.sampleRate);
                return pcm;
            }
            haveFormat = true;
        } else if (id == "data") {
            dataAt = body;
            // A writer that streams leaves the size open (0 or all ones):
            // the samples run to the end of the file.
            dataSize = size == 0 || size == 0xFFFFFFFFU
                           ? file.size() - body
                           : std::min<qsizetype>(size, file.size() - body);
        }
        // Chunks are padded to an even length.
        if (static_cast<qsizetype>(size) > file.size() - body)
            break;
        at = body + static_cast<qsizetype>(size) + (size & 1);
    }
    if (!haveFormat || dataAt < 0) {
        pcm.error =
            haveFormat ? QStringLiteral("keine Abtastwerte") : QStringLiteral("keine Formatangabe");
        return pcm;
    }
    // The frame size follows from the format; the header's block align
    // field is not trusted for it.
    const int frameBytes = pcm.channels * pcm.bitsPerSample / 8;
    pcm.samples = file.mid(dataAt, dataSize - dataSize % frameBytes);
    pcm.ok = true;
    return pcm;
}

QtSoundOutput::QtSoundOutput() : m_player(new SoundPlayer)
{
    m_thread.setObjectName(QStringLiteral("sound"));
    m_player->moveToThread(&m_thread);
    // The player and its timers end on their own thread.
    QObject::connect(&m_thread, &QThread::finished, m_player, &QObject::deleteLater);
    m_thread.start();
}

QtSoundOutput::~QtSoundOutput()
{
    QMetaObject::invokeMethod(
        m_player, [this] { m_player->finish(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

bool QtSoundOutput::play(const QString& wavFile)
{
    if (wavFile.isEmpty()) {
        stop();
        m_error.clear();
        return false;
    }
    QFile file(wavFile);
    if (!file.open(QIODevice::ReadOnly)) {
        stop();
        m_error = QStringLiteral("Wiedergabe von %1: %2").arg(wavFile, file.errorString());
        return false;
    }
    const Pcm pcm = decodeWav(file.readAll());
    if (!pcm.ok) {
        stop();
        m_error = QStringLiteral("Wiedergabe von %1: %2").arg(wavFile, pcm.error);
        return false;
    }
    QString error;
    const double level = m_volume.load();
    QMetaObject::invokeMethod(
        m_player, [&] { error = m_player->start(pcm, m_deviceId, level); },
        Qt::BlockingQueuedConnection);
    m_error = error;
    return error.isEmpty();
}

void QtSoundOutput::stop()
{
    QMetaObject::invokeMethod(
        m_player, [this] { m_player->finish(); }, Qt::BlockingQueuedConnection);
}

bool QtSoundOutput::isPlaying() const
{
    return m_player->isPlaying();
}

void QtSoundOutput::setVolume(double volume)
{
    const double level = volume > 0.0 ? std::min(volume, 1.0) : 0.0; // NaN as 0
    m_volume = level;
    QMetaObject::invokeMethod(
        m_player, [this, level] { m_player->setVolume(level); }, Qt::QueuedConnection);
}

QList<SoundOutput::Device> QtSoundOutput::devices() const
{
    QList<Device> list;
    QMetaObject::invokeMethod(
        m_player, [&] { list = m_player->devices(); }, Qt::BlockingQueuedConnection);
    return list;
}

void QtSoundOutput::setDevice(const QString& id)
{
    m_deviceId = id;
}

} // namespace rufana

#include "QtSoundOutput.moc"
