#pragma once

#include <QObject>

namespace rufana {

class Station;

// Handlers of the sound and COM settings window frmsound: operating mode,
// port choice (COM digit or a typed device), line rate, screen and evaluator
// switches, sound output device; closing it writes the settings.
class SoundSettings : public QObject
{
    Q_OBJECT
public:
    explicit SoundSettings(Station& station);

    // Fills the window from the station's state (start-up step 12).
    void applyToWindow();

public slots:
    void frmsound_Close();

private:
    Station& m_station;
};

} // namespace rufana
