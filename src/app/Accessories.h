#pragma once

#include "signal/WavFile.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

namespace rufana {

class Clock;
class Launcher;
class PlatformIni;
class Prompter;
class SoundOutput;
class StationPaths;
class Transmitter;

// The outside programs reachable from the menu: the DTMF encoder with the
// hand-over of its sound, the radio clock and the desktop's date and time
// settings.
//
// The DTMF encoder (platform.ini dtmf_program) leaves each sequence as
// "\DTMF\tx.wav". tmrDTMF, running from the encoder's first start, sends a
// whole file keyed over the transmitter's one path, keeps the transmitter up
// a moment after it, releases it, deletes the file and looks again. A file
// counts as whole when its WAV data is all there (a file renamed into place)
// or when its size has not changed for two ticks (a file written in place);
// a file that turns up while another transmission holds the transmitter
// waits for its end.
//
// It touches the launcher, the hand-over file, the transmitter and the
// prompter.
class Accessories : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const PlatformIni& platformIni;
        const StationPaths& paths;
        Clock& clock;
        Launcher& launcher;
        Prompter& prompter;
        SoundOutput& sound;
        Transmitter& transmitter;
    };

    static constexpr char kHandOverFile[] = "\\DTMF\\tx.wav";
    // How often tmrDTMF looks for the hand-over file: five ticks of the old
    // PC timer.
    static constexpr int kPollMs = 275;
    // The longest a hand-over file may hold the transmitter.
    static constexpr int kLongestSoundMs = 60'000;
    // After the sound, before the release: the receivers hear the sequence
    // end on a steady carrier. After the deletion, before the next look.
    static constexpr int kAfterSoundMs = 1099;
    static constexpr int kAfterDeleteMs = 549;

    explicit Accessories(Deps deps);

    // A program path of platform.ini as a file: "/..." as it stands, any
    // other below the station directory.
    QString programFile(const std::string& programPath) const;
    // Whether the DTMF encoder can be started (the menu item is greyed
    // otherwise).
    bool dtmfProgramPresent() const;

    QTimer& tmrDTMF() { return m_tmrDTMF; }

public slots:
    // Menu 225: starts the DTMF encoder and tmrDTMF; nothing when the
    // program is missing.
    void startDtmf();
    void tmrDTMF_Timer();
    // Menu 3320: the radio-clock program, or a message naming it.
    void startRadioClock();
    // Menu 3310: the desktop's date and time settings, or a message naming
    // timedatectl.
    void openDateTime();

private:
    void handOver(const signal::WavPlayTime& wav);
    void handOverEnded();
    // Deletes the hand-over file, waits and looks again.
    void finishHandOver();

    Deps m_deps;
    QTimer m_tmrDTMF;
    // Sizes of the hand-over file seen on the last ticks.
    std::vector<std::uintmax_t> m_sizes;
    bool m_handingOver = false;
    // The file plays longer than it may hold the transmitter.
    bool m_cut = false;
};

} // namespace rufana
