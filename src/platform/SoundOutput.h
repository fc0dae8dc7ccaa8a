#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rufana {

class Clock;

// Asynchronous playback of the station's WAV files on the chosen output
// device. play() returns at once; the sound goes on while a handler waits
// (blocking waits are behaviour), so the real implementation plays on its
// own thread. With no usable device playback fails quietly: the station goes
// on and its waits still happen.
class SoundOutput
{
public:
    struct Device
    {
        QString id;          // stable identifier to store in platform.ini
        QString description; // what the user sees
    };

    virtual ~SoundOutput() = default;
    // Stops what plays and starts the file. The file is a RIFF/WAVE PCM file
    // (8-bit mono or 16-bit stereo as the station writes them; bytes after
    // the declared data size are ignored). Returns false when nothing plays.
    virtual bool play(const QString& wavFile) = 0;
    // Why the last play() returned false (German, for the operator); empty
    // after a successful one.
    virtual QString errorString() const = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Linear 0..1.
    virtual void setVolume(double volume) = 0;
    virtual double volume() const = 0;
    virtual QList<Device> devices() const = 0;
    // Empty id: the system's default output.
    virtual void setDevice(const QString& id) = 0;
    virtual QString device() const = 0;
};

// Test double: records every call with the virtual time it happened at.
class RecordingSoundOutput final : public SoundOutput
{
public:
    struct Call
    {
        enum class Kind
        {
            Play,
            Stop,
            Volume,
            Device
        } kind;
        QString argument; // file, volume or device id
        qint64 atMs;      // virtual milliseconds since the epoch
    };

    explicit RecordingSoundOutput(const Clock& clock) : m_clock(clock) {}
    bool play(const QString& wavFile) override;
    QString errorString() const override;
    void stop() override;
    bool isPlaying() const override { return m_playing; }
    void setVolume(double volume) override;
    double volume() const override { return m_volume; }
    QList<Device> devices() const override { return m_devices; }
    void setDevice(const QString& id) override;
    QString device() const override { return m_device; }

    void setDevices(QList<Device> devices) { m_devices = std::move(devices); }
    // Makes play() fail as with no device.
    void setAvailable(bool available) { m_available = available; }
    const QList<Call>& calls() const { return m_calls; }
    // Every file play() was asked for, whether or not a device was there;
    // an empty name (a stop request) is not a file.
    QStringList playedFiles() const;
    void clear() { m_calls.clear(); }

private:
    const Clock& m_clock;
    QList<Call> m_calls;
    QList<Device> m_devices;
    QString m_device;
    double m_volume = 1.0;
    bool m_playing = false;
    bool m_available = true;
};

} // namespace rufana
