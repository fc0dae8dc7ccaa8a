#include "app/StartUp.h"

#include "app/BoxLink.h"
#include "app/Evaluator.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/MainWindowControl.h"
#include "app/ModulationTest.h"
#include "app/ServiceControl.h"
#include "app/ServiceScripts.h"
#include "app/SettingsStore.h"
#include "app/SirenSupervision.h"
#include "app/SoundSettings.h"
#include "app/Station.h"
#include "app/StationLog.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/SoundOutput.h"
#include "signal/ToneTable.h"

#include <QCoreApplication>

namespace rufana {

namespace {

// Window heights in twips before the window-size correction is added.
constexpr int kAboutHeightTwips = 4035;
constexpr int kEvaluatorHeightTwips = 2595;
constexpr int kSoundHeightTwips = 2160;
constexpr int kKeypadHeightTwips = 2820;
// The keypad window sits to the right of the main window, this far from its
// left edge: the main window's width.
constexpr int kKeypadOffsetTwips = 8160;

// What the window-size types of older systems need beyond the stored
// heights: their title bars and borders are taller, so the encoder windows
// would cut their last row of keys. 0 leaves a height alone.
struct WindowSizeType
{
    int pickerHeight;
    int mainHeight;
    int keypadHeight;
    int evaluatorWidth;
};
constexpr WindowSizeType kWindowSizeTypes[] = {
    {4075, 2895, 2895, 0},    // type 1 (XP)
    {4035, 2895, 0, 0},       // type 2 (Windows 7)
    {4095, 2895, 2895, 8275}, // type 3 (Windows 10 and newer)
};

// Lets a window that was just shown or changed paint before a blocking wait.
void repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

StartUp::StartUp(Station& station) : m_station(station)
{
    m_tmrStart.setObjectName(QStringLiteral("tmr_start"));
    m_tmrStart.setInterval(500);
    connect(&m_tmrStart, &QTimer::timeout, this, &StartUp::tmr_start_Timer);
}

WindowFrame& StartUp::window(WindowId id)
{
    return m_station.windows().frame(id);
}

QString StartUp::pathOf(const char* programPath) const
{
    return QString::fromStdString(m_station.paths().resolve(programPath).string());
}

void StartUp::run()
{
    installDecoderService();
    makeEncoderWindows();
    readSettings();
    prepareMainWindow();
    makeEvaluatorAndSoundWindows();
    placeKeypadAndOpenPort();
    initialiseEncoder();
    prepareEvaluator();
    showMainWindow();
}

void StartUp::firstStart()
{
    m_station.setEvaluationActive(true);
    m_startCounter = 0;
    m_tmrStart.start();
}

// The decoder service is installed and started by its own scripts while a
// small window says the station is getting ready. Their result is not
// checked: without the service the station runs, only without evaluation.
void StartUp::installDecoderService()
{
    InstallView& progress = m_station.windows().installView();
    WindowFrame& frame = window(WindowId::frmInstall);
    progress.setMessage(QStringLiteral(" Initialisierung, warten!"));
    auto appendCaption = [&](const QString& dots) {
        frame.setCaption(frame.caption() + dots);
        repaintNow();
    };
    appendCaption(QStringLiteral(" ..."));
    frame.show();
    repaintNow();

    Launcher& launcher = m_station.launcher();
    Clock& clock = m_station.clock();
    launcher.run(pathOf("\\monitord\\install-dienst.bat"), Launcher::Show::Hidden);
    clock.wait(kServiceScriptWaitMs);
    appendCaption(QStringLiteral("..."));
    launcher.run(pathOf("\\monitord\\MONITORD-start.bat"), Launcher::Show::Hidden);
    clock.wait(kServiceScriptWaitMs);
    for (int i = 0; i < 5; ++i)
        appendCaption(QStringLiteral("..."));
    frame.hide();
}

// The windows the settings are shown in exist before the settings are read:
// the system choice of a first start, tone parameters, about window, status
// picker and the main window.
void StartUp::makeEncoderWindows()
{
    window(WindowId::frm_sys);
    window(WindowId::frm2);
    window(WindowId::frminfo).setHeightTwips(kAboutHeightTwips);
    window(WindowId::frm4);
    window(WindowId::frm1);
}

void StartUp::readSettings()
{
    SettingsStore& store = m_station.store();
    store.read();
    store.applyCorrections(windowCorrectionsFor(store.settings().systemType));
    const Settings& settings = store.settings();
    const PlatformIniLoad platform = PlatformIni::load(m_station.paths());
    m_station.platformIni() = platform.ini;
    if (!platform.error.empty())
        qWarning("%s", platform.error.c_str());
    m_station.sound().setDevice(QString::fromStdString(m_station.platformIni().soundDevice()));
    // Synthesis state: the sample rate of line 05, the station's amplitude
    // (set by the output-level code), the rate correction of old Windows.
    signal::SynthesisState& synth = m_station.synth();
    synth.SampleRate = settings.sampleRateHz;
    synth.Amplitude = signal::kStationAmplitude;
    synth.SampleRateCorrection =
        m_station.systemVersion().needsSampleRateCorrection() ? 0.9945 : 1.0;
    // The level of line 31 holds from the start, not only from the first
    // keying: in mode 0 nothing keys.
    m_station.workshop().tmrvol_Timer();
    m_station.stationPort().setName(QString::fromStdString(settings.TxPort));
    m_station.boxLink().tmr4().setInterval(std::max(1, settings.tmr4IntervalMs));
}

void StartUp::prepareMainWindow()
{
    m_station.windows().systemChoiceView().setInstruction(
        QStringLiteral("Die Installation von Rufana abschließen! Passen Sie die "
                       "Fensterdarstellung Ihrem Rechnersystem an und bestätigen "
                       "dann mit OK."));
    m_station.mainWindow().buildMenu();
}

void StartUp::makeEvaluatorAndSoundWindows()
{
    const int hc = m_station.store().corrections().heightCorrection;
    window(WindowId::frm6).setHeightTwips(kEvaluatorHeightTwips + hc);
    window(WindowId::FRM7);
    window(WindowId::frmsound).setHeightTwips(kSoundHeightTwips + hc);
}

void StartUp::placeKeypadAndOpenPort()
{
    const SettingsStore& store = m_station.store();
    WindowFrame& keypad = window(WindowId::frm3);
    keypad.setHeightTwips(kKeypadHeightTwips + store.corrections().heightCorrection);
    keypad.moveTwips(store.settings().frm1.left + kKeypadOffsetTwips, store.settings().frm1.top);
    window(WindowId::frm5);
    m_station.stationPort().open();
    m_station.boxLink().watchPort();
}

// Encoder page of line 01, call types and tone parameters, about window.
void StartUp::initialiseEncoder()
{
    m_station.mainWindow().applyEncoderPage();
    m_station.fiveTone().initialise();
    m_station.fms().initialise();
    m_station.workshop().initialise();
    m_station.mainWindow().frminfo_angaben();
    window(WindowId::frm1).setCaption(Station::kProgramTitle);
    window(WindowId::frmKT);
}

void StartUp::prepareEvaluator()
{
    Evaluator& evaluator = m_station.evaluator();
    MainWindowControl& main = m_station.mainWindow();
    // The decoder-service client lives in frmaw.
    window(WindowId::frmaw);
    evaluator.prepare();
    main.refreshModeLine();
    applyEvaluatorSwitches();
    // The decoder-service client connects only once it is known whether
    // the evaluation runs.
    m_station.service().prepare();
    // Sound and serial-port window from lines 05, 06 and 01.
    m_station.soundSettings().applyToWindow();
    evaluator.showDayLogInList();
    // Siren-trigger supervision is set up when its station list exists.
    const DataFiles& data = m_station.dataFiles();
    if (data.fauPresent) {
        m_fauFlag = true;
        window(WindowId::frm400);
        m_station.supervision().SetUpSupervision(data.fauStations);
    }
    main.refreshModeLine();
    window(WindowId::frmFilter);
    window(WindowId::frm6).setHeightTwips(m_station.settings().frm6.height);
    writeStartEntry();
    evaluator.placeWindows();
}

void StartUp::showMainWindow()
{
    m_station.mainWindow().showAcknowledgementState();
    m_station.mainWindow().refreshModeLine();
    // The first tab is selected; lbRX already holds today's log and the
    // start line, so it is not read again.
    m_station.evaluator().lblAnz_MouseDown(0);
    window(WindowId::frmBer);
    m_station.transmitter().tmrBerechne().start();
    form_anpassen();

    WindowFrame& main = window(WindowId::frm1);
    const Settings& settings = m_station.settings();
    main.moveTwips(settings.frm1.left, settings.frm1.top);
    main.show();
    m_station.evaluatorWindowSwitch();
    m_station.tmr2().start();
}

void StartUp::applyEvaluatorSwitches()
{
    const std::string& line35 = m_station.lineTable().line(35);
    m_station.setEvaluatorWindowFlag(line35.size() >= 11 && line35[10] == '1');
    if (line35.size() >= 13)
        m_station.setEvaluationActive(m_station.evaluationActive() || line35[12] == '1');
}

void StartUp::writeStartEntry()
{
    const StationLog& log = m_station.log();
    const QString stamp = log.dateTimeText();
    log.append(stamp + QStringLiteral(" - Programmstart "));
    log.append(QStringLiteral("WIN: ") + m_station.systemVersion().text() +
               QStringLiteral("| Progr.: ") + Station::kVersionText);
    log.append(QString(52, QLatin1Char('-')));
    QStringListModel& lbRX = *m_station.lbRX();
    const int row = lbRX.rowCount();
    lbRX.insertRows(row, 1);
    lbRX.setData(lbRX.index(row), stamp + QStringLiteral(" - Programmstart _____________"));
}

void StartUp::form_anpassen()
{
    const int type = m_station.settings().systemType;
    if (type < 1 || type > static_cast<int>(std::size(kWindowSizeTypes)))
        return;
    const WindowSizeType& sizes = kWindowSizeTypes[type - 1];
    const int hc = m_station.store().corrections().heightCorrection;
    auto height = [&](WindowId id, int twips) {
        if (twips > 0)
            window(id).setHeightTwips(twips + hc);
    };
    height(WindowId::frm4, sizes.pickerHeight);
    height(WindowId::frm1, sizes.mainHeight);
    height(WindowId::frm3, sizes.keypadHeight);
    if (sizes.evaluatorWidth > 0)
        window(WindowId::frm6).setWidthTwips(sizes.evaluatorWidth);
}

void StartUp::tmr_start_Timer()
{
    ++m_startCounter;
    if (m_startCounter < 4)
        return;
    m_tmrStart.stop();
    // The choice is made with the main windows out of the way, so the
    // operator answers it before working with windows of the wrong size.
    Windows& windows = m_station.windows();
    for (WindowId id : {WindowId::frm1, WindowId::frm6, WindowId::frmaw}) {
        if (windows.isLoaded(id))
            window(id).hide();
    }
    if (const int type = m_station.systemVersion().preselectedSystemType(); type != 0)
        windows.systemChoiceView().preselect(type);
    WindowFrame& choice = window(WindowId::frm_sys);
    choice.moveTwips(window(WindowId::frm1).leftTwips(), window(WindowId::frm1).topTwips());
    choice.show();
    choice.raise();
    m_startCounter = 0;
}

void StartUp::opt_sys_Click(int systemType)
{
    m_station.settings().systemType = systemType;
}

void StartUp::cmd_sys_Click()
{
    m_station.store().write();
    window(WindowId::frm_sys).hide();
    for (WindowId id : {WindowId::frm1, WindowId::frm6, WindowId::frmaw})
        window(id).show();
}

} // namespace rufana
