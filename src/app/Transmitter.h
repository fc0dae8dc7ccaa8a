#pragma once

#include "app/Transmission.h"
#include "app/TransmitGuard.h"
#include "app/ViewRef.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/WindowFrame.h"
#include "signal/FiveTone.h"
#include "signal/Synthesis.h"
#include "signal/WavFile.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

namespace rufana {

class Clock;
class Prompter;
class SirenStore;
class SoundOutput;
class StationPaths;
class StationPort;
struct Settings;

// Everything between the request for a call and the release of the
// transmitter: keying through the station port, the dispatcher that turns a
// transmission into audio, playback with its wait, the release timers, the
// restore of the send keys and the main window, the hand-over to the encoder
// box, the record of own transmissions ("RA-RX.dat") and the computation of
// the siren files.
//
// There is one way in: send(). What a transmission does around its signal
// (locking the main window, keying, the key-up wait, which polls rest, how
// it is released) is one row of a table per kind. It keys, writes and plays
// the file or hands the command to the box, and releases (keying line down,
// the polls running again, the send keys up) on every path: a refused code,
// a file that cannot be written, a sound output or serial port that fails,
// an exception. A failure is told to the operator in a message that holds
// nothing up, and a failing sound output or port shows in the operating-mode
// line too.
//
// All of it runs on the window thread and blocks it on purpose: while a
// call is prepared no timer may fire (the box poll would interleave with a
// command being written). Sound plays on its own thread meanwhile.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    // What the transmitter takes from the encoder side of the station.
    class EncoderLink
    {
    public:
        virtual ~EncoderLink() = default;
        virtual signal::SynthesisState& synthesis() = 0;
        // The five-tone encoder's tone parameters (set, offset, duration).
        virtual const signal::ToneParameters& toneParameters() = 0;
        // lbl9 shows that the sirens are being computed.
        virtual void showSirenBusy(bool busy) = 0;
        // The output volume, applied whenever the transmitter is keyed.
        virtual void applyOutputLevel() = 0;
        // The system decides the tail of the FMS file.
        virtual signal::FmsTail fmsTail() const = 0;
    };

    // The polls that rest while a call goes out: the box poll (tmr4) and
    // the decoder-service poll (tmrA1), each handed out by its owner.
    class Polls
    {
    public:
        virtual ~Polls() = default;
        virtual PollingPause pauseBox() = 0;
        virtual PollingPause pauseService() = 0;
    };

    struct Deps
    {
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        SoundOutput& sound;
        StationPort& port;
        SirenStore& sirens;
        EncoderLink& encoder;
        Polls& polls;
    };

    struct Views
    {
        ViewRef<TransmitKeysView> keys;
        // frm1, locked while a call is prepared, and frmBer, shown while the
        // sirens are computed.
        ViewRef<WindowFrame> mainWindow;
        ViewRef<WindowFrame> sirenWindow;
        // Lets a window just shown paint before a blocking computation.
        std::function<void()> repaintNow;
    };

    Transmitter(Deps deps, Views views);

    int TxMode() const;

    // The transmit path. `prepare` makes the transmission once the
    // transmitter is keyed (the keying comes first, so the transmitter is up
    // when the signal starts); it may refuse it. Keying, settle times and the
    // release follow the kind's row (Transmitter.cpp):
    //  - FiveTone: the main window is locked meanwhile; keyed unless the mode
    //    is 0; the release timer tmr1 ends the call.
    //  - ToneCall: keyed unless the mode is 0; tmr1 ends the call.
    //  - Fms, FmsAnswer: the box and decoder-service polls pause; nothing is
    //    sent while the send key shows another call running; keyed in modes
    //    1-3; released when the telegram has been played.
    //  - ShortText: keyed unless the mode is 0; released when played.
    //  - SoundFile: the main window is locked meanwhile; keyed unless the
    //    mode is 0; the file plays and tmrPause releases the transmitter
    //    after the transmission's hold time. A file that does not start
    //    playing is released at once and told: no carrier without sound.
    void send(TransmissionKind kind, const std::function<Transmission()>& prepare);
    void send(const Transmission& transmission)
    {
        send(transmission.kind(), [&transmission] { return transmission; });
    }

    // A line for the box outside a call (the short text in box mode); a
    // failed write is shown as a call's would be. Returns whether it left.
    bool writeToBox(const std::string& line);

