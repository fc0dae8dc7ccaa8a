#pragma once

#include "app/ViewRef.h"
#include "app/Windows.h"
#include "platform/ServiceSocket.h"
#include "platform/SystemInfo.h"
#include "settings/DataFiles.h"
#include "settings/DateTime.h"
#include "settings/IniFile.h"
#include "settings/PlatformIni.h"
#include "settings/StationPaths.h"
#include "signal/Synthesis.h"

#include <QObject>
#include <QStringListModel>
#include <QTimer>
#include <functional>
#include <memory>

namespace rufana {

class Accessories;
class AlarmNetwork;
class BoxLink;
class Clock;
class Evaluator;
class FileChooser;
class FiveToneEncoder;
class FmsControl;
class Help;
class Launcher;
class MqttClient;
class MainWindowFrontSink;
class MainWindowControl;
class NameListEditor;
class ModulationTest;
class Printer;
class Prompter;
class RemoteRequests;
class SerialLine;
class ServiceControl;
class Shutdown;
class SirenSupervision;
class SoundOutput;
class SirenStore;
class SoundSettings;
class StationPort;
class Transmitter;

// The running station: program-wide state, the start-up sequence and the
// handlers that tie the core libraries, the platform seams and the windows.
// It reaches the outside world only through the seams it is given and the
// windows only through the typed views of Windows, so every handler runs
// offscreen in tests with virtual time.
class Station : public QObject
{
    Q_OBJECT
public:
    struct Seams
    {
        Clock& clock;
        Launcher& launcher;
        Prompter& prompter;
        SoundOutput& sound;
        SerialLine& serial;
        Printer& printer;
        // Creates the decoder-service socket (the real one, or a test's).
        std::function<std::unique_ptr<ServiceSocket>()> makeServiceSocket;
        // The open dialog of the name-list editor.
        FileChooser& fileChooser;
        // Creates the alarm network's broker client; none: no network.
        std::function<std::unique_ptr<MqttClient>()> makeMqttClient = {};
    };

    // The fixed 26-character version text of the about window and the day log.
    static const QString kVersionText;
    // Caption of the main window.
    static const QString kProgramTitle;

    Station(const QString& stationDir, Seams seams, SystemVersion system,
            QObject* parent = nullptr);
    ~Station() override;

    // The window layer: the station's windows, made on first use. The
    // station owns them from here on.
    void attachWindows(std::unique_ptr<Windows> windows);
    Windows& windows() { return *m_windows; }
    Clock& clock() { return m_seams.clock; }
    Prompter& prompter() { return m_seams.prompter; }
    Launcher& launcher() { return m_seams.launcher; }
    SoundOutput& sound() { return m_seams.sound; }
    SerialLine& serial() { return m_seams.serial; }
    Printer& printer() { return m_seams.printer; }
    std::unique_ptr<ServiceSocket> makeServiceSocket() { return m_seams.makeServiceSocket(); }

    // The start-up sequence up to the event loop.
    void start();

    // Station directory and the resolution of the program's data paths
    // ("\inisound\ra.wav", "INIsound/ini.dat").
    const StationPaths& paths() const { return m_paths; }
    QString pathOf(const std::string& programPath) const;

    // State read by windows and tests.
    Settings& settings() { return m_settings; }
    const LineTable& lineTable() const { return m_lines; }
    // The menu changes the encoder page in the table itself.
    LineTable& lines() { return m_lines; }
    const DataFiles& dataFiles() const { return m_data; }
    QStringListModel* lbRX() { return &m_lbRX; }
    const SystemVersion& systemVersion() const { return m_system; }
    QString windowsVersionText() const { return m_system.text(); }
    int systemType() const { return m_settings.systemType; }
    const WindowCorrections& corrections() const { return m_corrections; }
    bool fauFlag() const { return m_fauFlag; }
    bool evaluationActive() const { return m_evaluationActive; }
    int startCounter() const { return m_startCounter; }
    QTimer& tmr_start() { return m_tmrStart; }
    QString dayLogPath() const;
    LocalDateTime now() const;

