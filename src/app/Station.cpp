#include "app/Station.h"

#include "app/Evaluator.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "app/RemoteRequests.h"
#include "app/ServiceControl.h"
#include "app/SoundSettings.h"
#include "app/TransmitGuard.h"
#include "app/Transmitter.h"
#include "app/ViewRef.h"
#include "evaluation/AlarmLog.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "settings/Cp1252.h"
#include "signal/ToneTable.h"

#include <QCoreApplication>

namespace rufana {

namespace {

QString fromBytes(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string toBytes(const QString& text)
{
    return utf8ToCp1252(text.toStdString());
}

} // namespace

// Product word, suffix and build date: exactly 26 characters, the width the
// about window and the start entry of the day log were laid out for.
const QString Station::kVersionText = QStringLiteral("Rufana-BOS-V0.1 12.12.2026");
const QString Station::kProgramTitle = QStringLiteral("Signalgeber (BOS)");

Station::Station(const QString& stationDir, Seams seams, SystemVersion system, QObject* parent)
    : QObject(parent), m_seams(seams), m_system(system),
      m_paths(std::filesystem::path(stationDir.toStdString()))
{
    m_tmrStart.setObjectName(QStringLiteral("tmr_start"));
    m_tmrStart.setInterval(500);
    connect(&m_tmrStart, &QTimer::timeout, this, &Station::tmr_start_Timer);
    m_settings = defaultSettings(0);
    m_tmr2.setObjectName(QStringLiteral("tmr2"));
    m_tmr2.setInterval(500);
    connect(&m_tmr2, &QTimer::timeout, this, &Station::tmr2_Timer);
    m_tmrA1.setObjectName(QStringLiteral("tmrA1"));
    m_tx = std::make_unique<Transmitter>(Transmitter::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .clock = m_seams.clock,
        .prompter = m_seams.prompter,
        .sound = m_seams.sound,
        .serial = m_seams.serial,
        .synth = m_synth,
        .platformIni = m_platformIni,
        .system = m_system,
        .keys = ViewRef<TransmitKeysView>(
            [this]() -> TransmitKeysView& { return m_windows->transmitKeysView(); }),
        .mainWindow = ViewRef<WindowFrame>(
            [this]() -> WindowFrame& { return m_windows->frame(WindowId::frm1); }),
        .sirenWindow = ViewRef<WindowFrame>(
            [this]() -> WindowFrame& { return m_windows->frame(WindowId::frmBer); }),
        .tmrA1 = m_tmrA1,
        .toneParameters = [this]() -> const signal::ToneParameters& {
            return m_fiveTone->parameters();
        },
        .showSirenBusy = [this](bool busy) { m_fiveTone->showSirenBusy(busy); },
        .baudRate = [this] { return baudRate(); },
        .applyOutputLevel = [this] { applyOutputLevel(); },
        .repaintNow = [this] { repaintNow(); },
        .faultChanged = [this] { m_main->refreshModeLine(); },
    });
    buildEncoder();
    RemoteRequests::Actions remote;
    remote.showInEvaluator = [this](const std::string& line) { handleRemoteBoxLine(line); };
    remote.end = [this] { remoteEnd(); };
    remote.toneCall = [this](int n) {
        // The press and its release: the tone call goes out and is released
        // like one from the key.
        m_fiveTone->cmdToneCall_MouseDown(n);
        m_fiveTone->cmdToneCall_MouseUp(n);
    };
    remote.fms = [this](const signal::RemoteRequest& r) { m_fms->remoteRequest(r); };
    remote.fiveTone = [this](const signal::RemoteRequest& r) {
        m_fiveTone->setFiveToneCode(r.code);
        if (r.plainFirst)
            m_fiveTone->opt_Click(1);
        m_fiveTone->opt_Click(r.option);
        m_fiveTone->lblTXEIN_MouseDown();
        m_fiveTone->lblTXEIN_MouseUp();
    };
    remote.transmitterBusy = [this] { return m_tx->isBusy(); };
    m_remote = std::make_unique<RemoteRequests>(m_paths, m_seams.prompter, std::move(remote));
    buildEvaluator();
    // A child, so the handlers that look timers up by name find it.
    m_tmrA1.setParent(this);
    buildMainWindowControls();
}

void Station::buildMainWindowControls()
{
    auto frame = [this](WindowId id) {
        return ViewRef<WindowFrame>([this, id]() -> WindowFrame& { return m_windows->frame(id); });
    };
    auto isLoaded = [this](WindowId id) { return m_windows && m_windows->isLoaded(id); };
    auto soundSettingsView = ViewRef<SoundSettingsView>(
        [this]() -> SoundSettingsView& { return m_windows->soundSettingsView(); });

    m_main = std::make_unique<MainWindowControl>(
        MainWindowControl::Deps{
            .settings = m_settings,
            .lines = m_lines,
            .data = m_data,
            .paths = m_paths,
            .prompter = m_seams.prompter,
            .launcher = m_seams.launcher,
            .tmr4 = m_tx->tmr4(),
            .tmrA1 = m_tmrA1,
            .evaluationActive = [this] { return m_evaluationActive; },
            .baudRate = [this] { return baudRate(); },
            .txPort = [this] { return m_tx->TxPort; },
            .txFault = [this] { return m_tx->fault(); },
            .towardsVehicle = [this] { return m_fms->towardsVehicle(); },
            .writeSettings = [this] { ini_schreiben(); },
            // The end phase's timer arrives with the shutdown; until then a
            // timer of that name among the station's children is the one.
            .stopInfoTimer =
                [this] {
                    if (auto* t = findChild<QTimer*>(QStringLiteral("tmrinfo")))
                        t->stop();
                },
            .shutdown = [this] { frm1_Close(); },
            .endAtOnce = [this] { emit quitRequested(); },
            .applyNameRecord = [this](const NameRecord& r) { applyNameRecord(r); },
            .sirenCallSelected =
                [this] {
                    const char type = m_fiveTone->CallType();
                    return type == 'P' || type == 'S' || type == 'Z';
                },
            .showToneParameters = [this] { showToneParameters(); },
            .openSoundSettings = [this] { m_soundSettings->frmsound_Open(); },
            .showEvaluatorWindow =
                [this] {
                    m_evaluatorWindowFlag = true;
                    evaluatorWindowSwitch();
                },
            .versionText = kVersionText,
            .systemText = windowsVersionText(),
            .stationDir = QString::fromStdString(m_paths.stationDir().string()),
        },
        MainWindowControl::Views{
            .main = ViewRef<MainView>([this]() -> MainView& { return m_windows->mainView(); }),
            .evaluator = ViewRef<EvaluatorView>(
                [this]() -> EvaluatorView& { return m_windows->evaluatorView(); }),
            .soundSettings = soundSettingsView,
            .about = ViewRef<AboutView>([this]() -> AboutView& { return m_windows->aboutView(); }),
            .frm1 = frame(WindowId::frm1),
            .frm2 = frame(WindowId::frm2),
            .frm3 = frame(WindowId::frm3),
            .frm6 = frame(WindowId::frm6),
            .frminfo = frame(WindowId::frminfo),
            .isLoaded = isLoaded,
        });
    m_main->setFeatureHandler(menu::kServiceClient, [this] { m_service->showWindow(); });

    m_soundSettings = std::make_unique<SoundSettings>(
        SoundSettings::Deps{
            .settings = m_settings,
            .platformIni = m_platformIni,
            .paths = m_paths,
            .corrections = m_corrections,
            .prompter = m_seams.prompter,
            .launcher = m_seams.launcher,
            .sound = m_seams.sound,
            .tmr2 = m_tmr2,
            .tmr4 = m_tx->tmr4(),
            .tmrA1 = m_tmrA1,
            .port =
                {
                    .port = [this] { return m_tx->TxPort; },
                    .setPort = [this](const QString& port) { m_tx->TxPort = port; },
                    .open = [this] { m_tx->OpenTxPort(); },
                    .isOpen = [this] { return m_tx->portOpen(); },
                },
            .baudRate = [this] { return baudRate(); },
            .refreshModeLine = [this] { m_main->refreshModeLine(); },
            .writeSettings = [this] { ini_schreiben(); },
            .evaluationActive = [this] { return m_evaluationActive; },
            .setEvaluationActive = [this](bool on) { m_evaluationActive = on; },
            .evaluationSwitched = [this](bool on) { m_service->evaluationSwitched(on); },
        },
        SoundSettings::Views{
            .view = soundSettingsView,
            .frmsound = frame(WindowId::frmsound),
            .frm1 = frame(WindowId::frm1),
            .frm3 = frame(WindowId::frm3),
            .frm6 = frame(WindowId::frm6),
            .isLoaded = isLoaded,
        });
}

void Station::buildEncoder()
{
    auto frame = [this](WindowId id) {
        return ViewRef<WindowFrame>([this, id]() -> WindowFrame& { return m_windows->frame(id); });
    };
    const ViewRef<TransmitKeysView> transmitKeys(
        [this]() -> TransmitKeysView& { return m_windows->transmitKeysView(); });
    m_fiveTone = std::make_unique<FiveToneEncoder>(FiveToneEncoder::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .transmit = FiveToneEncoder::transmitVia(*m_tx, m_paths, m_synth),
        .view =
            ViewRef<FiveToneView>([this]() -> FiveToneView& { return m_windows->fiveToneView(); }),
        .keys = transmitKeys,
        .toneParameters = ViewRef<ToneParameterView>(
            [this]() -> ToneParameterView& { return m_windows->toneParameterView(); }),
        .mainWindow = frame(WindowId::frm1),
        .toneParameterWindow = frame(WindowId::frm2),
        .fmsPressAndRelease = [this] { m_fms->pressAndRelease(); },
    });
    m_fms = std::make_unique<FmsControl>(FmsControl::Deps{
        .settings = m_settings,
        .data = m_data,
        .prompter = m_seams.prompter,
        .clock = m_seams.clock,
        .synth = m_synth,
        .transmit = FmsControl::transmitVia(*m_tx),
        .view = ViewRef<FmsView>([this]() -> FmsView& { return m_windows->fmsView(); }),
        .keys = transmitKeys,
        .keypad = ViewRef<KeypadView>([this]() -> KeypadView& { return m_windows->keypadView(); }),
        .picker = ViewRef<StatusPickerView>(
            [this]() -> StatusPickerView& { return m_windows->statusPickerView(); }),
        .shortText = ViewRef<ShortTextView>(
            [this]() -> ShortTextView& { return m_windows->shortTextView(); }),
        .mainWindow = frame(WindowId::frm1),
        .toneParameterWindow = frame(WindowId::frm2),
        .keypadWindow = frame(WindowId::frm3),
        .pickerWindow = frame(WindowId::frm4),
        .shortTextWindow = frame(WindowId::frmKT),
    });
}

