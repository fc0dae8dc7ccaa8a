#pragma once

#include "app/ViewRef.h"
#include "app/views/SoundSettingsView.h"
#include "app/views/WindowFrame.h"
#include "platform/SerialPorts.h"
#include "platform/SoundOutput.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace rufana {

class Launcher;
class Poller;
class PlatformIni;
class Prompter;
class StationPaths;
struct Settings;
struct WindowCorrections;

// Handlers of the sound and COM settings window frmsound: operating mode,
// port choice, line rate, screen and evaluator switches and the sound output
// device. Changes go into the station's state at once and the mode line
// follows; closing the window writes ini.dat and platform.ini.
//
// Port choice. ini.dat line 06 keeps one port digit ("COM" + digit, "COM0"
// no port) so that the file stays exchangeable with Windows stations. The
// device behind each digit is kept in "INIsound/platform.ini" (com1..com9).
// The port list offers "COM0" and the serial devices the system reports; a
// device path can also be typed (pseudo-terminals and adapters that are not
// listed). A chosen device that no digit reaches yet is stored under the
// lowest digit whose device is not among the system's devices, so the
// digits of present ports never move.
class SoundSettings
{
public:
    using PortLister = std::function<QList<SerialPortEntry>()>;

    // The transmitter's port as this window changes it.
    class TxPort
    {
    public:
        virtual ~TxPort() = default;
        // "COM" + digit.
        virtual QString port() const = 0;
        // The transmitter's TxPort.
        virtual void setPort(const QString& port) = 0;
        // OpenTxPort: opens, starts box polling.
        virtual void open() = 0;
        virtual bool isOpen() const = 0;
        virtual int baudRate() const = 0;
    };

    // The station's switches and polls this window works.
    class StationSide
    {
    public:
        virtual ~StationSide() = default;
        virtual void refreshModeLine() = 0;
        // Refreshes the mode line too.
        virtual void writeSettings() = 0;
        virtual bool evaluationActive() const = 0;
        virtual void setEvaluationActive(bool on) = 0;
        // The decoder-service client follows the evaluator switch.
        virtual void evaluationSwitched(bool on) = 0;
        virtual Poller& boxPolling() = 0;
        virtual Poller& servicePolling() = 0;
        // The main window's periodic duties (tmr2).
        virtual Poller& periodicDuties() = 0;
    };

    struct Deps
    {
        Settings& settings;
        PlatformIni& platformIni;
        const StationPaths& paths;
        const WindowCorrections& corrections;
        Prompter& prompter;
        Launcher& launcher;
        SoundOutput& sound;
        TxPort& port;
        StationSide& station;
    };

    struct Views
    {
        ViewRef<SoundSettingsView> view;
        ViewRef<WindowFrame> frmsound;
        ViewRef<WindowFrame> frm1;
        ViewRef<WindowFrame> frm3;
        ViewRef<WindowFrame> frm6;
        std::function<bool(WindowId)> isLoaded;
    };

    SoundSettings(Deps deps, Views views);

    // Shows the station's state in the window: mode, line rate, switches,
    // lists; the frames stay hidden until the window is opened (start-up).
    void applyToWindow();

    // What the window lists. Ports: "COM0" first, then the system's devices,
    // then the device of the current digit when the system does not list it.
    QStringList portChoices() const;
    // The list entry of the current port: "COM0" or its device.
    QString portText() const;
    QList<SoundOutput::Device> soundDevices() const;
    // Stored id of the sound output; empty is the system's default.
    QString soundDevice() const;

    // The system's serial devices: SerialPorts::available, set by the program
    // (the port list is a serial-port adapter, which the controllers do not
    // link); none until then.
    void setPortLister(PortLister lister) { m_portLister = std::move(lister); }

    // The digit a port-list text stands for: "COM0" or empty 0, "COMn" n,
    // a device some digit already reaches that digit, else the lowest digit
    // whose device the system does not have. Nothing when all nine digits
    // reach present devices.
    static std::optional<int> digitForChoice(const QString& text, const PlatformIni& ini,
                                             const QStringList& systemDevices);

    // Sets the evaluation-active flag and starts the decoder service's start
    // file when it is there (also used by the evaluator's set-up).
    void switchEvaluatorOn();

    // Menu item 221.
    void frmsound_Open();
    void frmsound_Close();
    // optsound0, optSound, optTXSound, optTXUGA: modes 0 to 3.
    void optMode_Click(int mode);
    void cb_COM_Click(const QString& text);
    // opt19200 (true) or opt4800 (false).
    void optBaud_Click(bool fastLine);
    void chkMonitor_MouseUp(bool checked);
    void chkAWEIN_Click(bool checked);
    void cbSound_Click(const QString& deviceId);

private:
    QStringList systemDevices() const;
    void showFrames(int mode);
    void showChoices();
    void setPortDigit(int digit);
    void setWindowsEnabled(bool on);

    Deps m_deps;
    Views m_views;
    PortLister m_portLister;
    // The port or line rate changed while the window was open: the port is
    // opened anew when it closes.
    bool m_portChanged = false;
};

} // namespace rufana
