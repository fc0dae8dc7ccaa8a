#pragma once

#include "app/RequestRunner.h"
#include "app/SettingsStore.h"
#include "app/StationLog.h"
#include "app/TransmitGuard.h"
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
class NetworkRequests;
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
class StartUp;
class SoundSettings;
class StationPort;
class Transmitter;

// The running station's assembly: it builds the controllers, ties them to
// each other through the ports of StationLinks, registers the sinks of the
// received alarm, and holds the program-wide state they share. The settings
// store and the start-up sequence are classes of their own.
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
    Launcher& launcher() { return m_seams.launcher; }
    SoundOutput& sound() { return m_seams.sound; }

    // The start-up sequence up to the event loop.
    void start();
    StartUp& startUp() { return *m_startUp; }

    // Station directory and the resolution of the program's data paths
    // ("\inisound\ra.wav", "INIsound/ini.dat").
    const StationPaths& paths() const { return m_paths; }
    // ini.dat and the data files.
    SettingsStore& store() { return m_store; }
    // The station's own day-log entries.
    const StationLog& log() const { return m_log; }

    // State read by windows and tests.
    Settings& settings() { return m_store.settings(); }
    const LineTable& lineTable() const { return m_store.lines(); }
    // The menu changes the encoder page in the table itself.
    LineTable& lines() { return m_store.lines(); }
    const DataFiles& dataFiles() const { return m_store.data(); }
    QStringListModel* lbRX() { return &m_lbRX; }
    const SystemVersion& systemVersion() const { return m_system; }
    bool evaluationActive() const { return m_evaluationActive; }
    void setEvaluationActive(bool on) { m_evaluationActive = on; }
    // Shows the evaluator window when it is wanted (line 35 or the menu)
    // and the evaluation runs.
    void setEvaluatorWindowFlag(bool on) { m_evaluatorWindowFlag = on; }
    void evaluatorWindowSwitch();

    MainWindowControl& mainWindow() { return *m_main; }
    SoundSettings& soundSettings() { return *m_soundSettings; }
    Transmitter& transmitter() { return *m_tx; }
    // The serial port shared by the transmitter and the box.
    StationPort& stationPort() { return *m_port; }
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

    // The end for requests nobody at the desk can answer: SIGTERM, SIGINT,
    // the desktop's session end, the tray's "Beenden", "Ende" from another
    // program.
    void endWithoutQuestion();
    // Shows a name-list record's codes in the encoder (menus arrive with the
    // main window's menu).
    void applyNameRecord(const NameRecord& record);

public slots:
    // The main window's periodic duties.
    void tmr2_Timer();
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
    class SettingsLinks;
    class WindowPlaces;
    class EvaluatorLinks;
    class MainWindowLinks;
    class EditorLinks;
    class SupervisionLinks;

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
    // The route of a received alarm: its sinks, in their order.
    void buildAlarmRoute();
    // How the station ends, and the help.
    void buildShutdownAndHelp();
    void buildMainWindowControls();
    // The editor of the data files behind menu item 17.
    void buildNameListEditor();
    // The workshop frame's level and test sounds, the DTMF encoder, the
    // radio clock and the date and time settings, with their menu entries.
    void buildWorkshop();
    // The requests other programs leave in the remote request file.
    void buildRemoteRequests();
    // A remote request line longer than 6 characters, shown in the evaluator
    // as if the box had sent it.
    void handleRemoteBoxLine(const std::string& line);
    // Tone-parameter window frm2 (menu item 214).
    void showToneParameters();
    // A window's frame for a controller, made when the controller first
    // uses it.
    ViewRef<WindowFrame> frameRef(WindowId id);
    WindowFrame& window(WindowId id) { return m_windows->frame(id); }
    QString pathOf(const std::string& programPath) const;
    // Lets a window that was just shown or changed paint before a blocking
    // wait.
    static void repaintNow();

    Seams m_seams;
    SystemVersion m_system;
    StationPaths m_paths;
    StationLog m_log;
    std::unique_ptr<SettingsLinks> m_settingsLinks;
    SettingsStore m_store;
    std::unique_ptr<StartUp> m_startUp;
    std::unique_ptr<WindowPlaces> m_windowPlaces;
    QStringListModel m_lbRX;

    bool m_evaluationActive = false;
    bool m_evaluatorWindowFlag = false;
    QTimer m_tmr2;
    TimerPoller m_periodicDuties{m_tmr2};
    // Keeps the about window up for the end phase's last seconds; the about
    // window opened from the menu stops it so it is not hidden early.
    QTimer m_tmrinfo;
    QStringListModel m_fmsPicker;
    signal::SynthesisState m_synth;
    PlatformIni m_platformIni;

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
    RemoteRequestActions m_remoteActions;
    std::unique_ptr<FiveToneEncoder> m_fiveTone;
    std::unique_ptr<FmsControl> m_fms;
    std::unique_ptr<EvaluatorLinks> m_evaluatorLinks;
    std::unique_ptr<Evaluator> m_evaluator;
    std::unique_ptr<ServiceControl> m_service;
    std::unique_ptr<SupervisionLinks> m_supervisionLinks;
    std::unique_ptr<SirenSupervision> m_supervision;
    std::unique_ptr<MainWindowFrontSink> m_mainWindowFront;
    std::unique_ptr<AlarmNetwork> m_network;
    // Requests over the alarm network, on its client (so made after it and
    // gone before it); none while the network is off.
    std::unique_ptr<NetworkRequests> m_networkRequests;
    std::unique_ptr<Shutdown> m_shutdown;
    std::unique_ptr<Help> m_help;
    std::unique_ptr<MainWindowLinks> m_mainWindowLinks;
    std::unique_ptr<MainWindowControl> m_main;
    std::unique_ptr<SoundSettings> m_soundSettings;
    std::unique_ptr<EditorLinks> m_editorLinks;
    std::unique_ptr<NameListEditor> m_editor;
    std::unique_ptr<ModulationTest> m_workshop;
    std::unique_ptr<Accessories> m_accessories;
};

} // namespace rufana
