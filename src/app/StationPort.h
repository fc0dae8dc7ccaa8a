#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <string>

namespace rufana {

class PlatformIni;
class Prompter;
class SerialLine;
struct Settings;

// The station's serial port, shared by the transmitter (its RTS or DTR line
// keys the radio, its command lines reach the encoder box) and the box's
// receiving side (polls and lines from the box). It keeps the port's name,
// line rate, opening and reopening, the fault shown in the operating-mode
// line, the keying line and, while keyed, the watch for a port that goes
// away. It tells the operator of a lost port once and of its return once,
// in messages that hold nothing up.
class StationPort : public QObject
{
    Q_OBJECT
public:
    // Stations store the port as "COM" + a digit; digit 0 means the station
    // has no port: nothing is keyed through it, nothing goes to a box.
    static const QString kNoPort;
    // Empty or kNoPort.
    static bool isNoPort(const QString& name);
    // The box's line rate: 19200 for the MI-2000 (version digit "2" of
    // ini.dat line 06), else 4800 for the UGA.
    static int baudRateFor(const Settings& settings);

    // While keyed through an open port, the port is asked this often whether
    // it is still there; an adapter pulled out ends the transmission within
    // this time.
    static constexpr int kKeyedPortCheckMs = 200;

    StationPort(const Settings& settings, SerialLine& serial, const PlatformIni& platformIni,
                Prompter& prompter);

    // "COM" + the digit of ini.dat line 06. A device typed into the port
    // list is stored under a COM digit (platform.ini).
    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    // A port other than "COM0" is chosen.
    bool chosen() const { return !isNoPort(m_name); }
    int baudRate() const;
    bool isOpen() const;
    SerialLine& line() { return m_serial; }

    // OpenTxPort: closes, opens the chosen port and leaves it unkeyed. A
    // port that cannot be opened is said once as "Kein Anschluß".
    void open();
    // Opens the port again; when it works the fault goes and the operator is
    // told once that it is back. A port still missing stays a fault and is
    // not told again.
    bool reopen();
    // The port failed while in use (an adapter pulled out, a read or write
    // error): closed, "Kein Anschluß" in the mode line, the reason told once.
    // A transmission keyed through it ends first (lostWhileKeyed).
    void fail(const QString& reason);

    // Raises the keying line; on an open port the watch runs until keyOff.
    // A port found gone is closed and shown as a fault: then false, and
    // `lossMessage` says so (empty when the operator knows already).
    bool keyOn(QString& lossMessage);
    void keyOff();
    bool keyed() const { return m_keyed; }

    enum class Written
    {
        Sent,
        // No port chosen, or a line without a command: nothing is wrong.
        Nothing,
        // The write failed: a fault, told once.
        Failed,
    };
    // A command line for the box. A failed write is a fault, and
    // `failureMessage` says why (empty when told already).
    Written writeLine(const std::string& line, QString& failureMessage);

    // The port failed and has not worked since.
    bool faulty() const { return m_fault; }
    QTimer& tmrPortWatch() { return m_tmrPortWatch; }

public slots:
    // The keying port went away while keyed: the transmission ends at once.
    void tmrPortWatch_Timer();

signals:
    // The fault came or went: the operating-mode line shows it.
    void faultChanged();
    // The port went away while it keyed the transmitter: what was on air
    // ends now, before the operator is told.
    void lostWhileKeyed();
    // Opened, at start, after a change of port or after a failure.
    void opened();

private:
    QString device() const;
    bool openDevice();
    // The port went away: closed, shown as a fault; the message to tell, or
    // empty when the operator knows already.
    QString lose(const QString& reason, bool duringTransmission);
    // Records the fault or its end; the message to tell when it is new.
    QString setFault(bool on, const QString& reason);
    void setKeyingLine(bool on);

    const Settings& m_settings;
    SerialLine& m_serial;
    const PlatformIni& m_platformIni;
    Prompter& m_prompter;
    QString m_name = kNoPort;
    QTimer m_tmrPortWatch;
    bool m_fault = false;
    bool m_keyed = false;
};

} // namespace rufana
