#include "app/MainWindowControl.h"

#include "app/ModeLine.h"
#include "app/SoundSettings.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/Cp1252.h"

#include <QRect>
#include <QTimer>

namespace rufana {

namespace {

const QString kFrm1 = QStringLiteral("frm1");
const QString kFrm3 = QStringLiteral("frm3");

QString fromBytes(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

menu::NamePopup namePopup(const DataFiles& data, NameListKind kind)
{
    const NameListInfo& info = nameListInfo(kind);
    menu::NamePopup popup;
    popup.title = QString::fromUtf8(info.menuTitle.data(), qsizetype(info.menuTitle.size()));
    for (const NameRecord& record : data.nameList(kind).records)
        popup.entries.append({info.menuBase + record.lineNumber, fromBytes(record.name())});
    return popup;
}

// Column `col` (1-based) of an ini.dat line, as the one-character flag the
// station compares; empty when the line is shorter.
std::string flagAt(const std::string& line, std::size_t col)
{
    return line.size() >= col ? line.substr(col - 1, 1) : std::string();
}

} // namespace

MainWindowControl::MainWindowControl(Station& station) : m_station(station)
{
    using namespace menu;
    // Ids 21 and 342 are headings in the station's menus and do nothing;
    // 342 also lies in the range of the ambulance list, whose record 32 wins
    // (applyNameListCommand runs first).
    m_commands = {
        {kShutdown, [this] { m_station.frm1_Close(); }},
        {kAbout, [this] { showAbout(); }},
        {kAdjustFiles, [this] { laterFeature(kAdjustFiles); }},
        {kNothing21, [] {}},
        {kManual, [this] { openManual(); }},
        {kEvaluatorDisplay, [this] { showEvaluatorDisplay(); }},
        {kWakeTones, [this] { toggleWakeTones(); }},
        // Ends at once: nothing is asked and nothing written.
        {kEndAtOnce, [this] { emit m_station.quitRequested(); }},
        {kFmsPage,
         [this] { toggleFmsPage(m_station.forms().leftTwips(kFrm1), m_station.forms().topTwips(kFrm1)); }},
        {kWorkshopPage,
         [this] {
             toggleWorkshopPage(m_station.forms().leftTwips(kFrm1), m_station.forms().topTwips(kFrm1));
         }},
        {kToneParameters, [this] { openToneParameters(); }},
        {kSoundSettings, [this] { m_station.soundSettings().frmsound_Open(); }},
        {kServiceClient, [this] { openServiceClient(); }},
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
    m_features[id] = std::move(handler);
}

void MainWindowControl::laterFeature(int id)
{
    const auto it = m_features.find(id);
    if (it != m_features.end() && it->second)
        it->second();
}

QTimer* MainWindowControl::timer(const QString& name) const
{
    if (name == QLatin1String("tmr4"))
        return &m_station.transmitter().tmr4();
    if (name == QLatin1String("tmr2"))
        return &m_station.tmr2();
    if (auto* t = m_station.findChild<QTimer*>(name))
        return t;
    for (const char* form : {"frm1", "frm6", "frmaw", "frminfo", "frm400", "FRM7"}) {
        if (!m_station.forms().isLoaded(QLatin1String(form)))
            continue;
        if (auto* t = m_station.forms().form(QLatin1String(form))->findChild<QTimer*>(name))
            return t;
    }
    return nullptr;
}

void MainWindowControl::startTimer(const QString& name)
{
    if (QTimer* t = timer(name))
        t->start();
}

void MainWindowControl::stopTimer(const QString& name)
{
    if (QTimer* t = timer(name))
        t->stop();
}

// ---- menu -------------------------------------------------------------

void MainWindowControl::buildMenu()
{
    const DataFiles& data = m_station.dataFiles();
    const LineTable& lines = m_station.lineTable();
    menu::MenuInputs in;
    in.feuer = namePopup(data, NameListKind::Feuer);
    in.rdh = namePopup(data, NameListKind::Rdh);
    in.tor = namePopup(data, NameListKind::Tor);
    in.person = namePopup(data, NameListKind::Person);
    in.toneParametersOffered = flagAt(lines.line(31), 1) != "0";
    in.evaluatorDisplayOffered = flagAt(lines.line(35), 11) != "0";
    in.dtmfPresent = m_station.paths().isFile("\\dtmf\\dtmf_ra.exe");
    in.checked = m_checked;
    m_menu = menu::build(in);
    emit menuChanged();
}

void MainWindowControl::setItemChecked(int id, bool on)
{
    if (on == isChecked(id))
        return;
    if (on)
        m_checked.insert(id);
    else
        m_checked.erase(id);
    // The model follows, so a window that shows it later shows the mark.
    std::function<void(QList<MenuItem>&)> mark = [&](QList<MenuItem>& items) {
        for (MenuItem& item : items) {
            if (item.kind == MenuItem::Kind::Command && item.id == id)
                item.checked = on;
            mark(item.items);
        }
    };
    for (MenuTitle& title : m_menu)
        mark(title.items);
    emit menuItemChecked(id, on);
}

void MainWindowControl::frm1_MenuEvent(int id)
{
    if (applyNameListCommand(id))
        return;
    const auto it = m_commands.find(id);
    if (it != m_commands.end())
        it->second();
}

bool MainWindowControl::applyNameListCommand(int id)
{
    for (const NameListInfo& info : nameListInfos()) {
        const int k = id - info.menuBase;
        if (k < 1 || k > menu::kMaxRecordNumber)
            continue;
        if (const NameRecord* record = m_station.dataFiles().nameList(info.kind).recordAt(k)) {
            m_station.applyNameRecord(*record);
            return true;
        }
    }
    return false;
}

void MainWindowControl::showAbout()
{
    // The information timer belongs to the end phase; the about window
    // opened from the menu must not be hidden by it.
    stopTimer(QStringLiteral("tmrinfo"));
    Forms& f = m_station.forms();
    const QString info = QStringLiteral("frminfo");
    f.moveTwips(info, f.leftTwips(kFrm1) + 600, f.topTwips(kFrm1) + 600);
    f.show(info);
    f.raise(info);
}

void MainWindowControl::openManual()
{
    // Relative to the working directory, which is the station directory.
    constexpr const char* kManualPath = "hilfe\\rufana.pdf";
    if (m_station.paths().isFile(kManualPath)) {
        m_station.launcher().openDocument(QString::fromStdString(m_station.paths().resolve(kManualPath).string()));
        return;
    }
    m_station.prompter().inform(QStringLiteral("Die Datei [hilfe\\rufana.pdf] ist nicht vorhanden!"),
                                QStringLiteral("INFO"));
}

void MainWindowControl::showEvaluatorDisplay()
{
    m_station.setEvaluatorWindowFlag(true);
    m_station.evaluatorWindowSwitch();
    startTimer(QStringLiteral("tmr4"));
    for (const char* form : {"frm6", "FRM7"}) {
        if (m_station.forms().hasControl(QLatin1String(form), QStringLiteral("cmdAnsehenDrucken")))
            m_station.forms().set(QLatin1String(form), QStringLiteral("cmdAnsehenDrucken"), "enabled",
                                  true);
    }
}

void MainWindowControl::toggleWakeTones()
{
    const bool on = !isChecked(menu::kWakeTones);
    setItemChecked(menu::kWakeTones, on);
    m_station.prompter().inform(
        QStringLiteral("Die Wecktöne der Auswerter für: \r\r- Tonruf 1\r- Tonruf 2\r- Sprechwunsch "
                       "\r- Fremdanmeldung\r\rsind jetzt ") +
            (on ? QStringLiteral("eingeschaltet!") : QStringLiteral("ausgeschaltet!")),
        QStringLiteral("Rufana Hinweis"));
}

void MainWindowControl::openToneParameters()
{
    // Siren and FMS calls have fixed tone parameters.
    for (const char* option : {"opt3", "opt4", "opt5"}) {
        if (m_station.forms().hasControl(kFrm1, QLatin1String(option)) &&
            m_station.forms().isChecked(kFrm1, QLatin1String(option))) {
            m_station.prompter().inform(
                QStringLiteral("Einstellungen bei Sirenenton und FMS nicht möglich!"),
                QStringLiteral("Rufana Hinweis"));
            return;
        }
    }
    m_station.showToneParameters();
}

void MainWindowControl::openServiceClient()
{
    if (!m_station.evaluationActive()) {
        m_station.prompter().inform(QStringLiteral("Auswertung über die Soundkarte ist deaktiviert"),
                                    QStringLiteral("INFO"));
        return;
    }
    laterFeature(menu::kServiceClient);
}

// ---- encoder pages ------------------------------------------------------

QString MainWindowControl::pageTitle(int page)
{
    switch (page) {
    case 1:
        return QStringLiteral("5-Ton- und FMS-Geber BOS");
    case 2:
        return QStringLiteral("Werkstatt-Tongeber Soundkarte");
    default:
        return QStringLiteral("5-Tongeber BOS");
    }
}

void MainWindowControl::applyEncoderPage()
{
    // At start the main window has not been moved to its stored place yet;
    // the keypad is placed relative to that place.
    const WindowPlacement& frm1 = m_station.settings().frm1;
    const std::string page = flagAt(m_station.lineTable().line(1), 1);
    if (page == std::string(1, kPageFms) && m_fmsOffset == 0)
        toggleFmsPage(frm1.left, frm1.top);
    else if (page == std::string(1, kPageWorkshop) && m_workshopOffset == 0)
        toggleWorkshopPage(frm1.left, frm1.top);
}

void MainWindowControl::setEncoderPage(char page)
{
    // The writer takes the page from the line table.
    m_station.lines().setEncoderPage(page);
    m_station.settings().encoderPage = std::string(1, page);
    emit encoderPageChanged(page - '0');
}

void MainWindowControl::placeKeypad(int left, int top)
{
    if (!m_station.forms().isLoaded(kFrm3))
        return;
    m_station.forms().moveTwips(kFrm3, left, top);
    m_station.forms().show(kFrm3);
}

void MainWindowControl::toggleFmsPage(int frm1Left, int frm1Top)
{
    if (m_fmsOffset != 0) {
        setItemChecked(menu::kWorkshopPage, false);
        setItemChecked(menu::kFmsPage, false);
        m_workshopOffset = 0;
        m_fmsOffset = 0;
        // Back on the five-tone page the keypad has no place beside it.
        if (m_station.forms().isLoaded(kFrm3))
            m_station.forms().hide(kFrm3);
        setEncoderPage(kPageFiveTone);
        return;
    }
    setItemChecked(menu::kWorkshopPage, false);
    setItemChecked(menu::kFmsPage, true);
    m_workshopOffset = 0;
    m_fmsOffset = kFmsOffsetTwips;
    placeKeypad(frm1Left + kFmsOffsetTwips, frm1Top);
    setEncoderPage(kPageFms);
}

void MainWindowControl::toggleWorkshopPage(int frm1Left, int frm1Top)
{
    if (m_workshopOffset != 0) {
        m_fmsOffset = 0;
        m_workshopOffset = 0;
        setItemChecked(menu::kWorkshopPage, false);
        setItemChecked(menu::kFmsPage, false);
        if (m_station.forms().isLoaded(kFrm3))
            m_station.forms().hide(kFrm3);
        if (m_station.forms().hasControl(kFrm1, QStringLiteral("chk4")))
            m_station.forms().setChecked(kFrm1, QStringLiteral("chk4"), false);
        setEncoderPage(kPageFiveTone);
        return;
    }
    m_workshopOffset = kWorkshopOffsetTwips;
    placeKeypad(frm1Left + kWorkshopOffsetTwips, frm1Top);
    setItemChecked(menu::kFmsPage, true);
    setItemChecked(menu::kWorkshopPage, true);
    setEncoderPage(kPageWorkshop);
}

// ---- operating-mode line ----------------------------------------------

void MainWindowControl::refreshModeLine()
{
    Forms& f = m_station.forms();
    const QString frm6 = QStringLiteral("frm6");
    if (!f.isLoaded(frm6))
        return;
    const Settings& s = m_station.settings();
    // The evaluator-display switch of ini.dat line 35 (position 11).
    if (s.evaluatorSwitches[11] == 1)
        f.show(frm6);
    const ModeLine line = ModeLine::compute(
        s.operatingMode, m_station.evaluationActive(), m_station.baudRate() == 19200,
        m_station.transmitter().TxPort, m_station.transmitter().fault());
    f.setCaption(frm6, line.caption);
    if (line.hideEvaluatorWindow)
        f.hide(frm6);
    if (line.soundAW)
        setIndicatorColour(f, QStringLiteral("lblsoundAW"), *line.soundAW);
    if (line.awUGA)
        setIndicatorColour(f, QStringLiteral("lblAWUGA"), *line.awUGA);
}

// ---- small handlers -----------------------------------------------------

void MainWindowControl::lblCMDLQ_Click()
{
    Settings& s = m_station.settings();
    const bool on = !s.acknowledgementOn();
    s.acknowledgementDigit = on ? "1" : "0";
    m_station.ini_schreiben();

    Forms& f = m_station.forms();
    // The acknowledgement goes towards the direction the keypad sends in.
    bool towardsVehicle = false;
    if (f.hasControl(kFrm3, QStringLiteral("ed12")))
        towardsVehicle = f.text(kFrm3, QStringLiteral("ed12")) == QLatin1String("F");
    else
        towardsVehicle = s.fmsStartCode.size() >= 10 && s.fmsStartCode[9] == 'F';
    const QString who = towardsVehicle ? QStringLiteral("LQ") : QStringLiteral("FQ");
    const QString label = QStringLiteral("lblCMDLQ");
    f.setText(kFrm1, label, who + (on ? QStringLiteral(" ist AN") : QStringLiteral(" ist AUS")));
    // Text colour: blue when on, orange when off.
    const int rgb = on ? 0x0000FF : 0xFF8000;
    // "foreColor" keeps the value for readers; the style sheet paints it.
    f.control(kFrm1, label)->setProperty("foreColor", rgb);
    f.set(kFrm1, label, "styleSheet",
          QStringLiteral("color: #%1;").arg(rgb, 6, 16, QLatin1Char('0')));
    startTimer(QStringLiteral("tmrA1"));
    startTimer(QStringLiteral("tmr4"));
}

void MainWindowControl::frm1_Moved()
{
    Forms& f = m_station.forms();
    const QString frm2 = QStringLiteral("frm2");
    if (!f.isLoaded(kFrm1) || !f.isLoaded(frm2))
        return;
    // Under the main window's outer frame, title bar included.
    const QRect frame = f.formProperty(kFrm1, "frameGeometry").toRect();
    f.moveTwips(frm2, f.toTwips(frame.left()), f.toTwips(frame.top() + frame.height()));
}

} // namespace rufana
