#pragma once

#include "app/Transmission.h"
#include "app/ViewRef.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/WindowFrame.h"
#include "signal/FiveTone.h"
#include "signal/Synthesis.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <string>

namespace rufana {

class Clock;
class PlatformIni;
class Prompter;
class SerialLine;
class SoundOutput;
class StationPaths;
struct Settings;
struct SystemVersion;

// Everything between the request for a call and the release of the
// transmitter: the serial port whose RTS or DTR line keys the transmitter,
// the dispatcher that turns a transmission into audio, playback with its
// wait, the release timers, the restore of the send keys and the main
// window, the hand-over to the encoder box, the record of own transmissions
// ("RA-RX.dat") and the siren files.
//
// There is one way in: send(). It keys, writes and plays the file or hands
// the command to the box, and releases (KeyOff, the polling timers running
// again, the send keys up) on every path: a refused code, a file that cannot
// be written, a sound output or serial port that fails, an exception. A
// failure is told to the operator in a message that holds nothing up, and
// a failing sound output or port shows in the operating-mode line too.
//
// All of it runs on the window thread and blocks it on purpose: while a
// call is prepared no timer may fire (the box poll would interleave with a
// command being written). Sound plays on its own thread meanwhile.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    struct Deps
    {
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        SoundOutput& sound;
        SerialLine& serial;
        signal::SynthesisState& synth;
        const PlatformIni& platformIni;
        // It decides the tail of the FMS file.
        const SystemVersion& system;
        ViewRef<TransmitKeysView> keys;
        // frm1, locked while a call is prepared, and frmBer, shown while the
        // sirens are computed.
        ViewRef<WindowFrame> mainWindow;
        ViewRef<WindowFrame> sirenWindow;
        // The decoder-service poll: paused with the box poll while an FMS
        // telegram goes out.
        QTimer& tmrA1;
        // The five-tone encoder's tone parameters (set, offset, duration).
        std::function<const signal::ToneParameters&()> toneParameters;
        // lbl9 shows that the sirens are being computed.
        std::function<void(bool busy)> showSirenBusy;
        // Line rate of the box port.
        std::function<int()> baudRate;
        // The output volume, applied whenever the transmitter is keyed.
        std::function<void()> applyOutputLevel;
        // Lets a window just shown paint before a blocking computation.
        std::function<void()> repaintNow;
        // The port or the sound output failed or works again: the
        // operating-mode line shows fault().
        std::function<void()> faultChanged;
    };

    explicit Transmitter(Deps deps);

    // "COM" + the digit of ini.dat line 06; "COM0" means no port. A device
    // typed into the port list is stored under a COM digit (platform.ini).
    QString TxPort = QStringLiteral("COM0");
    // Per siren (P, F, K): delete its file at program end so that it is made
    // afresh with the offset then current.
    std::array<bool, 3> DeleteAtExit{};

    int TxMode() const;
    bool portOpen() const;
    void OpenTxPort();
    // The port failed while it was in use (an adapter pulled out, a read or
    // write error): "Kein Anschluß" in the mode line and the reason told
    // once, in a message that holds nothing up. A transmission that keys
    // through it (any mode but sound only) ends at once and is released.
    void portFailed(const QString& reason);
    // Opens the port again; when it works the fault goes and the operator is
    // told once that it is back. A port still missing stays a fault and is
    // not reported again.
    bool reopenPort();

    // The box poll, which notices a lost port by its reads, rests while a
    // call is prepared and for the whole of a keyed sound file; so while the
    // transmitter is keyed the port is asked this often. An adapter pulled
    // out ends the transmission within this time.
    static constexpr int kKeyedPortCheckMs = 200;

    // The transmit path. `prepare` makes the transmission once the
    // transmitter is keyed (the keying comes first, so the transmitter is up
    // when the signal starts); it may refuse it. Keying, settle times and the
    // release follow the kind:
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
    // transmitter is released at once on the ordinary release path; the box
    // poll stays stopped.
    void releaseForEnd();

    int releaseCount() const { return m_releaseCount; }
    // Set while the alert tone is computed: no box hand-over meanwhile.
    bool alertFlag() const { return m_alertFlag; }

    QTimer& tmr1() { return m_tmr1; }
    QTimer& tmrs() { return m_tmrs; }
    QTimer& tmr4() { return m_tmr4; }
    // Ends a sound file's transmission.
    QTimer& tmrPause() { return m_tmrPause; }
    // Runs while the transmitter is keyed through an open port: checks that
    // the port is there.
    QTimer& tmrPortWatch() { return m_tmrPortWatch; }

    // The siren files: computes every missing one (tmrBerechne).
    void tmrBerechne_Timer();
    QTimer& tmrBerechne() { return m_tmrBerechne; }
    // The in-memory image of a siren, read from its file when it was made
    // in an earlier run.
    const std::string& sirenImage(signal::Siren siren);

public slots:
    void tmr1_Timer();
    void tmrs_Timer();
    // The end of a sound file's transmission: released, then
    // soundFileEnded().
    void tmrPause_Timer();
    // The keying port went away while keyed: the transmission ends at once.
    void tmrPortWatch_Timer();

signals:
    // A sound file's transmission is over, sent or failed: the transmitter
    // is released and the main window unlocked.
    void soundFileEnded();

private:
    void KeyOn();
    void KeyOff();
    // The port went away: closed, shown as a fault; the message to tell, or
    // empty when the operator knows already.
    QString portLost(const QString& reason, bool duringTransmission);
    // Whatever transmission runs stops now and is released: playback, the
    // release timers, the send keys, the keying line.
    void endTransmissionNow();
    void setKeyingLine(bool on);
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
    void writeTransmitRecord(const std::string& command);
    void sendSoundFile(const std::function<Transmission()>& prepare);
    void boxHandOver(bool failureEndsTransmission);
    void writeStationFile(const std::string& programPath, const std::string& bytes);
    // Writes a command line to the box. A failure is told once (until the
    // port works again) and may end the transmission. Nothing goes out
    // without a port or for an empty line; returns whether the line left.
    bool writeBoxLine(const std::string& line, bool failureEndsTransmission);
    // Record a fault or its end for the mode line; the message to tell when
    // the fault is new, else empty.
    QString setSoundFault(bool on, const QString& reason);
    QString setSerialFault(bool on, const QString& reason);
    // Runs work; a transmission failure it reports is shown once the
    // transmitter has been released.
    void reportingFailures(const std::function<void()>& work);
    void startRelease(QTimer& timer, int intervalMs, bool tickNow);
    void releaseTick(QTimer& timer);

    Deps m_deps;
    QTimer m_tmr1;
    QTimer m_tmrs;
    QTimer m_tmr4;
    QTimer m_tmrBerechne;
    QTimer m_tmrPause;
    QTimer m_tmrPortWatch;
    // The command of the transmission under way; the siren builder hands it
    // to the box as well.
    std::string m_command;
    int m_releaseCount = 0;
    bool m_boxSent = false;
    bool m_alertFlag = false;
    bool m_soundFault = false;
    bool m_serialFault = false;
    // Length of the last WAV image built (header and samples): PlayFile's
    // wait is derived from it.
    std::size_t m_lastImageLength = 0;
};

} // namespace rufana
