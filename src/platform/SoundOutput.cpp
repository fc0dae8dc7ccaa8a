/*
 * Implements the recording sound double. Each play, stop, volume and device call is appended with
 * the clock's current virtual milliseconds. isPlaying reflects only the last play or stop.
 */
#include "platform/SoundOutput.h"

#include "platform/Clock.h"

#include <algorithm>

namespace rufana {

bool RecordingSoundOutput::play(const QString& wavFile)
{
    // The call is logged before availability is checked, so a play that fails still shows in
    // calls() and playedFiles().
    m_calls.append({Call::Kind::Play, wavFile, m_clock.now().toMSecsSinceEpoch()});
    // An empty name stops playback, as the station's playback call does.
    m_playing = m_available && !wavFile.isEmpty();
    return m_playing;
}

QString RecordingSoundOutput::errorString() const
{
    return m_available ? QString() : QStringLiteral("Kein Tonausgabegerät verfügbar");
}

void RecordingSoundOutput::stop()
{
    m_calls.append({Call::Kind::Stop, QString(), m_clock.now().toMSecsSinceEpoch()});
    m_playing = false;
}

void RecordingSoundOutput::setVolume(double volume)
{
    // 1.5 is stored as 1.0 and -0.2 as 0.0. The clamped value, not the argument, is what the call
    // log records as text.
    m_volume = volume > 0.0 ? std::min(volume, 1.0) : 0.0; // NaN as 0
    m_calls.append(
        {Call::Kind::Volume, QString::number(m_volume), m_clock.now().toMSecsSinceEpoch()});
}

void RecordingSoundOutput::setDevice(const QString& id)
{
    m_device = id;
    m_calls.append({Call::Kind::Device, id, m_clock.now().toMSecsSinceEpoch()});
}

QStringList RecordingSoundOutput::playedFiles() const
{
    QStringList files;
    for (const Call& call : m_calls) {
        if (call.kind == Call::Kind::Play && !call.argument.isEmpty())
            files.append(call.argument);
    }
    return files;
}

} // namespace rufana
