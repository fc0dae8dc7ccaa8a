#pragma once

#include "app/HeartbeatWriter.h"
#include "app/ViewRef.h"
#include "app/views/SupervisionView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/AlarmLog.h"
#include "evaluation/AlarmSink.h"
#include "evaluation/SirenSupervision.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rufana {

class Clock;
class Poller;
class Prompter;
struct Settings;
struct StationList;
class StationPaths;

// The siren-trigger supervision of frm400: set up at start when the station
// list FAU.DAT exists, it lists the stations, queries one on its button
// (through the encoder box or the sound card's FMS encoder), takes the
// voltage reports the filter lets through, clears the states once a day at
// the test time (tmrSek), and writes the heartbeat file into the network
// directory of FAU.INI at seconds 10 and 40 so that another workstation sees
// this one is alive.
//
// tmr_AU2 has no work of its own: it stands with the supervision's timers so
// that the daily test pauses and restarts it like them; nothing starts it.
//
// It touches FAU.INI and FAU.DAT below the station directory, the heartbeat
// file, the window through its view and frame, the box poll tmr4 (paused by
// the daily test), and the box, the FMS encoder, the alarm-log viewer and the
// end of the program through the hooks it is given.
//
// On the alarm path it is a sink: every FMS code that reached the filter's
// display step is checked as a voltage report, whether or not the display
// rule shows the line, and a shown box line's code stands beside its
// receiver's indicator.
class SirenSupervision : public QObject, public evaluation::AlarmSink
{
    Q_OBJECT
public:
    // The serial box the queries and the clearing go to.
    class Box
    {
    public:
        virtual ~Box() = default;
        // A serial port is chosen (the port is not "COM0"): queries and the
        // clearing go to the box.
        virtual bool portChosen() const = 0;
        // One command line to the box (without its CR); false when it could
        // not be written.
        virtual bool sendCommand(const std::string& command) = 0;
        // The box poll of the main window, paused with the daily test.
        virtual Poller& polling() = 0;
    };

    // What the supervision asks of the rest of the station.
    class StationSide
    {
    public:
        virtual ~StationSide() = default;
        // An FMS telegram through the sound card's encoder, over the one
        // transmit path: identifier (BOS to vehicle) and the status digit.
        virtual void sendFmsQuery(const std::string& identifier, char status) = 0;
        // The alarm-log viewer FRM7 opened for one receiver's lines.
        virtual void openAlarmLog(evaluation::ViewerRestriction restriction) = 0;
        // The program ends (a FAU.INI was just written and must be checked).
        virtual void endProgram() = 0;
    };

    struct Deps
    {
        // The box address of ini.dat line 06: its first three characters
        // start every box command.
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        Box& box;
        StationSide& station;
        ViewRef<SupervisionView> view;
        ViewRef<WindowFrame> frame;
    };

    // The daily test lets the box settle after the clearing before the
    // polls run again.
    static constexpr int kDailyTestSettleMs = 110;

    explicit SirenSupervision(Deps deps);
    ~SirenSupervision() override;

    // `SetUpSupervision`: reads FAU.INI and builds the rows from the station
    // list. Without FAU.INI it writes one naming a directory below the
    // station directory, says so and ends the program: false then.
    bool SetUpSupervision(const StationList& stations);
    // `SupervisionActive`: set up with a FAU.INI. The filter then lets the
    // siren triggers' reports ("F8", status "F") through.
    bool SupervisionActive() const { return m_active; }
    // `NetDirectory` as FAU.INI names it (UTF-8).
    const QString& netDirectory() const { return m_netDirectory; }
    // The heartbeat file as the operator knows its path.
    QString heartbeatFile() const;
    const evaluation::SupervisionRows* rows() const { return m_rows.get(); }

    // `CheckVoltageReport`: a FMS filter code (11 characters) that reached
    // the filter's display step.
    void CheckVoltageReport(const std::string& filterCode);
    // evaluation::AlarmSink.
    void take(const evaluation::ReceivedAlarm& alarm) override;
    // What the box link reports for receiver fk (1 or 2), shown while the
    // supervision is set up: the first 20 characters of a displayed code
    // (1252), and the squelch.
    void showReceiverLine(int fk, const std::string& displayCode);
    void setSquelch(int fk, bool open);

    QTimer& tmrSek() { return m_tmrSek; }
    QTimer& tmr_AU2() { return m_tmrAU2; }
    // The heartbeat's writer: tests wait for it.
    const HeartbeatWriter& heartbeatWriter() const { return m_writer; }

public slots:
    // Shows frm400 (from the main window's menu).
    void open();
    // cmd_Name(k): `QueryStation`.
    void cmd_Name_Click(int k);
    void QueryStation(int k);
    // chk_Aktiv(k) after the click.
    void chk_Aktiv_Click(int k, bool checked);
    // `ClearStationStates`: the box is told on the press of lbl_ANZ_löschen,
    // the cells are reset on its release.
    void lbl_ANZ_loeschen_MouseDown();
    void lbl_ANZ_loeschen_MouseUp();
    void ClearStationStates();
    // lblAW_1 / lblAW_2: the alarm log of receiver fk.
    void lblAW_Click(int fk);
    // Every second: the daily test and the heartbeat.
    void tmrSek_Timer();

private:
    LocalDateTime now() const;
    void showRow(int k);
    void dailyTest();
    void WriteHeartbeat(const LocalDateTime& t);
    bool missingFauIni();

    Deps m_deps;
    bool m_active = false;
    QString m_netDirectory;
    std::unique_ptr<evaluation::SupervisionRows> m_rows;
    std::optional<evaluation::DailyTest> m_dailyTest;
    std::optional<long long> m_lastBeat;
    QTimer m_tmrSek;
    QTimer m_tmrAU2;
    HeartbeatWriter m_writer;
};

} // namespace rufana
