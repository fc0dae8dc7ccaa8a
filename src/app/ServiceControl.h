#pragma once

#include "app/ModeLine.h"
#include "app/RunTimeSettings.h"
#include "app/TransmitGuard.h"
#include "app/ViewRef.h"
#include "app/views/ServiceWindowView.h"
#include "app/views/WindowFrame.h"
#include "evaluation/AlarmSink.h"
#include "evaluation/ServiceProtocol.h"
#include "platform/ServiceSocket.h"
#include "settings/TelnetIni.h"

#include <QObject>
#include <QString>
#include <QStringListModel>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rufana {

class Clock;
class Prompter;
struct Settings;
class StationPaths;

// The decoder-service client behind the window frmaw: connection settings
// ("telnet.ini"), connect and login, the polling receive loop (tmrA1), the
// connection test (tmrOK) and the reconnection (tmrneustart), the command
// entry and the receive interval. Message lines go to the evaluator.
//
// The session logic is evaluation::ServiceSession; this class is its view
// (evaluation::ServiceView: frmaw through ServiceWindowView, the timers, the
// indicator) and its socket (ServiceLink, on the platform's ServiceSocket).
// Received message lines go from the session straight to the evaluator
// (evaluation::ServiceMessageSink), not through this class. It owns tmrOK,
// tmrneustart, tmrRetry (the slower attempts after the reconnection gave
// up) and the receive loop's tmrA1; others (an FMS telegram going out, the
// acknowledgement switch) pause or start the receive loop only through
// polling(). The password is read from and written to edPasswort and
// "telnet.ini" only: it never reaches a status text, a list or a log.
class ServiceControl : public QObject,
                       public RunTimeSettings,
                       public evaluation::AlarmSink,
                       private evaluation::ServiceView
{
    Q_OBJECT
public:
    // What the client asks of the rest of the station.
    class StationSide
    {
    public:
        virtual ~StationSide() = default;
        // Whether the decoder service is evaluated (chkAWEIN).
        virtual bool evaluationActive() const = 0;
        // lblsoundAW as 0xRRGGBB.
        virtual void showIndicator(int rgb) = 0;
        // `AlarmText` as the evaluator last set it, for the question after a
        // refused login.
        virtual QString alarmText() const = 0;
        // The program ends (the operator said so after a refused login).
        virtual void endProgram() = 0;
    };

    struct Deps
    {
        // ini.dat line 07 (receive interval) and the main window's place.
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        // The box polling, paused while received lines are handled.
        Poller& boxPoll;
        // The evaluator: the session hands it message lines (without their
        // line end) and the client's own notes for the alarm output.
        evaluation::ServiceMessageSink& messages;
        StationSide& station;
    };

    struct Views
    {
        ViewRef<ServiceWindowView> view;
        ViewRef<WindowFrame> frame;
        // frm1: frmaw sits at its right edge.
        ViewRef<WindowFrame> mainFrame;
    };

    // Both are set in the window layout of the station, a second each; the
    // connection test counts 49 of these ticks after a connect and 599
    // between later tests.
    static constexpr int kTestIntervalMs = 1000;
    static constexpr int kRestartIntervalMs = 1000;
    // The attempts after the ten steps of the sequence gave up.
    static constexpr int kRetryIntervalMs = evaluation::ServiceSession::kSlowRetrySeconds * 1000;
    // The indicator colours as Windows colour values give them: 8453888
    // (0x80FF00, blue-green-red) is spring green, 255 is red.
    static constexpr int kIndicatorGreen = ModeLine::kGreen;
    static constexpr int kIndicatorRed = 0xFF0000;

    ServiceControl(Deps deps, Views views, std::unique_ptr<ServiceSocket> socket);
    ~ServiceControl() override;

    // The receive interval set with udn1.
    void contribute(Settings& settings) const override;
    // A received alarm's five-tone or FMS line for lbA1, while ShowInList
    // is set.
    void take(const evaluation::ReceivedAlarm& alarm) override;

    // Start-up (after frmaw is loaded): the window's place and title, the
    // receive interval, then ReadConnectionSettings().
    void prepare();

    // Reads "telnet.ini" into frmaw; connects when it asks for an automatic
    // start, or when it is missing (then the window is shown too and no file
    // is written) - while the evaluation is active.
    void ReadConnectionSettings();
    // cmdTelnetSpeichern: writes "telnet.ini" from the fields, stops tmrOK,
    // reads it back and hides the window. False (and a message) when the
    // file cannot be written; the fields then stay as typed.
    bool SaveConnectionSettings();
    // The connection settings as the fields of frmaw hold them now.
    ConnectionSettings settingsFromWindow() const;

    // Menu 222 (only while the evaluation is active): frmaw restored and in
    // front.
    void showWindow();
    // chkAWEIN: on connects when no session is open and the settings ask for
    // an automatic start; off ends the session, because the service is
    // stopped with it and the connection test would only report it lost.
    void evaluationSwitched(bool on);

    // The receive loop.
    QTimer& tmrA1() { return m_tmrA1; }
    Poller& polling() { return m_polling; }
    // The program ends: nothing more is received.
    void quiesce() { m_tmrA1.stop(); }
    QTimer& tmrOK() { return m_tmrOK; }
    QTimer& tmrneustart() { return m_tmrneustart; }
    QTimer& tmrRetry() { return m_tmrRetry; }
    evaluation::ServiceSession& session() { return *m_session; }

    // The session list of frmaw. While ShowInList is set (from the opening
    // of the window on), the evaluator adds its formatted five-tone and FMS
    // lines here too.
    QStringListModel* lbA1() { return &m_lbA1; }
    bool showInList() const { return m_showInList; }
    void addToSessionList(const QString& entry);
    // The last command line sent from edEingabe.
    const QString& lastCommand() const { return m_commandBuffer; }

public slots:
    void cmdConnect_Click();
    void cmddisconnect_Click();
    void cmdTelnetSpeichern_Click() { SaveConnectionSettings(); }
    // The close button hides the window; the session goes on, so no message
    // is lost. Only "Trennen" or the evaluator switch end it.
    void frmaw_Close();
    // The channel check boxes, with their state after the press.
    void chkZVEI_Click(bool on);
    void chkFMS_Click(bool on);
    void chkPocsag_Click(bool on);
    // Enter in edEingabe: the field's text goes out unchanged with CR LF.
    void edEingabe_Enter(const QString& text);
    // udn1: the receive interval one millisecond up (+1) or down (-1).
    void udn1_Click(int step);

    void tmrA1_Timer();
    void tmrOK_Timer();
    void tmrneustart_Timer();
    void tmrRetry_Timer();

private:
    class Link;

    // evaluation::ServiceView.
    void setStatus(const std::string& text) override;
    void setHint(const std::string& text) override;
    void addToList(const std::string& entry) override;
    void showRaw(const std::string& line) override;
    void setTimerRunning(evaluation::ServiceTimer timer, bool running) override;
    void pauseBoxPolling() override;
    void resumeBoxPolling() override;
    void setIndicator(bool connected) override;
    void setConnectButtons(bool connected) override;
    void minimise() override;
    bool askEndProgram(const std::string& text) override;
    void endProgram() override;

    // telnet.ini into the fields and the session, without connecting.
    TelnetIniRead loadConnectionSettings();
    void settingsToWindow(const ConnectionSettings& s);
    void showInterval();

    Deps m_deps;
    Views m_views;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<evaluation::ServiceSession> m_session;
    QTimer m_tmrA1;
    TimerPoller m_polling{m_tmrA1};
    QTimer m_tmrOK;
    QTimer m_tmrneustart;
    QTimer m_tmrRetry;
    QStringListModel m_lbA1;
    QString m_commandBuffer;
    bool m_showInList = false;
    // The box poll while received lines are handled.
    std::optional<PollingPause> m_boxPause;
};

} // namespace rufana
