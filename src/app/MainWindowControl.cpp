/*
 * Drives the main window frm1 and its menu. buildMenu assembles the menu model from the four name
 * lists and ini.dat flags and keeps it in m_menu. The checked ids are held in m_checked, so marks
 * carry over into each rebuilt model. frm1_MenuEvent first tries an id as a name-list record, then
 * dispatches through m_commands; features not handled here reach the handlers registered with
 * setFeatureHandler. The class also switches the encoder pages, places the keypad frm3 beside the
 * window, keeps frm6's operating-mode line current, and toggles the acknowledgement switch stored
 * in the settings.
 */
#include "app/MainWindowControl.h"

#include "app/ModeLine.h"
#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/LineTable.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QDir>

namespace rufana {

namespace {

// Text colours of lblCMDLQ: blue while the acknowledgement is on, orange
// while it is off.
constexpr int kAcknowledgementOnRgb = 0x0000FF;
constexpr int kAcknowledgementOffRgb = 0xFF8000;

// Each entry gets the id menuBase plus the record's line number; applyNameListCommand undoes this
// by subtracting menuBase.
menu::NamePopup namePopup(const DataFiles& data, NameListKind kind)
{
    const NameListInfo& info = nameListInfo(kind);
    menu::NamePopup popup;
    popup.title = QString::fromUtf8(info.menuTitle.data(), qsizetype(info.menuTitle.size()));
    for (const NameRecord& record : data.nameList(kind).records)
        popup.entries.append({info.menuBase + record.lineNumber, fromCp1252(record.name())});
    return popup;
}

// Column `col` (1-based) of an ini.dat line, as the one-character flag the
// station compares; empty when the line is shorter.
std::string flagAt(const std::string& line, std::size_t col)
{
    // For example, flagAt("10", 2) gives "0", while flagAt("1", 2) gives an empty string. An empty
    // string is unequal to "0", so buildMenu treats a short line as offered.
    return line.size() >= col ? line.substr(col - 1, 1) : std::string();
}

char pageDigit(EncoderPage page)
{
    // The page's enum value as one digit character, for example 1 becomes '1'; this works only
    // while the value is a single decimal digit.
    return static_cast<char>('0' + static_cast<int>(page));
}

} // namespace

// Every handler captures this, so the table lives only as long as the object. The FMS and workshop
// entries pass frm1's current place, so the keypad lands beside the window where it stands now.
MainWindowControl::MainWindowControl(Deps deps, Views views)
    : m_deps(std::move(deps)), m_views(std::move(views))
{
    using namespace menu;
    // Ids 21 and 342 are headings in the station's menus and do nothing;
    // 342 also lies in the range of the ambulance list, whose record 32 wins
    // (applyNameListCommand runs first).
    m_commands = {
        {kShutdown, [this] { m_deps.actions.shutdown(); }},
        {kAbout, [this] { showAbout(); }},
        {kAdjustFiles, [this] { laterFeature(kAdjustFiles); }},
        {kNothing21, [] {}},
        {kManual, [this] { openManual(); }},
        {kEvaluatorDisplay, [this] { showEvaluatorDisplay(); }},
        {kWakeTones, [this] { toggleWakeTones(); }},
        // Ends at once: nothing is asked and nothing written.
        {kEndAtOnce, [this] { m_deps.actions.endAtOnce(); }},
        {kFmsPage, [this] { toggleFmsPage(m_views.frm1->leftTwips(), m_views.frm1->topTwips()); }},
        {kWorkshopPage,
         [this] { toggleWorkshopPage(m_views.frm1->leftTwips(), m_views.frm1->topTwips()); }},
        {kToneParameters, [this] { openToneParameters(); }},
        {kSoundSettings, [this] { m_deps.actions.openSoundSettings(); }},
        {kServiceClient, [this] { openServiceClient(); }},
        {kSirenSupervision, [this] { laterFeature(kSirenSupervision); }},
        {kCheck223, [this] { setItemChecked(kCheck223, true); }},
        {kDtmf, [this] { laterFeature(kDtmf); }},
        {kHelp, [this] { laterFeature(kHelp); }},
        {kDateTime, [this] { laterFeature(kDateTime); }},
        {kRadioClock, [this] { laterFeature(kRadioClock); }},
        {kNothing342, [] {}},
    };
}

void MainWindowControl::setFeatureHandler(int id, Handler handler)
{
    // Replaces any handler registered earlier for the same id.
    m_features[id] = std::move(handler);
}

void MainWindowControl::laterFeature(int id)
{
    const auto it = m_features.find(id);
    // An id with no handler, or with an empty one, does nothing.
    if (it != m_features.end() && it->second)
        it->second();
}

// ---- menu -------------------------------------------------------------

void MainWindowControl::buildMenu()
{
    // Rebuilt in full from the current name lists on each call; m_checked is passed in so existing
    // marks carry over.
    const DataFiles& data = m_deps.data;
    const LineTable& lines = m_deps.lines;
    menu::MenuInputs in;
    in.feuer = namePopup(data, NameListKind::Feuer);
    in.rdh = namePopup(data, NameListKind::Rdh);
    in.tor = namePopup(data, NameListKind::Tor);
    in.person = namePopup(data, NameListKind::Person);
    in.toneParametersOffered = flagAt(lines.line(31), 1) != "0";
    in.evaluatorDisplayOffered = flagAt(lines.line(35), 11) != "0";
    in.dtmfPresent = m_deps.state.dtmfProgramPresent();
    in.supervisionOffered = data.fauPresent;
    in.checked = m_checked;
    m_menu = menu::build(in);
    // Without frm1 loaded, only m_menu is updated.
    if (m_views.isLoaded(WindowId::frm1))
        m_views.main->showMenu(m_menu);
}

void MainWindowControl::setItemChecked(int id, bool on)
{
    // An unchanged state returns early, so neither the set nor the window is touched.
    if (on == isChecked(id))
        return;
    if (on)
        m_checked.insert(id);
    else
        m_checked.erase(id);
    // The model follows, so a window that shows it later shows the mark.
    std::function<void(QList<MenuItem>&)> mark = [&](QList<MenuItem>& items) {
        // Recurses through every submenu level. The lambda is a std::function so that it can call
        // itself through the reference capture.
        for (MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Command && item.id == id)
                item.checked = on;
            mark(item.items);
        }
    };
    for (MenuTitle& title : m_menu)
        mark(title.items);
    if (m_views.isLoaded(WindowId::frm1))
        m_views.main->setMenuItemChecked(id, on);
}

