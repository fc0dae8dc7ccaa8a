#pragma once

#include "app/Windows.h"

#include <QObject>
#include <QTimer>

namespace rufana {

class Station;

// The station's start-up up to the event loop, step by step in the order
// the station has always followed: windows are made where a step needs them,
// since a window made too early would show settings not read yet. On a first
// start (no ini.dat) it asks for the system type once the windows are up.
class StartUp : public QObject
{
    Q_OBJECT
public:
    explicit StartUp(Station& station);

    void run();
    // No ini.dat was found: the evaluation runs, and the system type is
    // asked for once the windows are up (tmr_start).
    void firstStart();

    // Siren-trigger supervision was set up (its station list exists).
    bool fauFlag() const { return m_fauFlag; }
    int startCounter() const { return m_startCounter; }
    QTimer& tmr_start() { return m_tmrStart; }

public slots:
    void tmr_start_Timer();
    void opt_sys_Click(int systemType);
    // Confirms the system choice; closing frm_sys confirms it too, so the
    // main window is never left hidden.
    void cmd_sys_Click();

private:
    void installDecoderService();
    void makeEncoderWindows();
    void readSettings();
    void prepareMainWindow();
    void makeEvaluatorAndSoundWindows();
    void placeKeypadAndOpenPort();
    void initialiseEncoder();
    void prepareEvaluator();
    void showMainWindow();
    void writeStartEntry();
    void applyEvaluatorSwitches();
    // Heights of the encoder windows for the chosen window-size type.
    void form_anpassen();
    WindowFrame& window(WindowId id);
    QString pathOf(const char* programPath) const;

    Station& m_station;
    QTimer m_tmrStart;
    int m_startCounter = 0;
    bool m_fauFlag = false;
};

} // namespace rufana