    // A transmission holds the transmitter: the send key shows pressed or a
    // release timer runs (tmr1, tmrs, tmrPause).
    bool isBusy() const;
    // "Kein Anschluß" while the port fails, "Keine Tonausgabe" while the
    // sound output fails, else empty; shown in the operating-mode line.
    QString fault() const;

    // The restore after the last release tick: the main window unlocked,
    // the send and tone-call keys up, the transmitter released.
    void EndOfTransmission();
    // The restore after an FMS telegram: the main window unlocked, lblFMS up.
    void FmsRestore();
    // The program ends: whatever call is under way, playback stops and the
    // transmitter is released at once on the ordinary release path.
    void releaseForEnd();
    // The program's end phase: no release timer runs any more.
    void quiesce();

    int releaseCount() const { return m_releaseCount; }
    // Set while the alert tone is computed: no box hand-over meanwhile.
    bool alertFlag() const { return m_alertFlag; }

    QTimer& tmr1() { return m_tmr1; }
    QTimer& tmrs() { return m_tmrs; }
    // Ends a sound file's transmission.
    QTimer& tmrPause() { return m_tmrPause; }

    // The siren files: computes every missing one (tmrBerechne).
    void tmrBerechne_Timer();
    QTimer& tmrBerechne() { return m_tmrBerechne; }

public slots:
    void tmr1_Timer();
    void tmrs_Timer();
    // The end of a sound file's transmission: released, then
    // soundFileEnded().
    void tmrPause_Timer();

signals:
    // A sound file's transmission is over, sent or failed: the transmitter
    // is released and the main window unlocked.
    void soundFileEnded();
    // The transmitter is free again after a transmission, sent or failed.
    // Queued: it comes from the event loop after the release, so a
    // receiver may send at once.
    void freed();
    // The port or the sound output failed or works again: the
    // operating-mode line shows fault().
    void faultChanged();

private:
    struct Policy;
    static const Policy& policyFor(TransmissionKind kind);

    void KeyOn();
    void KeyOff();
    // Whatever transmission runs stops now and is released: playback, the
    // release timers, the send keys, the keying line.
    void endTransmissionNow();
    // The kind's release, run when a transmission ends before its release
    // timer takes it over.
    void releaseEarly(const Policy& policy, bool keyed);
    void Dispatch(const Transmission& t);
    void dispatchFiveTone(const Transmission& t);
    void dispatchToneCall(const Transmission& t);
    void sendAlertTone();
    void sendSiren(signal::Siren siren);
    // Plays a station file ("\inisound\ra.wav") when the sound card sends,
    // then waits W = (L / 7900 + 1) x 1000 / 18.2 ms, L the length of the
    // last image built.
    void PlayFile(const std::string& programPath);
    // Writes "\inisound\ra.wav" from the samples and plays it (not when the
    // box transmits), then hands the command to the box.
    void WriteTransmitFile(const std::string& samples);
    // The FMS variant: stereo file, command to the box in any mode, release.
    void WriteFmsFile(const Transmission& t);
    void playSoundFile(const Transmission& t);
    void writeTransmitRecord(const std::string& command);
    void boxHandOver(bool failureEndsTransmission);
    void writeStationFile(const std::string& programPath, const std::string& bytes);
    // Writes a command line to the box. A failure is told once (until the
    // port works again) and may end the transmission. Nothing goes out
    // without a port or for an empty line; returns whether the line left.
    bool writeBoxLine(const std::string& line, bool failureEndsTransmission);
    // Record a sound fault or its end for the mode line; the message to tell
    // when the fault is new, else empty.
    QString setSoundFault(bool on, const QString& reason);
    // Runs work; a transmission failure it reports is shown once the
    // transmitter has been released.
    void reportingFailures(const std::function<void()>& work);
    void startRelease(QTimer& timer, int intervalMs, bool tickNow);
    void releaseTick(QTimer& timer);
    // freed() from the event loop, when nothing holds the transmitter then.
    void announceFree();

    Deps m_deps;
    Views m_views;
    QTimer m_tmr1;
    QTimer m_tmrs;
    QTimer m_tmrBerechne;
    QTimer m_tmrPause;
    // The polls resting for a sound file until tmrPause ends it.
    std::optional<PollingPause> m_heldPolls;
    // The command of the transmission under way; the siren builder hands it
    // to the box as well.
    std::string m_command;
    int m_releaseCount = 0;
    bool m_boxSent = false;
    bool m_alertFlag = false;
    bool m_soundFault = false;
    // Length of the last WAV image built (header and samples): PlayFile's
    // wait is derived from it.
    std::size_t m_lastImageLength = 0;
};

} // namespace rufana