void MainWindowControl::frm1_MenuEvent(int id)
{
    // A name-list record takes precedence; when the id has no record, the command table is tried,
    // and an id in neither does nothing.
    if (applyNameListCommand(id))
        return;
    const auto it = m_commands.find(id);
    if (it != m_commands.end())
        it->second();
}

bool MainWindowControl::applyNameListCommand(int id)
{
    for (const NameListInfo& info : nameListInfos()) {
        // For example, id 342 against a base of 310 gives k = 32. An id outside
        // 1..kMaxRecordNumber for every list, or one without a record, makes the method return
        // false.
        const int k = id - info.menuBase;
        if (k < 1 || k > menu::kMaxRecordNumber)
            continue;
        if (const NameRecord* record = m_deps.data.nameList(info.kind).recordAt(k)) {
            m_deps.actions.applyNameRecord(*record);
            return true;
        }
    }
    return false;
}

void MainWindowControl::showAbout()
{
    // The information timer belongs to the end phase; the about window
    // opened from the menu must not be hidden by it.
    m_deps.actions.stopInfoTimer();
    // Places the about window kAboutOffsetTwips to the right of and below frm1's top-left corner.
    m_views.frminfo->moveTwips(m_views.frm1->leftTwips() + kAboutOffsetTwips,
                               m_views.frm1->topTwips() + kAboutOffsetTwips);
    m_views.frminfo->show();
    m_views.frminfo->raise();
}

void MainWindowControl::frminfo_angaben()
{
    // The about text takes the version, system and station directory from the state, with the
    // directory in native separators.
    const AboutTexts about = m_deps.state.aboutTexts();
    m_views.about->setInfoText(
        QStringLiteral("Signalgeber und Auswerter für den BOS-Funk\n\n"
                       "Version: %1\nSystem: %2\nStationsverzeichnis: %3")
            .arg(about.versionText, about.systemText, QDir::toNativeSeparators(about.stationDir)));
}

void MainWindowControl::openManual()
{
    // Relative to the working directory, which is the station directory.
    constexpr const char* kManualPath = "hilfe\\rufana.pdf";
    // Unlike Help::showTopic, this neither consults help_file nor falls back to the built-in
    // manual; a missing PDF only produces a message.
    if (m_deps.paths.isFile(kManualPath)) {
        m_deps.launcher.openDocument(
            QString::fromStdString(m_deps.paths.resolve(kManualPath).string()));
        return;
    }
    m_deps.prompter.inform(QStringLiteral("Die Datei [hilfe\\rufana.pdf] ist nicht vorhanden!"),
                           QStringLiteral("INFO"));
}

void MainWindowControl::showEvaluatorDisplay()
{
    m_deps.actions.showEvaluatorWindow();
    // Box polling starts every time the entry is chosen. frm6's log-viewer key is enabled only
    // when frm6 is loaded.
    m_deps.actions.boxPolling().startPolling();
    if (m_views.isLoaded(WindowId::frm6))
        m_views.evaluator->setLogViewerKeyEnabled(true);
}

