#pragma once

#include "app/MenuDefinition.h"

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <set>

class QTimer;

namespace rufana {

class Station;

// The main window's behaviour: the menu model and its dispatcher, the
// encoder page toggles, the operating-mode line (caption of frm6 with its
// indicators), the acknowledgement display switch and the placement of the
// companion windows. It touches the windows only through Station::forms()
// and the station's state; the window layer shows the menu (ui/MenuBar) and
// hands the chosen ids to frm1_MenuEvent.
class MainWindowControl : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // Encoder pages, column 1 of ini.dat line 01.
    static constexpr char kPageFiveTone = '0';
    static constexpr char kPageFms = '1';
    static constexpr char kPageWorkshop = '2';
    // Where the keypad window frm3 stands right of the main window's left
    // edge, in twips: beside the five-tone controls, or beside the wider
    // workshop controls.
    static constexpr int kFmsOffsetTwips = 8160;
    static constexpr int kWorkshopOffsetTwips = 9645;

    explicit MainWindowControl(Station& station);

    // Builds the menu from the definition, the four name lists and the
    // settings that grey items; the window layer shows it (menuChanged).
    // Check marks survive a rebuild.
    void buildMenu();
    const MenuModel& menu() const { return m_menu; }
    bool isChecked(int id) const { return m_checked.count(id) > 0; }
    // The wake-tone switch of the evaluators (menu item 35).
    bool wakeTonesOn() const { return isChecked(menu::kWakeTones); }

    // Applies the encoder page stored in ini.dat line 01 column 1 (start-up).
    void applyEncoderPage();
    int fmsOffset() const { return m_fmsOffset; }
    int workshopOffset() const { return m_workshopOffset; }
    // "5-Tongeber BOS", "5-Ton- und FMS-Geber BOS", "Werkstatt-Tongeber
    // Soundkarte" for pages 0, 1, 2.
    static QString pageTitle(int page);

    // Caption of frm6 and the indicators lblsoundAW and lblAWUGA from the
    // operating mode, the evaluator switch, the line rate and the port.
    void refreshModeLine();

    // Commands whose windows come with other parts of the station (17
    // name-list editor, 222 decoder-service client, 225 DTMF encoder, 300
    // help, 3310 date and time, 3320 radio clock) run what those parts
    // register here. Until something is registered the command does nothing.
    // 222 runs its handler only while the evaluation is active.
    void setFeatureHandler(int id, Handler handler);

    // A timer of the station by objectName ("tmr4", "tmr2", "tmrA1",
    // "tmrinfo"), or nullptr while the part that owns it is not there. Owners
    // make their timers children of the station or of their window.
    QTimer* timer(const QString& name) const;

public slots:
    void frm1_MenuEvent(int id);
    void lblCMDLQ_Click();
    void frm1_Moved();

signals:
    // The menu was rebuilt: the window layer shows menu() anew.
    void menuChanged();
    // One item's check mark changed (no rebuild needed).
    void menuItemChecked(int id, bool checked);
    // The encoder page changed ('0', '1', '2' as numbers 0..2).
    void encoderPageChanged(int page);

private:
    bool applyNameListCommand(int id);
    void laterFeature(int id);
    void setItemChecked(int id, bool on);
    void setEncoderPage(char page);
    void toggleFmsPage(int frm1Left, int frm1Top);
    void toggleWorkshopPage(int frm1Left, int frm1Top);
    void placeKeypad(int left, int top);
    void showAbout();
    void openManual();
    void showEvaluatorDisplay();
    void toggleWakeTones();
    void openToneParameters();
    void openServiceClient();
    void startTimer(const QString& name);
    void stopTimer(const QString& name);

    Station& m_station;
    MenuModel m_menu;
    std::map<int, Handler> m_commands;
    std::map<int, Handler> m_features;
    std::set<int> m_checked;
    int m_fmsOffset = 0;
    int m_workshopOffset = 0;
};

} // namespace rufana
