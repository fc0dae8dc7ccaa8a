#pragma once

#include "app/ViewRef.h"
#include "app/views/TrayView.h"
#include "app/views/WindowFrame.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace rufana {

class Clock;
class Launcher;
class Prompter;
class SirenStore;
class StationPaths;
struct Settings;

// How the station ends. Closing the main window asks whether the program
// ends completely, keeps running in the background without its main window,
// or goes on as it was. The end itself (programm_ende) releases the
// transmitter before anything else, stops and removes the decoder service,
// writes ini.dat and the day log's end entry at once, so that a station
// switched off during the information window's last seconds has lost
// nothing, and then ends after the information window's eleventh tick.
// Messages still open then are closed and written to the day log: nobody
// has to click for the station to end.
//
// Requests from nobody at the desk (a remote "Ende", a refused login that
// ends the program, SIGTERM, the desktop's session end) take the same end
// without the question.
class Shutdown : public QObject
{
    Q_OBJECT
public:
    enum class Phase
    {
        Running,
        // The main window is put away; the evaluator and the box poll go on.
        Background,
        // The end is under way; nothing more is asked or sent.
        Ending,
    };

    // What the end asks of the rest of the station; implemented once in the
    // assembly.
    class Controllers
    {
    public:
        virtual ~Controllers() = default;
        // Keying line down and playback stopped, on the transmitter's own
        // release path, whatever call was under way.
        virtual void releaseTransmitter() = 0;
        // Logs the station out of the decoder service and ends reconnecting.
        virtual void endServiceSession() = 0;
        // Every controller comes to rest: release and repetition timers,
        // the box and decoder-service polls, the box's short-text wait.
        virtual void quiesce() = 0;
        // chk1 and chk2 cleared and the repetition stopped: no repetition
        // survives the question.
        virtual void stopRepetition() = 0;
        // The main window's periodic duties (tmr2: remote requests, the
        // midnight log change).
        virtual void setPeriodicDutiesRunning(bool on) = 0;
        // The box port is chosen ("COM0": none); then its poll goes on in
        // the background.
        virtual bool boxPortChosen() const = 0;
        virtual void startBoxPolling() = 0;
        // ini_schreiben: false when the file could not be written (the
        // writer has told the operator why).
        virtual bool writeSettings() = 0;
        virtual void appendDayLog(const QString& line) = 0;
        // "DD.MM.YYYY HH:MM:SS" of now, as the day log's entries start.
        virtual QString dateTimeText() const = 0;
        // Leaves the event loop: the program's last step.
        virtual void quit() = 0;
    };

    struct Deps
    {
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        Launcher& launcher;
        // The information window's ticks to the end.
        QTimer& tmrinfo;
        // Siren files to be made afresh at the next start go at the end.
        const SirenStore& sirens;
        Controllers& controllers;
    };

    struct Views
    {
        ViewRef<WindowFrame> frm1;
        ViewRef<WindowFrame> frm3;
        ViewRef<WindowFrame> frm4;
        ViewRef<WindowFrame> frm6;
        ViewRef<WindowFrame> frm7;
        ViewRef<WindowFrame> frminfo;
        std::function<bool(WindowId)> isLoaded;
        ViewRef<TrayView> tray;
    };

    // The information window stays about 3.3 s: eleven ticks of this length.
    static constexpr int kInfoTickMs = 300;
    static constexpr int kInfoTicks = 11;

    Shutdown(Deps deps, Views views);

    // Closing the main window or "Programm beenden": the question.
    void requestClose();
    // The end without a question, for requests nobody at the desk can
    // answer. A second request during the end changes nothing.
    void endWithoutQuestion();
    // From the notification area: the main window back in front.
    void showMainWindow();

    Phase phase() const { return m_phase; }
    bool ending() const { return m_phase == Phase::Ending; }
    int infoTicks() const { return m_infoTicks; }
    const QTimer& tmrinfo() const { return m_deps.tmrinfo; }

public slots:
    void tmrinfo_Timer();

private:
    void endProgram();
    void keepRunningInBackground();
    void programm_ende();
    // Messages still open at the end are closed, not waited for.
    void recordOpenMessages();
    void deleteSoundFiles();
    // A window not made yet has nothing to hide.
    void hideIfLoaded(WindowId id, const ViewRef<WindowFrame>& frame);
    bool evaluatorSwitchOn(int position) const;

    Deps m_deps;
    Views m_views;
    Phase m_phase = Phase::Running;
    bool m_endFlag = false;
    int m_infoTicks = 0;
};

} // namespace rufana
