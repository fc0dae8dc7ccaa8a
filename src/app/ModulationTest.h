#pragma once

#include "app/ViewRef.h"
#include "app/views/WorkshopView.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <string>

namespace rufana {

class Prompter;
class SoundOutput;
class StationPaths;
class Transmitter;
struct Settings;
namespace signal {
struct SynthesisState;
}

// The workshop frame fr6: the output level that sets the sound card so that
// the transmitter reaches its nominal deviation, and the three test sounds.
//
// The level is the slider position `OutputLevel` (1 loudest .. 100 softest,
// kept in ini.dat line 31). Each position stands for a deviation of
// `DeviationTable`[position] / 20 kHz and its ratio to the nominal 2.8 kHz in
// dB; the sound card's volume word is (103 - position) x 655.35, at most
// 65535, applied to the station's sound output while a level key or the
// slider is held, and by the transmitter at every keying.
//
// Test sound 1 is the sweep "\inisound\modtest1.wav", made when it is
// missing; 2 and 3 are the operator's own files. Each goes out over the
// transmitter's one path, keyed for the sound's real length (from the file's
// chunks) and released by tmrPause; in box mode (3) nothing is sent.
//
// It touches the settings (line 31's level), the sound output's volume, the
// synthesis amplitude, "\inisound\modtest1.wav" and the prompter.
class ModulationTest : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        Settings& settings;
        const StationPaths& paths;
        Prompter& prompter;
        SoundOutput& sound;
        signal::SynthesisState& synth;
        Transmitter& transmitter;
        ViewRef<WorkshopView> view;
    };

    static constexpr int kFirstPosition = 1;
    static constexpr int kLastPosition = 100;
    static constexpr int kFullScaleWord = 65535;

    explicit ModulationTest(Deps deps);

    // Start-up: DeviationTable built, the slider set to OutputLevel and the
    // display computed once.
    void initialise();

    // The volume word of a level position, the same for both channels.
    static int volumeWord(int position);
    // "+- 2,75 kHz" and "-0,16 dB" for a position (German decimals).
    QString deviationText(int position) const;
    QString levelText(int position) const;
    int position() const;
    static QString testFile(int n);

    QTimer& tmrPegelP() { return m_tmrPegelP; }
    QTimer& tmrPegelM() { return m_tmrPegelM; }
    QTimer& tmrvol() { return m_tmrvol; }

public slots:
    // The level keys step once at the press and repeat while held; the
    // volume follows while held and once more at the release.
    void cmdPegelP_MouseDown();
    void cmdPegelP_MouseUp();
    void cmdPegelM_MouseDown();
    void cmdPegelM_MouseUp();
    void tmrPegelP_Timer();
    void tmrPegelM_Timer();
    void slipegel_MouseDown();
    void slipegel_MouseMove(int position);
    void slipegel_MouseUp();
    // Sets the sound output's volume from OutputLevel.
    void tmrvol_Timer();

    // Test sound n (1 to 3): the press shows the key and makes a missing
    // sweep; the release sends the file.
    void lblModTest_MouseDown(int n);
    void lblModTest_MouseUp(int n);

    // Hints in lb2, only when ini.dat line 34 column 2 is "1".
    void showTestSoundHints();
    void showLevelHints();
    void fr6_MouseMove();

private:
    void levelDisplay(int position);
    void releaseKeys();
    // Renders the sweep into "\inisound\modtest1.wav"; false when it could
    // not be written (told).
    bool createSweep();
    void showHints(const QStringList& lines);

    Deps m_deps;
    // Entries 1..100; entry 0 unused.
    std::array<int, kLastPosition + 1> m_deviationTable{};
    QTimer m_tmrPegelP;
    QTimer m_tmrPegelM;
    QTimer m_tmrvol;
    // A test sound of ours is on air: its end releases the keys.
    bool m_sending = false;
};

} // namespace rufana
