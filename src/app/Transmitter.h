#pragma once

#include "signal/Synthesis.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <string>

namespace rufana {

class Station;

// Everything between the request for a call and the release of the
// transmitter: the serial port whose RTS or DTR line keys the transmitter,
// the dispatcher that turns a transmit command into audio, playback with its
// wait, the release timers, the restore of the main window, the hand-over to
// the encoder box, the record of own transmissions and the remote request
// file "ra-tx.dat".
//
// All of it runs on the window thread and blocks it on purpose: while a
// call is prepared no timer may fire (the box poll would interleave with a
// command being written). Sound plays on its own thread meanwhile.
class Transmitter : public QObject
{
    Q_OBJECT
public:
    explicit Transmitter(Station& station);

    // "COM" + the digit of ini.dat line 06; "COM0" means no port. A device
    // typed into the port list is stored under a COM digit (platform.ini).
    QString TxPort = QStringLiteral("COM0");
    // The last transmit command: 3 characters of the box address, the kind
    // ("t", "m", "e", ...) and the call's data; the box receives it unchanged.
    std::string TxCommand;
    int ReleaseCount = 0;
    bool BoxSent = false;
    // Set while the alert tone is computed: no box hand-over meanwhile.
    bool AlertFlag = false;
    // Per siren (P, F, K): delete its file at program end so that it is made
    // afresh with the offset then current.
    std::array<bool, 3> DeleteAtExit{};

    int TxMode() const;
    bool portOpen() const;

    void OpenTxPort();
    void KeyOn();
    void KeyOff();
    // Branches on position 4 of TxCommand: "t" five-tone, "e" tone call,
    // "Q" stop.
    void Dispatch();
    // Plays a station file ("\inisound\ra.wav") when the sound card sends,
    // then waits W = (L / 7900 + 1) x 1000 / 18.2 ms, L the length of the
    // last image built.
    void PlayFile(const std::string& programPath);
    // Writes "\inisound\ra.wav" from the synthesis samples and plays it
    // (not when the box transmits), then hands the command to the box.
    void WriteTransmitFile();
    // The FMS variant: stereo file, command to the box in any mode, release.
    void WriteFmsFile();
    void EndOfTransmission();
    void FmsRestore();
    // Replaces "RA-RX.dat" with the record of TxCommand.
    void writeTransmitRecord();

    // Starts a release timer: ReleaseCount 0, the interval, one tick at once
    // when asked.
    void startRelease(QTimer& timer, int intervalMs, bool tickNow);
    QTimer& tmr1() { return m_tmr1; }
    QTimer& tmrs() { return m_tmrs; }
    QTimer& tmr4() { return m_tmr4; }

    // "ra-tx.dat": a transmit request from another program (tmr2).
    void checkRemoteRequest();
    // One request line in the box's command form (box address ignored).
    void runRemoteCommand(const std::string& line);

    // The siren files: computes every missing one (tmrBerechne).
    void tmrBerechne_Timer();
    QTimer& tmrBerechne() { return m_tmrBerechne; }
    // The in-memory image of a siren, read from its file when it was made
    // in an earlier run.
    const std::string& sirenImage(signal::Siren siren);
    // Sends the alert tone after a call of type "K".
    void sendAlertTone();
    // Sends the siren that follows a call of type "P", "S" or "Z".
    void sendSiren(signal::Siren siren);

public slots:
    void tmr1_Timer();
    void tmrs_Timer();

private:
    void releaseTick(QTimer& timer);
    void showSendKeyPressed();
    void boxHandOver();
    bool writeStationFile(const std::string& programPath, const std::string& bytes);
    void dispatchFiveTone();
    void dispatchToneCall();

    Station& m_station;
    QTimer m_tmr1;
    QTimer m_tmrs;
    QTimer m_tmr4;
    QTimer m_tmrBerechne;
    // Length of the last WAV image built (header and samples): PlayFile's
    // wait is derived from it.
    std::size_t m_lastImageLength = 0;
};

} // namespace rufana
