#pragma once

#include "platform/SoundOutput.h"

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>

namespace rufana {

class SoundPlayer;

// SoundOutput on Qt Multimedia's QAudioSink, fed with the PCM of our own WAV
// files. The sink lives on a thread of its own with its own event loop: the
// station's handlers block the GUI thread in waits while the signal plays,
// and a sink on the GUI thread would starve. QSoundEffect and QMediaPlayer
// are not used: the first reports "playing" forever without a device, the
// second needs media plugins that a minimal system lacks.
//
// Calls come from one thread (the GUI thread) and return once the player
// thread has acted on them, so play() knows whether the sink started. With
// no sound server or device play() fails at once. A chosen device that is no
// longer there falls back to the default output: a keyed transmitter with a
// silent sound card would send an empty carrier, and the operator hears on
// the default output that something went out.
class QtSoundOutput final : public SoundOutput
{
public:
    // The PCM part of a RIFF/WAVE file.
    struct Pcm
    {
        bool ok = false;
        QString error;
        int sampleRate = 0;
        int channels = 0;
        int bitsPerSample = 0; // 8 (unsigned) or 16 (signed, little-endian)
        QByteArray samples;    // whole frames only
    };

    // Reads the "fmt " and "data" chunks, in either order; other chunks are
    // skipped. The declared data size is honoured (the station's files carry
    // CR LF and a text after the samples); a data chunk cut short by the end
    // of the file gives what is there, one whose size was left open (0 or
    // all ones, as streaming writers leave it) runs to the end of the file. Only uncompressed 8-
    // and 16-bit PCM is accepted.
    static Pcm decodeWav(const QByteArray& file);

    QtSoundOutput();
    ~QtSoundOutput() override;
    QtSoundOutput(const QtSoundOutput&) = delete;
    QtSoundOutput& operator=(const QtSoundOutput&) = delete;

    // An empty name stops playback and returns false.
    bool play(const QString& wavFile) override;
    void stop() override;
    bool isPlaying() const override;
    void setVolume(double volume) override;
    double volume() const override { return m_volume.load(); }
    QList<Device> devices() const override;
    void setDevice(const QString& id) override;
    QString device() const override { return m_deviceId; }

    QString errorString() const override { return m_error; }

private:
    QThread m_thread;
    SoundPlayer* m_player = nullptr;
    QString m_deviceId;
    QString m_error;
    std::atomic<double> m_volume{1.0};
};

} // namespace rufana