void Station::buildEvaluator()
{
    auto frame = [this](WindowId id) {
        return ViewRef<WindowFrame>([this, id]() -> WindowFrame& { return m_windows->frame(id); });
    };
    const ViewRef<EvaluatorView> evaluatorView(
        [this]() -> EvaluatorView& { return m_windows->evaluatorView(); });
    const ViewRef<ServiceWindowView> serviceView(
        [this]() -> ServiceWindowView& { return m_windows->serviceWindowView(); });
    auto save = [this] { ini_schreiben(); };
    auto repaint = [this] { repaintNow(); };
    auto evaluating = [this] { return m_evaluationActive; };

    m_evaluator = std::make_unique<Evaluator>(Evaluator::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .data = m_data,
        .clock = m_seams.clock,
        .prompter = m_seams.prompter,
        .sound = m_seams.sound,
        .lbRX = m_lbRX,
        .tmrA1 = m_tmrA1,
        .tmr4 = m_tx->tmr4(),
        .view = evaluatorView,
        .frame = frame(WindowId::frm6),
        .evaluationActive = evaluating,
        .encoderTowardsVehicle = [this] { return m_fms->towardsVehicle(); },
        .sendFmsAnswer = [this](const std::string& line) { m_fms->SendFmsAnswer(line); },
        .showRaw = [serviceView](const QString& line) { serviceView->showRaw(line); },
        .saveSettings = save,
        .repaint = repaint,
        .viewer =
            LogViewer::Deps{
                .settings = m_settings,
                .paths = m_paths,
                .clock = m_seams.clock,
                .prompter = m_seams.prompter,
                .printer = m_seams.printer,
                .view = ViewRef<LogViewerView>(
                    [this]() -> LogViewerView& { return m_windows->logViewerView(); }),
                .frame = frame(WindowId::FRM7),
                .repaint = repaint,
            },
        .filter =
            FilterControl::Deps{
                .settings = m_settings,
                .paths = m_paths,
                .prompter = m_seams.prompter,
                .view = ViewRef<FilterView>(
                    [this]() -> FilterView& { return m_windows->filterView(); }),
                .frame = frame(WindowId::frmFilter),
                .evaluatorView = evaluatorView,
                .supervisionActive = [this] { return m_fauFlag; },
                .saveSettings = save,
            },
    });

    m_service = std::make_unique<ServiceControl>(
        ServiceControl::Deps{
            .settings = m_settings,
            .paths = m_paths,
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .tmrA1 = m_tmrA1,
            .tmr4 = m_tx->tmr4(),
            .view = serviceView,
            .frame = frame(WindowId::frmaw),
            .mainFrame = frame(WindowId::frm1),
            .evaluationActive = evaluating,
            // The sound/COM window shows the same indicator as frm6.
            .showIndicator =
                [this](int rgb) { m_main->setIndicator(ModeIndicator::SoundCard, rgb); },
            .handleServiceLine =
                [this](const std::string& line) { m_evaluator->handleServiceLine(line); },
            .outputStationLine =
                [this](const std::string& line) { m_evaluator->outputStationLine(line); },
            .endProgram = [this] { emit quitRequested(); },
        },
        m_seams.makeServiceSocket());
    connect(m_evaluator.get(), &Evaluator::sessionLine, m_service.get(),
            &ServiceControl::alarmTextChanged);
}

