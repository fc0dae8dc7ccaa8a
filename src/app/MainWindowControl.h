#pragma once

#include "app/MenuDefinition.h"
#include "app/ViewRef.h"
#include "app/views/AboutView.h"
#include "app/views/EvaluatorView.h"
#include "app/views/MainView.h"
#include "app/views/SoundSettingsView.h"
#include "app/views/WindowFrame.h"

#include <QString>
#include <functional>
#include <map>
#include <set>

namespace rufana {

class LineTable;
class Launcher;
class Poller;
class Prompter;
class StationPaths;
struct DataFiles;
struct NameRecord;
struct Settings;

// The main window's behaviour: the menu model and its dispatcher, the
// encoder pages, the operating-mode line (caption of frm6 with its
// indicators), the switch of the automatic acknowledgement and the placement
// of the companion windows. It reaches the windows only through the views it
// is given; the window layer shows the menu (ui/MenuBar) and hands the chosen
// ids to frm1_MenuEvent.
class MainWindowControl
{
public:
    using Handler = std::function<void()>;

    // Where the keypad window frm3 stands right of the main window's left
    // edge, in twips: beside the FMS row, or beside the wider workshop page.
    static constexpr int kFmsOffsetTwips = 8160;
    static constexpr int kWorkshopOffsetTwips = 9645;
    // The about window opens this far right of and below the main window.
    static constexpr int kAboutOffsetTwips = 600;

    struct Views
    {
        ViewRef<MainView> main;
        ViewRef<EvaluatorView> evaluator;         // frm6: the indicators, the log key
        ViewRef<SoundSettingsView> soundSettings; // the indicators on frmsound
        ViewRef<AboutView> about;
        ViewRef<WindowFrame> frm1;
        ViewRef<WindowFrame> frm2;
        ViewRef<WindowFrame> frm3;
        ViewRef<WindowFrame> frm6;
        ViewRef<WindowFrame> frminfo;
        // Whether a window exists yet: the handlers leave alone what the
        // start-up has not made.
        std::function<bool(WindowId)> isLoaded;
    };

    // What the about window tells.
    struct AboutTexts
    {
        QString versionText;
        QString systemText;
        QString stationDir;
    };

    // What the menu, the mode line and the about window read from the rest
    // of the station.
    class StationState
    {
    public:
        virtual ~StationState() = default;
        virtual bool evaluationActive() const = 0;
        virtual int baudRate() const = 0;
        virtual QString txPort() const = 0;
        // What keeps the encoder off the air ("Kein Anschluß", ...), or empty.
        virtual QString txFault() const = 0;
        // The FMS direction field says "F" (acknowledgements go to vehicles).
        virtual bool towardsVehicle() const = 0;
        // One of the siren call types (opt3, opt4, opt5) is chosen: their
        // tone parameters are fixed.
        virtual bool sirenCallSelected() const = 0;
        // The DTMF encoder of platform.ini exists (menu 225 greyed otherwise).
        virtual bool dtmfProgramPresent() const = 0;
        virtual AboutTexts aboutTexts() const = 0;
    };

    // What the menu and the acknowledgement switch ask the rest of the
    // station to do.
    class StationActions
    {
    public:
        virtual ~StationActions() = default;
        virtual void writeSettings() = 0;
        // The end phase's information timer tmrinfo, when there is one.
        virtual void stopInfoTimer() = 0;
        // 15: settings written, program ends.
        virtual void shutdown() = 0;
        // 44: ends without writing anything.
        virtual void endAtOnce() = 0;
        virtual void applyNameRecord(const NameRecord& record) = 0;
        virtual void showToneParameters() = 0;
        virtual void openSoundSettings() = 0;
        // Sets the evaluator-window flag and runs the evaluator-window switch.
        virtual void showEvaluatorWindow() = 0;
        // The box and decoder-service polls, started again after a switch.
        virtual Poller& boxPolling() = 0;
        virtual Poller& servicePolling() = 0;
    };

    struct Deps
    {
        Settings& settings;
        // Line 01 column 1 holds the page; lines 31 and 35 grey menu items.
        LineTable& lines;
        const DataFiles& data;
        const StationPaths& paths;
        Prompter& prompter;
        Launcher& launcher;
        const StationState& state;
        StationActions& actions;
    };

    MainWindowControl(Deps deps, Views views);

    // Builds the menu from the definition, the four name lists and the
    // settings that grey items, and shows it. Check marks survive a rebuild.
    void buildMenu();
    const MenuModel& menu() const { return m_menu; }
    bool isChecked(int id) const { return m_checked.count(id) > 0; }
    // The wake-tone switch of the evaluators (menu item 35).
    bool wakeTonesOn() const { return isChecked(menu::kWakeTones); }

    // Applies the encoder page stored in ini.dat line 01 column 1 (start-up).
    void applyEncoderPage();
    EncoderPage page() const { return m_page; }
    int fmsOffset() const { return m_fmsOffset; }
    int workshopOffset() const { return m_workshopOffset; }
    // "5-Tongeber BOS", "5-Ton- und FMS-Geber BOS", "Werkstatt-Tongeber
    // Soundkarte": the main window's caption once a page is chosen.
    static QString pageTitle(EncoderPage page);

    // Caption of frm6 and the indicators lblsoundAW and lblAWUGA from the
    // operating mode, the evaluator switch, the line rate and the port.
    void refreshModeLine();
    // One indicator on every window that shows it (frm6, frmsound).
    void setIndicator(ModeIndicator which, int rgb);

    // lblCMDLQ at start: hidden when line 05 has no acknowledgement display
    // or the station runs on the sound card only, else its state.
    void showAcknowledgementState();
    // lblinfo of the about window (frminfo_angaben).
    void frminfo_angaben();

    // Commands whose windows come with other parts of the station (17
    // name-list editor, 222 decoder-service client, 225 DTMF encoder, 300
    // help, 3310 date and time, 3320 radio clock) run what those parts
    // register here. Until something is registered the command does nothing.
    // 222 runs its handler only while the evaluation is active.
    void setFeatureHandler(int id, Handler handler);

    void frm1_MenuEvent(int id);
    void lblCMDLQ_Click();
    void frm1_Moved();

private:
    bool applyNameListCommand(int id);
    void laterFeature(int id);
    void setItemChecked(int id, bool on);
    void setEncoderPage(EncoderPage page);
    void toggleFmsPage(int frm1Left, int frm1Top);
    void toggleWorkshopPage(int frm1Left, int frm1Top);
    void placeKeypad(int left, int top);
    void hideKeypad();
    void showAbout();
    void openManual();
    void showEvaluatorDisplay();
    void toggleWakeTones();
    void openToneParameters();
    void openServiceClient();
    QString acknowledgementText(bool on) const;

    Deps m_deps;
    Views m_views;
    MenuModel m_menu;
    std::map<int, Handler> m_commands;
    std::map<int, Handler> m_features;
    std::set<int> m_checked;
    EncoderPage m_page = EncoderPage::FiveTone;
    int m_fmsOffset = 0;
    int m_workshopOffset = 0;
};

} // namespace rufana