void MainWindowControl::toggleWakeTones()
{
    // The menu mark is the only record of the wake-tone state here; the operator is told the new
    // state either way.
    const bool on = !isChecked(menu::kWakeTones);
    setItemChecked(menu::kWakeTones, on);
    m_deps.prompter.inform(
        QStringLiteral("Die Wecktöne der Auswerter für: \r\r- Tonruf 1\r- Tonruf 2\r- Sprechwunsch "
                       "\r- Fremdanmeldung\r\rsind jetzt ") +
            (on ? QStringLiteral("eingeschaltet!") : QStringLiteral("ausgeschaltet!")),
        QStringLiteral("Rufana Hinweis"));
}

void MainWindowControl::openToneParameters()
{
    // While the siren call is selected, the tone parameters are refused and nothing opens.
    if (m_deps.state.sirenCallSelected()) {
        m_deps.prompter.inform(
            QStringLiteral("Einstellungen bei Sirenenton und FMS nicht möglich!"),
            QStringLiteral("Rufana Hinweis"));
        return;
    }
    m_deps.actions.showToneParameters();
}

void MainWindowControl::openServiceClient()
{
    // The registered service-client feature is reached only while sound-card evaluation is active.
    if (!m_deps.state.evaluationActive()) {
        m_deps.prompter.inform(QStringLiteral("Auswertung über die Soundkarte ist deaktiviert"),
                               QStringLiteral("INFO"));
        return;
    }
    laterFeature(menu::kServiceClient);
}

// ---- encoder pages ------------------------------------------------------

QString MainWindowControl::pageTitle(EncoderPage page)
{
    // FiveTone, and any value outside the listed cases, gets the five-tone title.
    switch (page) {
    case EncoderPage::Fms:
        return QStringLiteral("5-Ton- und FMS-Geber BOS");
    case EncoderPage::Workshop:
        return QStringLiteral("Werkstatt-Tongeber Soundkarte");
    case EncoderPage::FiveTone:
        break;
    }
    return QStringLiteral("5-Tongeber BOS");
}

void MainWindowControl::applyEncoderPage()
{
    // At start the main window has not been moved to its stored place yet;
    // the keypad is placed relative to that place.
    const WindowPlacement& frm1 = m_deps.settings.frm1;
    const std::string page = flagAt(m_deps.lines.line(1), 1);
    // Any other digit, or a short line, just shows m_page and leaves the keypad alone.
    if (page == std::string(1, pageDigit(EncoderPage::Fms)) && m_fmsOffset == 0)
        toggleFmsPage(frm1.left, frm1.top);
    else if (page == std::string(1, pageDigit(EncoderPage::Workshop)) && m_workshopOffset == 0)
        toggleWorkshopPage(frm1.left, frm1.top);
    else
        m_views.main->showPage(m_page);
}

void MainWindowControl::setEncoderPage(EncoderPage page)
{
    m_page = page;
    // The writer takes the page from the line table.
    m_deps.lines.setEncoderPage(pageDigit(page));
    // Settings get the same digit, so both stores agree after every page change.
    m_deps.settings.encoderPage = std::string(1, pageDigit(page));
    m_views.main->showPage(page);
    m_views.frm1->setCaption(pageTitle(page));
}

void MainWindowControl::placeKeypad(int left, int top)
{
    // Without frm3 loaded the keypad is not placed, but the page still changes.
    if (!m_views.isLoaded(WindowId::frm3))
        return;
    m_views.frm3->moveTwips(left, top);
    m_views.frm3->show();
}

void MainWindowControl::hideKeypad()
{
    // Back on the five-tone page the keypad has no place beside the window.
    if (m_views.isLoaded(WindowId::frm3))
        m_views.frm3->hide();
}

void MainWindowControl::toggleFmsPage(int frm1Left, int frm1Top)
{
    // A nonzero offset means the FMS page is on. Switching it off clears both pages' marks and
    // offsets, then returns to the five-tone page.
    if (m_fmsOffset != 0) {
        setItemChecked(menu::kWorkshopPage, false);
        setItemChecked(menu::kFmsPage, false);
        m_workshopOffset = 0;
        m_fmsOffset = 0;
        hideKeypad();
        setEncoderPage(EncoderPage::FiveTone);
        return;
    }
    // Turning FMS on drops the workshop mark and offset first.
    setItemChecked(menu::kWorkshopPage, false);
    setItemChecked(menu::kFmsPage, true);
    m_workshopOffset = 0;
    m_fmsOffset = kFmsOffsetTwips;
    // The page first: the window takes its width before the keypad joins it.
    setEncoderPage(EncoderPage::Fms);
    placeKeypad(frm1Left + kFmsOffsetTwips, frm1Top);
}