Station::~Station()
{
    // Windows first: they show the station's models.
    m_forms.clear();
    m_windows.reset();
}

void Station::attachWindows(std::unique_ptr<Windows> windows, Forms::Loader loader)
{
    m_forms.clear();
    m_windows = std::move(windows);
    m_forms.setLoader(std::move(loader));
}

void Station::repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int Station::baudRate() const
{
    return m_settings.ugaVersionDigit == "2" ? 19200 : 4800;
}

void Station::applyOutputLevel()
{
    // The volume word of the sound card: (103 - level) x 655.35, at most
    // full scale; level 46 (the default) gives 37354 of 65535.
    const int word = std::min(65535, static_cast<int>((103 - m_settings.outputLevel) * 655.35));
    m_seams.sound.setVolume(std::max(0, word) / 65535.0);
}

void Station::setMainWindowBusy(bool busy)
{
    m_forms.setFormProperty(QStringLiteral("frm1"), "busy", busy);
}

void Station::handleRemoteBoxLine(const std::string& line)
{
    // Until the box protocol is in, the request is at least shown.
    const int row = m_lbRX.rowCount();
    m_lbRX.insertRows(row, 1);
    m_lbRX.setData(m_lbRX.index(row), fromBytes(line));
}

void Station::remoteEnd()
{
    // Nobody is at the station to answer a question.
    frm1_Close();
}

