#pragma once

#include "decoder/WavFormat.h"

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QAudioSource;
class QIODevice;
class QProcess;
class QSocketNotifier;

namespace rufana::decoderservice {

// Where the samples come from. Each input delivers whole frames, channel by
// channel as floats in -1..1, from the event loop, so the server keeps
// serving its clients in between.
class AudioInput : public QObject
{
    Q_OBJECT
public:
    using Frames = std::vector<std::vector<float>>;

    std::function<void(const Frames&)> onFrames;
    std::function<void()> onEnd; // a file or stream ended (never for a sound card)
    // Asked before more is read in fast mode: false holds the input back
    // while the decoders catch up.
    std::function<bool()> mayRead = [] { return true; };

    // Opens the input and learns its rate and channels; false with a
    // one-line reason.
    virtual bool open(QString& error) = 0;
    virtual void start() = 0;
    int sampleRate() const { return m_rate; }
    int channels() const { return m_channels; }

protected:
    int m_rate = 0;
    int m_channels = 0;
};

// A WAV file, in real time (paced by the clock, as a receiver would deliver
// it) or as fast as the decoders take it.
class WavFileInput : public AudioInput
{
    Q_OBJECT
public:
    WavFileInput(const QString& path, bool fast, QObject* parent = nullptr);
    bool open(QString& error) override;
    void start() override;

private:
    void tick();

    QString m_path;
    bool m_fast;
    QFile m_file;
    decoder::WavFormat m_format;
    qint64 m_remaining = 0;
    qint64 m_framesDelivered = 0;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QByteArray m_carry;
};

// Raw signed 16-bit little-endian samples, interleaved: standard input, or
// the output of arecord for an ALSA device.
class RawStreamInput : public AudioInput
{
    Q_OBJECT
public:
    // alsaDevice empty: standard input.
    RawStreamInput(int rate, int channels, const QString& alsaDevice, QObject* parent = nullptr);
    ~RawStreamInput() override;
    bool open(QString& error) override;
    void start() override;

private:
    void consume(const QByteArray& bytes);
    void readStdin();

    QString m_alsaDevice;
    decoder::WavFormat m_format;
    QByteArray m_carry;
    QProcess* m_process = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    bool m_ended = false;
};

// The sound server's source (PulseAudio or PipeWire) through Qt Multimedia:
// the default input, or the one whose description or id contains `device`.
class SoundCardInput : public AudioInput
{
    Q_OBJECT
public:
    SoundCardInput(const QString& device, QObject* parent = nullptr);
    ~SoundCardInput() override;
    // Asks a child process (this program with --probe-input) whether the
    // source is there; `done` gets an empty text when it is, else why not.
    // Qt's PulseAudio backend that found no server at its first use never
    // looks again in the same process, so open() is called only once a
    // probe found the source.
    void probe(std::function<void(const QString& reason)> done);
    // The source stopped while it was recording (the sound server ended);
    // the reason in a few words.
    std::function<void(const QString& reason)> onLost;
    bool open(QString& error) override;
    void start() override;
    static QStringList deviceList();

private:
    void read();
    QAudioDevice findDevice() const;

    QString m_device;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_io = nullptr;
    decoder::WavFormat m_format;
    QByteArray m_carry;
};

} // namespace rufana::decoderservice
