#pragma once

#include "app/ViewRef.h"
#include "app/views/TrayView.h"
#include "app/views/WindowFrame.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>

namespace rufana {

class Clock;
class Launcher;
class Prompter;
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

    struct Deps
    {
        const Settings& settings;
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        Launcher& launcher;
        // Release timers, box poll, repetition, the box's short-text wait,
        // and the main window's periodic duties (remote requests).
        QTimer& tmr1;
        QTimer& tmr2;
        QTimer& tmr4;
        QTimer& tmrRep;
        QTimer& tmrTX;
        // The information window's ticks to the end.
        QTimer& tmrinfo;
        // Keying line down and playback stopped, on the transmitter's own
        // release path, whatever call was under way.
        std::function<void()> releaseTransmitter;
        // Logs the station out of the decoder service and ends reconnecting.
        std::function<void()> endServiceSession;
        // ini_schreiben: false when the file could not be written (the
        // writer has told the operator why).
        std::function<bool()> writeSettings;
        std::function<void(const QString& line)> appendDayLog;
        // "DD.MM.YYYY HH:MM:SS" of now, as the day log's entries start.
        std::function<QString()> dateTimeText;
        // The box port; "COM0" means none, and then there is no poll to keep.
        std::function<QString()> txPort;
        // Per siren (P, F, K): its file is to be made afresh at the next start.
        std::function<std::array<bool, 3>()> sirenFilesToDelete;
        // chk1 and chk2: no repetition survives the question.
        std::function<void()> resetRepeatBoxes;
        ViewRef<WindowFrame> frm1;
        ViewRef<WindowFrame> frm3;
        ViewRef<WindowFrame> frm4;
        ViewRef<WindowFrame> frm6;
        ViewRef<WindowFrame> frm7;
        ViewRef<WindowFrame> frminfo;
        std::function<bool(WindowId)> isLoaded;
        ViewRef<TrayView> tray;
        // Leaves the event loop: the program's last step.
        std::function<void()> quit;
    };

    // The information window stays about 3.3 s: eleven ticks of this length.
    static constexpr int kInfoTickMs = 300;
    static constexpr int kInfoTicks = 11;

    explicit Shutdown(Deps deps);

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
    void stopEncoderTimers();
    // Messages still open at the end are closed, not waited for.
    void recordOpenMessages();
    void deleteSoundFiles();
    // A window not made yet has nothing to hide.
    void hideIfLoaded(WindowId id, const ViewRef<WindowFrame>& frame);
    bool evaluatorSwitchOn(int position) const;

    Deps m_deps;
    Phase m_phase = Phase::Running;
    bool m_endFlag = false;
    int m_infoTicks = 0;
};

} // namespace rufana