void Station::tmr2_Timer()
{
    m_remote->checkRemoteRequest();
    m_evaluator->tmr2_Timer();
}

void Station::showToneParameters()
{
    m_forms.show(QStringLiteral("frm2"));
    m_forms.raise(QStringLiteral("frm2"));
}

QString Station::pathOf(const std::string& programPath) const
{
    return QString::fromStdString(m_paths.resolve(programPath).string());
}

LocalDateTime Station::now() const
{
    const QDateTime t = m_seams.clock.now();
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

QString Station::dateTimeText() const
{
    const LocalDateTime t = now();
    return QString::fromStdString(t.formatDate() + " " + t.formatTime());
}

QString Station::dayLogPath() const
{
    return pathOf(evaluation::DayLogName(now().yymmdd()));
}

void Station::appendDayLog(const QString& line)
{
    evaluation::AppendLogLine(m_paths.resolve(evaluation::DayLogName(now().yymmdd())),
                              toBytes(line));
}

void Station::start()
{
    showInstallProgress();

    // Main initialisation.
    m_forms.load(QStringLiteral("frm_sys"));
    loadAndPrepareWindows();
}

void Station::showInstallProgress()
{
    m_forms.load(QStringLiteral("frmInstall"));
    m_forms.setText(QStringLiteral("frmInstall"), QStringLiteral("lblInst"),
                    QStringLiteral(" Initialisierung, warten!"));
    auto appendCaption = [this](const QString& dots) {
        m_forms.setCaption(QStringLiteral("frmInstall"),
                           m_forms.caption(QStringLiteral("frmInstall")) + dots);
        repaintNow();
    };
    appendCaption(QStringLiteral(" ..."));
    m_forms.show(QStringLiteral("frmInstall"));
    repaintNow();

    // The decoder service is installed and started by its own batch files;
    // their result is not checked: without them the station runs without it.
    m_seams.launcher.run(pathOf("\\monitord\\install-dienst.bat"), Launcher::Show::Hidden);
    m_seams.clock.wait(1648);
    appendCaption(QStringLiteral("..."));
    m_seams.launcher.run(pathOf("\\monitord\\MONITORD-start.bat"), Launcher::Show::Hidden);
    m_seams.clock.wait(1648);
    for (int i = 0; i < 5; ++i)
        appendCaption(QStringLiteral("..."));
    m_forms.hide(QStringLiteral("frmInstall"));
}

void Station::ini_lesen()
{
    const LocalDateTime t = now();
    // Directories and sample data files first: the settings refer to them.
    const DataFilesCreation created = ensureDataFiles(m_paths);
    // A freshly written status list is given a moment before it is read back,
    // as the station always has.
    for (int i = 0; i < created.statusListsCreated; ++i)
        m_seams.clock.wait(275);
    for (const std::string& e : created.errors)
        qWarning("%s", e.c_str());
    m_data = loadDataFiles(m_paths);

    IniLoad load = loadIni(m_paths, t);
    m_lines = std::move(load.table);
    if (load.created) {
        // First start: the system type is asked for once the windows are up.
        m_iniCreated = true;
        m_evaluationActive = true;
        m_startCounter = 0;
        m_tmrStart.start();
    }
    m_settings = applyIni(m_lines, m_corrections.heightCorrection);
    if (!load.error.empty())
        qWarning("%s", load.error.c_str());
    if (load.keepFile) {
        // Whatever stands there (a file without read permission, a
        // directory) is the operator's; the defaults must not replace it.
        m_iniWritable = false;
        m_seams.prompter.inform(
            QStringLiteral("Die Einstellungen konnten nicht gelesen werden:\r") +
                QString::fromStdString(load.error) +
                QStringLiteral("\r\rEs gelten die Grundeinstellungen. Die Datei wird nicht "
                               "überschrieben, Änderungen werden nicht gespeichert."),
            QStringLiteral("Rufana Hinweis"));
    } else if (!load.repairs.empty()) {
        m_seams.prompter.inform(QString::fromStdString(describeRepairs(load.repairs)),
                                QStringLiteral("Rufana Hinweis"));
    }
}

void Station::takeRunTimeSettings()
{
    if (!m_windows || !m_windows->isLoaded(WindowId::frm1))
        return;
    m_settings.fiveToneStartCode = m_fiveTone->codeFromFields();
    m_settings.fmsStartCode = m_fms->startCode();
    // Where the operator left the windows, as their frames say.
    const auto take = [this](WindowId id, WindowPlacement& placement, bool height) {
        if (!m_windows->isLoaded(id))
            return;
        const WindowFrame& frame = m_windows->frame(id);
        placement.left = frame.leftTwips();
        placement.top = frame.topTwips();
        if (height)
            placement.height = frame.heightTwips();
    };
    take(WindowId::frm1, m_settings.frm1, false);
    take(WindowId::frm6, m_settings.frm6, true);
    take(WindowId::FRM7, m_settings.FRM7, true);
    // The tone set chosen in frm2 and the receive interval set with udn1.
    m_settings.toneSet = m_fiveTone->parameters().ToneSet;
    if (m_tmrA1.interval() > 0)
        m_settings.tmrA1IntervalMs = m_tmrA1.interval();
}

bool Station::ini_schreiben()
{
    m_main->refreshModeLine();
    if (!m_iniWritable) {
        qWarning("ini.dat was not readable at start: not overwritten");
        return false;
    }
    takeRunTimeSettings();
    FileResult r;
    {
        // The release and box timers pause while the file is written.
        const PollingPause pause({&m_tx->tmr1(), &m_tx->tmr4()},
                                 PollingPause::Restart::ThoseThatRan);
        m_seams.clock.wait(110);
        r = writeIni(m_paths, m_settings, m_lines, now(), m_corrections.heightCorrection);
    }
    if (r) {
        m_iniErrorShown = false;
        return true;
    }
    qWarning("%s", r.error.c_str());
    // Said once until a write succeeds again: every settings change and the
    // end of the program write the file, and the reason is the same each time.
    if (!m_iniErrorShown) {
        m_iniErrorShown = true;
        m_seams.prompter.inform(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\r") +
                QString::fromStdString(r.error),
            QStringLiteral("Rufana Hinweis"));
    }
    return false;
}

void Station::loadAndPrepareWindows()
{
    // 1, 2: service start file and system version.
    m_monitorStartFile = pathOf("\\monitord\\MONITORD-start.bat");

    // 3, 4.
    m_forms.load(QStringLiteral("frm2"));
    m_forms.load(QStringLiteral("frminfo"));
    m_forms.setHeightTwips(QStringLiteral("frminfo"), 4035);
    m_forms.load(QStringLiteral("frm4"));
    m_forms.load(QStringLiteral("frm1"));

    // 5: main-window set-up, then the corrections of the system type.
    m_txPort = QStringLiteral("COM0");
    ini_lesen();
    m_corrections = windowCorrectionsFor(m_settings.systemType);
    // Stored heights were read before the correction was known.
    m_settings = applyIni(m_lines, m_corrections.heightCorrection);
    const PlatformIniLoad platform = PlatformIni::load(m_paths);
    m_platformIni = platform.ini;
    if (!platform.error.empty())
        qWarning("%s", platform.error.c_str());
    m_seams.sound.setDevice(QString::fromStdString(m_platformIni.soundDevice()));
    // Synthesis state: the sample rate of line 05, the station's amplitude
    // (set by the output-level code), the rate correction of old Windows.
    m_synth.SampleRate = m_settings.sampleRateHz;
    m_synth.Amplitude = signal::kStationAmplitude;
    m_synth.SampleRateCorrection = m_system.needsSampleRateCorrection() ? 0.9945 : 1.0;
    applyOutputLevel();
    m_tx->TxPort = QString::fromStdString(m_settings.TxPort);
    m_tx->tmr4().setInterval(std::max(1, m_settings.tmr4IntervalMs));
    applySettingsToWindows();
    m_main->buildMenu();

    // 6.
    const int hc = m_corrections.heightCorrection;
    m_forms.load(QStringLiteral("frm6"));
    m_forms.setHeightTwips(QStringLiteral("frm6"), 2595 + hc);
    m_forms.load(QStringLiteral("FRM7"));
    m_forms.load(QStringLiteral("frmsound"));
    m_forms.setHeightTwips(QStringLiteral("frmsound"), 2160 + hc);

    // 7: the keypad window sits to the right of the main window.
    m_forms.load(QStringLiteral("frm3"));
    m_forms.setHeightTwips(QStringLiteral("frm3"), 2820 + hc);
    m_forms.moveTwips(QStringLiteral("frm3"), m_settings.frm1.left + 8160, m_settings.frm1.top);
    m_forms.load(QStringLiteral("frm5"));
    m_tx->OpenTxPort();

    // 8: encoder page of line 01, call types and tone parameters, about
    // window.
    m_main->applyEncoderPage();
    m_fiveTone->initialise();
    m_fms->initialise();
    m_main->frminfo_angaben();

    // 9.
    m_forms.setCaption(QStringLiteral("frm1"), kProgramTitle);
    m_forms.load(QStringLiteral("frmKT"));

    // 10: the evaluator's windows; its decoder-service client lives in frmaw.
    m_forms.load(QStringLiteral("frmaw"));
    m_evaluator->prepare();
    m_main->refreshModeLine();

    // 11: evaluator switches 11 and 12.
    applyEvaluatorSwitches();
    // The decoder-service client connects only once it is known whether
    // the evaluation runs.
    m_service->prepare();

    // 12: sound/COM window from lines 05, 06 and 01.
    m_soundSettings->applyToWindow();

    // 13: today's log so far.
    showDayLogInList();

    // 14: siren-trigger supervision is set up when its station list exists.
    if (m_data.fauPresent) {
        m_fauFlag = true;
        m_forms.load(QStringLiteral("frm400"));
    }

    // 15.
    m_main->refreshModeLine();
    m_forms.load(QStringLiteral("frmFilter"));
    m_forms.setHeightTwips(QStringLiteral("frm6"), m_settings.frm6.height);

    // 16.
    writeStartEntry();

    // 17.
    placeEvaluatorWindows();

    // 18.
    m_main->showAcknowledgementState();
    m_main->refreshModeLine();
    // The first tab is selected; lbRX already holds today's log and the
    // start line, so it is not read again.
    m_evaluator->lblAnz_MouseDown(0);
    m_forms.load(QStringLiteral("frmBer"));
    m_tx->tmrBerechne().start();
    form_anpassen();

    m_forms.moveTwips(QStringLiteral("frm1"), m_settings.frm1.left, m_settings.frm1.top);
    m_forms.show(QStringLiteral("frm1"));
    evaluatorWindowSwitch();
    m_tmr2.start();
}

void Station::applySettingsToWindows()
{
    m_forms.setText(QStringLiteral("frm_sys"), QStringLiteral("lbl_sys"),
                    QStringLiteral("Die Installation von Rufana abschließen! Passen Sie die "
                                   "Fensterdarstellung Ihrem Rechnersystem an und bestätigen "
                                   "dann mit OK."));
}

void Station::applyEvaluatorSwitches()
{
    const std::string& line35 = m_lines.line(35);
    m_evaluatorWindowFlag = line35.size() >= 11 && line35[10] == '1';
    if (line35.size() >= 13)
        m_evaluationActive = m_evaluationActive || line35[12] == '1';
}

void Station::evaluatorWindowSwitch()
{
    m_evaluator->windowSwitch(m_evaluatorWindowFlag);
}

void Station::showDayLogInList()
{
    m_evaluator->showDayLogInList();
}

void Station::writeStartEntry()
{
    const QString stamp = dateTimeText();
    appendDayLog(stamp + QStringLiteral(" - Programmstart "));
    appendDayLog(QStringLiteral("WIN: ") + windowsVersionText() + QStringLiteral("| Progr.: ") +
                 kVersionText);
    appendDayLog(QString(52, QLatin1Char('-')));
    const int row = m_lbRX.rowCount();
    m_lbRX.insertRows(row, 1);
    m_lbRX.setData(m_lbRX.index(row), stamp + QStringLiteral(" - Programmstart _____________"));
}

void Station::placeEvaluatorWindows()
{
    m_evaluator->placeWindows();
}

void Station::form_anpassen()
{
    const int hc = m_corrections.heightCorrection;
    auto height = [&](const char* form, int twips) {
        m_forms.setHeightTwips(QLatin1String(form), twips + hc);
    };
    switch (m_settings.systemType) {
    case 1:
        height("frm4", 4075);
        height("frm1", 2895);
        height("frm3", 2895);
        break;
    case 2:
        height("frm4", 4035);
        height("frm1", 2895);
        break;
    case 3:
        height("frm4", 4095);
        height("frm1", 2895);
        height("frm3", 2895);
        m_forms.setWidthTwips(QStringLiteral("frm6"), 8275);
        break;
    default:
        break;
    }
}

void Station::applyNameRecord(const NameRecord& record)
{
    const NameSelection codes = rufana::applyNameRecord(record.text);
    m_settings.fmsStartCode = codes.fmsStartCode;
    m_settings.fiveToneStartCode = codes.fiveToneCode;
    m_fiveTone->applyNameSelection(codes.edtext, codes.fiveToneCode);
    m_fms->applyStartCode(codes.fmsStartCode);
}

void Station::tmr_start_Timer()
{
    ++m_startCounter;
    if (m_startCounter < 4)
        return;
    m_tmrStart.stop();
    for (const char* f : {"frm1", "frm6", "frmaw"}) {
        if (m_forms.isLoaded(QLatin1String(f)))
            m_forms.hide(QLatin1String(f));
    }
    m_forms.moveTwips(QStringLiteral("frm_sys"), m_forms.leftTwips(QStringLiteral("frm1")),
                      m_forms.topTwips(QStringLiteral("frm1")));
    m_forms.show(QStringLiteral("frm_sys"));
    m_forms.raise(QStringLiteral("frm_sys"));
    m_startCounter = 0;
}

void Station::opt_sys_Click(int systemType)
{
    m_settings.systemType = systemType;
}

void Station::cmd_sys_Click()
{
    ini_schreiben();
    m_windows->frame(WindowId::frm_sys).hide();
    for (WindowId id : {WindowId::frm1, WindowId::frm6, WindowId::frmaw})
        m_windows->frame(id).show();
}

void Station::frm1_Close()
{
    // A settings file that cannot be written has been reported by now; the
    // program still ends.
    ini_schreiben();
    emit quitRequested();
}

} // namespace rufana