void MainWindowControl::toggleWorkshopPage(int frm1Left, int frm1Top)
{
    if (m_workshopOffset != 0) {
        m_fmsOffset = 0;
        m_workshopOffset = 0;
        setItemChecked(menu::kWorkshopPage, false);
        setItemChecked(menu::kFmsPage, false);
        hideKeypad();
        // clearDigitPadSwitch runs only when leaving the workshop page, not when leaving the FMS
        // page.
        m_views.main->clearDigitPadSwitch();
        setEncoderPage(EncoderPage::FiveTone);
        return;
    }
    // Turning the workshop page on sets its own offset and checks both the FMS and the workshop
    // entries; m_fmsOffset is left as it is.
    m_workshopOffset = kWorkshopOffsetTwips;
    setEncoderPage(EncoderPage::Workshop);
    placeKeypad(frm1Left + kWorkshopOffsetTwips, frm1Top);
    setItemChecked(menu::kFmsPage, true);
    setItemChecked(menu::kWorkshopPage, true);
}

// ---- operating-mode line ----------------------------------------------

void MainWindowControl::setIndicator(ModeIndicator which, int rgb)
{
    // The colour goes to each of the two windows that is loaded; when neither is loaded, it is
    // dropped.
    if (m_views.isLoaded(WindowId::frmsound))
        m_views.soundSettings->setIndicator(which, rgb);
    if (m_views.isLoaded(WindowId::frm6))
        m_views.evaluator->setIndicator(which, rgb);
}

void MainWindowControl::refreshModeLine()
{
    // Nothing is updated while frm6 is not loaded.
    if (!m_views.isLoaded(WindowId::frm6))
        return;
    const Settings& s = m_deps.settings;
    // The evaluator-display switch of ini.dat line 35 (position 11).
    if (s.evaluatorSwitches[11] == 1)
        m_views.frm6->show();
    // The baud rate counts only as 19200 or not. compute returns the caption, the hide flag and
    // optional indicator colours.
    const ModeLine line = ModeLine::compute(s.operatingMode, m_deps.state.evaluationActive(),
                                            m_deps.state.baudRate() == 19200, m_deps.state.txPort(),
                                            m_deps.state.txFault());
    m_views.frm6->setCaption(line.caption);
    // The hide flag can hide frm6 right after the display switch above showed it, because the hide
    // runs second.
    if (line.hideEvaluatorWindow)
        m_views.frm6->hide();
    // An indicator without a value keeps its current colour.
    if (line.soundAW)
        setIndicator(ModeIndicator::SoundCard, *line.soundAW);
    if (line.awUGA)
        setIndicator(ModeIndicator::Box, *line.awUGA);
}

// ---- acknowledgement switch ---------------------------------------------

QString MainWindowControl::acknowledgementText(bool on) const
{
    // The acknowledgement goes towards the direction the FMS row sends in.
    const QString who = m_deps.state.towardsVehicle() ? QStringLiteral("LQ") : QStringLiteral("FQ");
    // For example, "towards the vehicle" with the switch on gives "LQ ist AN", and the other
    // direction with it off gives "FQ ist AUS".
    return who + (on ? QStringLiteral(" ist AN") : QStringLiteral(" ist AUS"));
}

void MainWindowControl::showAcknowledgementState()
{
    const Settings& s = m_deps.settings;
    // State 3: line 05 has no acknowledgement display.
    if (s.acknowledgementState == 3) {
        m_views.main->setAcknowledgementVisible(false);
        return;
    }
    m_views.main->setAcknowledgementText(acknowledgementText(s.acknowledgementOn()));
    // In operating mode 0 (sound card only, no keying) the switch is not
    // offered; its text is still kept up to date.
    m_views.main->setAcknowledgementVisible(s.operatingMode != 0);
}

void MainWindowControl::lblCMDLQ_Click()
{
    Settings& s = m_deps.settings;
    // Flips the stored digit and writes the settings at once; the text, the colour, and the start
    // of service and box polling follow.
    const bool on = !s.acknowledgementOn();
    s.acknowledgementDigit = on ? "1" : "0";
    m_deps.actions.writeSettings();
    m_views.main->setAcknowledgementText(acknowledgementText(on));
    m_views.main->setAcknowledgementColour(on ? kAcknowledgementOnRgb : kAcknowledgementOffRgb);
    m_deps.actions.servicePolling().startPolling();
    m_deps.actions.boxPolling().startPolling();
}

// ---- companion windows --------------------------------------------------

void MainWindowControl::frm1_Moved()
{
    // Needs both windows loaded. frm2 is only moved here, never shown.
    if (!m_views.isLoaded(WindowId::frm1) || !m_views.isLoaded(WindowId::frm2))
        return;
    // Under the main window's outer frame, title bar included.
    m_views.frm2->moveTwips(m_views.frm1->leftTwips(),
                            m_views.frm1->topTwips() + m_views.main->outerHeightTwips());
}

} // namespace rufana