    MainWindowControl& mainWindow() { return *m_main; }
    SoundSettings& soundSettings() { return *m_soundSettings; }
    Transmitter& transmitter() { return *m_tx; }
    // The serial port shared by the transmitter and the box.
    StationPort& stationPort() { return *m_port; }
    SirenStore& sirens() { return *m_sirens; }
    FiveToneEncoder& fiveTone() { return *m_fiveTone; }
    FmsControl& fms() { return *m_fms; }
    Evaluator& evaluator() { return *m_evaluator; }
    BoxLink& boxLink() { return *m_box; }
    ServiceControl& service() { return *m_service; }
    SirenSupervision& supervision() { return *m_supervision; }
    Shutdown& shutdown() { return *m_shutdown; }
    Help& help() { return *m_help; }
    NameListEditor& editor() { return *m_editor; }
    ModulationTest& workshop() { return *m_workshop; }
    Accessories& accessories() { return *m_accessories; }
    AlarmNetwork& network() { return *m_network; }
    // Rows of the status picker lb1 (frm4).
    QStringListModel* fmsPicker() { return &m_fmsPicker; }
    signal::SynthesisState& synth() { return m_synth; }
    PlatformIni& platformIni() { return m_platformIni; }
    QTimer& tmr2() { return m_tmr2; }
    // The end phase's information ticks.
    QTimer& tmrinfo() { return m_tmrinfo; }

    // Line rate of the box port (StationPort::baudRateFor).
    int baudRate() const;
    // The main window's busy mark (wait cursor) during a transmission.
    void setMainWindowBusy(bool busy);
    // Lets a window that was just shown or changed paint before a blocking
    // wait.
    void repaintNow();
    // A remote request line longer than 6 characters, shown in the evaluator
    // as if the box had sent it.
    void handleRemoteBoxLine(const std::string& line);
    // "Ende" from another program: the program ends without a question.
    void remoteEnd();
    // The end for requests nobody at the desk can answer: SIGTERM, SIGINT,
    // the desktop's session end, the tray's "Beenden".
    void endWithoutQuestion();

    // Settings file: read (creating defaults, putting missing and broken
    // lines right) and rewrite. A write that fails is reported to the
    // operator once until a write succeeds again; false then.
    void ini_lesen();
    bool ini_schreiben();
    // Appends one line to today's day log.
    void appendDayLog(const QString& line);
    // Shows a name-list record's codes in the encoder (menus arrive with the
    // main window's menu).
    void applyNameRecord(const NameRecord& record);
    // Tone-parameter window frm2 (menu item 214).
    void showToneParameters();
    // Shows the evaluator window when it is wanted and the evaluation runs.
    void evaluatorWindowSwitch();
    void setEvaluatorWindowFlag(bool on) { m_evaluatorWindowFlag = on; }
    void setEvaluationActive(bool on) { m_evaluationActive = on; }

public slots:
    void tmr_start_Timer();
    // The main window's periodic duties.
    void tmr2_Timer();
    void opt_sys_Click(int systemType);
    // Confirms the system choice; closing frm_sys confirms it too, so the
    // main window is never left hidden.
    void cmd_sys_Click();
    // Closing the main window or "Programm beenden": the operator is asked
    // whether the program ends, runs on in the background, or goes on.
    void frm1_Close();

signals:
    // The program ends (the event loop should quit).
    void quitRequested();

private:
    // The ports the controllers reach each other through (StationLinks).
    class TransmitterPorts;
    class ServicePoll;
    class EndOfRun;

    // The encoder controllers with their views and their link to the
    // transmitter.
    void buildEncoder();
    // The evaluator, its viewer and filter, and the decoder-service client,
    // with the views and hooks they use.
    void buildEvaluator();
    // The box's receiving side on the station port, with its poll timer.
    void buildBoxLink();
    // The siren-trigger supervision with its window and the hooks to the
    // box, the FMS encoder and the alarm-log viewer.
    void buildSupervision();
    // How the station ends, and the help.
    void buildShutdownAndHelp();
    void buildMainWindowControls();
    // The editor of the data files behind menu item 17.
    void buildNameListEditor();
    // ini.dat saved in the editor: read again and applied to what the
    // settings writer takes from the running station.
    void applyEditedSettings();
    // The workshop frame's level and test sounds, the DTMF encoder, the
    // radio clock and the date and time settings, with their menu entries.
    void buildWorkshop();
    // A window's frame for a controller, made when the controller first
    // uses it.
    ViewRef<WindowFrame> frameRef(WindowId id);
    WindowFrame& window(WindowId id) { return m_windows->frame(id); }

    // The start-up, step by step in the order the station has always
    // followed: windows are made where a step needs them, since a window
    // made too early would show settings not read yet.
    void installDecoderService();
    void makeEncoderWindows();
    void readSettings();
    void prepareMainWindow();
    void makeEvaluatorAndSoundWindows();
    void placeKeypadAndOpenPort();
    void initialiseEncoder();
    void prepareEvaluator();
    void showMainWindow();
    void showDayLogInList();
    void writeStartEntry();
    void applyEvaluatorSwitches();
    // A notice of the start-up (ini.dat lines missing or broken): shown
    // without holding anything up, and written to the day log.
    void startupNotice(const QString& text);
    // Heights of the encoder windows for the chosen window-size type.
    void form_anpassen();
    // Run-time changes the writer stores: code fields, window frames, tone
    // set, receive interval.
    void takeRunTimeSettings();
    QString dateTimeText() const;

    Seams m_seams;
    SystemVersion m_system;
    StationPaths m_paths;

    Settings m_settings;
    LineTable m_lines;
    DataFiles m_data;
    WindowCorrections m_corrections;
    QStringListModel m_lbRX;

    QString m_monitorStartFile;
    int m_startCounter = 0;
    bool m_fauFlag = false;
    bool m_evaluationActive = false;
    bool m_evaluatorWindowFlag = false;
    bool m_iniCreated = false;
    QTimer m_tmrStart;
    QTimer m_tmr2;
    // Keeps the about window up for the end phase's last seconds; the about
    // window opened from the menu stops it so it is not hidden early.
    QTimer m_tmrinfo;
    QStringListModel m_fmsPicker;
    signal::SynthesisState m_synth;
    PlatformIni m_platformIni;
    bool m_iniWritable = true;
    bool m_iniErrorShown = false;

    std::unique_ptr<Windows> m_windows;
    std::unique_ptr<StationPort> m_port;
    std::unique_ptr<SirenStore> m_sirens;
    // Before every controller that may hold its poll paused, so it goes last.
    std::unique_ptr<BoxLink> m_box;
    std::unique_ptr<TransmitterPorts> m_transmitterPorts;
    std::unique_ptr<ServicePoll> m_servicePoll;
    std::unique_ptr<EndOfRun> m_endOfRun;
    std::unique_ptr<Transmitter> m_tx;
    std::unique_ptr<RemoteRequests> m_remote;
    std::unique_ptr<FiveToneEncoder> m_fiveTone;
    std::unique_ptr<FmsControl> m_fms;
    std::unique_ptr<Evaluator> m_evaluator;
    std::unique_ptr<ServiceControl> m_service;
    std::unique_ptr<SirenSupervision> m_supervision;
    std::unique_ptr<MainWindowFrontSink> m_mainWindowFront;
    std::unique_ptr<AlarmNetwork> m_network;
    std::unique_ptr<Shutdown> m_shutdown;
    std::unique_ptr<Help> m_help;
    std::unique_ptr<MainWindowControl> m_main;
    std::unique_ptr<SoundSettings> m_soundSettings;
    std::unique_ptr<NameListEditor> m_editor;
    std::unique_ptr<ModulationTest> m_workshop;
    std::unique_ptr<Accessories> m_accessories;
};

} // namespace rufana
