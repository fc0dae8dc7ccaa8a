#include "app/Station.h"

#include "app/Accessories.h"
#include "app/AlarmNetwork.h"
#include "app/AlarmSinks.h"
#include "app/BoxLink.h"
#include "app/Evaluator.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/Help.h"
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "app/ModulationTest.h"
#include "app/NameListEditor.h"
#include "app/RemoteRequests.h"
#include "app/ServiceControl.h"
#include "app/ServiceScripts.h"
#include "app/Shutdown.h"
#include "app/SirenStore.h"
#include "app/SirenSupervision.h"
#include "app/SoundSettings.h"
#include "app/StationLinks.h"
#include "app/StationPort.h"
#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "app/Transmitter.h"
#include "app/ViewRef.h"
#include "evaluation/AlarmLog.h"
#include "evaluation/OutputGate.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "settings/Cp1252.h"
#include "signal/ToneTable.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace rufana {

namespace {

// A status list just written is given a moment before it is read back, as
// the station always has: slow network shares show a new file late.
constexpr int kStatusListSettleMs = 275;
// The release and box timers stand still this long before ini.dat is
// rewritten, so that a release or poll already under way completes before
// the write blocks the window thread.
constexpr int kIniWriteSettleMs = 110;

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
    m_tmrinfo.setObjectName(QStringLiteral("tmrinfo"));
    m_port =
        std::make_unique<StationPort>(m_settings, m_seams.serial, m_platformIni, m_seams.prompter);
    m_sirens = std::make_unique<SirenStore>(m_paths);
    m_transmitterPorts = std::make_unique<TransmitterPorts>(*this);
    m_servicePoll = std::make_unique<ServicePoll>(*this);
    m_endOfRun = std::make_unique<EndOfRun>(*this);
    buildBoxLink();
    m_tx = std::make_unique<Transmitter>(
        Transmitter::Deps{
            .settings = m_settings,
            .paths = m_paths,
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .sound = m_seams.sound,
            .port = *m_port,
            .sirens = *m_sirens,
            .encoder = *m_transmitterPorts,
            .polls = *m_transmitterPorts,
        },
        Transmitter::Views{
            .keys = ViewRef<TransmitKeysView>(
                [this]() -> TransmitKeysView& { return m_windows->transmitKeysView(); }),
            .mainWindow = frameRef(WindowId::frm1),
            .sirenWindow = frameRef(WindowId::frmBer),
            .repaintNow = [this] { repaintNow(); },
        });
    connect(m_tx.get(), &Transmitter::faultChanged, this, [this] {
        if (m_main)
            m_main->refreshModeLine();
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
        // The box's form shows in the evaluator what was asked for.
        if (const std::string shown = signal::RemoteFiveToneBoxLine(r); !shown.empty())
            m_evaluator->outputStationLine(shown);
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
    buildSupervision();
    buildShutdownAndHelp();
    buildMainWindowControls();
    buildNameListEditor();
    buildWorkshop();
}

void Station::buildShutdownAndHelp()
{
    m_shutdown = std::make_unique<Shutdown>(
        Shutdown::Deps{
            .settings = m_settings,
            .paths = m_paths,
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .launcher = m_seams.launcher,
            .tmrinfo = m_tmrinfo,
            .sirens = *m_sirens,
            .controllers = *m_endOfRun,
        },
        Shutdown::Views{
            .frm1 = frameRef(WindowId::frm1),
            .frm3 = frameRef(WindowId::frm3),
            .frm4 = frameRef(WindowId::frm4),
            .frm6 = frameRef(WindowId::frm6),
            .frm7 = frameRef(WindowId::FRM7),
            .frminfo = frameRef(WindowId::frminfo),
            .isLoaded = [this](WindowId id) { return m_windows && m_windows->isLoaded(id); },
            .tray = ViewRef<TrayView>([this]() -> TrayView& { return m_windows->trayView(); }),
        });
    m_help = std::make_unique<Help>(Help::Deps{
        .paths = m_paths,
        .platformIni = m_platformIni,
        .prompter = m_seams.prompter,
        .launcher = m_seams.launcher,
        .view = ViewRef<HelpView>([this]() -> HelpView& { return m_windows->helpView(); }),
    });
}

void Station::buildMainWindowControls()
{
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
            .boxPoll = m_box->polling(),
            .servicePoll = *m_servicePoll,
            .evaluationActive = [this] { return m_evaluationActive; },
            .baudRate = [this] { return baudRate(); },
            .txPort = [this] { return m_port->name(); },
            .txFault = [this] { return m_tx->fault(); },
            .towardsVehicle = [this] { return m_fms->towardsVehicle(); },
            .writeSettings = [this] { ini_schreiben(); },
            // The end phase's ticks run on: only an about window opened
            // from the menu stops them.
            .stopInfoTimer =
                [this] {
                    if (!m_shutdown->ending())
                        m_tmrinfo.stop();
                },
            .shutdown = [this] { frm1_Close(); },
            .endAtOnce =
                [this] {
                    m_tx->releaseForEnd();
                    m_endOfRun->quiesce();
                    emit quitRequested();
                },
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
            .dtmfProgramPresent = [this] { return m_accessories->dtmfProgramPresent(); },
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
            .frm1 = frameRef(WindowId::frm1),
            .frm2 = frameRef(WindowId::frm2),
            .frm3 = frameRef(WindowId::frm3),
            .frm6 = frameRef(WindowId::frm6),
            .frminfo = frameRef(WindowId::frminfo),
            .isLoaded = isLoaded,
        });
    m_main->setFeatureHandler(menu::kServiceClient, [this] { m_service->showWindow(); });
    m_main->setFeatureHandler(menu::kSirenSupervision, [this] { m_supervision->open(); });
    // The menu belongs to the main window, so its help is the main window's.
    m_main->setFeatureHandler(menu::kHelp, [this] { m_help->showForWindow(WindowId::frm1); });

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
            .boxPoll = m_box->polling(),
            .servicePoll = *m_servicePoll,
            .port =
                {
                    .port = [this] { return m_port->name(); },
                    .setPort = [this](const QString& port) { m_port->setName(port); },
                    .open = [this] { m_port->open(); },
                    .isOpen = [this] { return m_port->isOpen(); },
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
            .frmsound = frameRef(WindowId::frmsound),
            .frm1 = frameRef(WindowId::frm1),
            .frm3 = frameRef(WindowId::frm3),
            .frm6 = frameRef(WindowId::frm6),
            .isLoaded = isLoaded,
        });
}

void Station::buildNameListEditor()
{
    m_editor = std::make_unique<NameListEditor>(
        NameListEditor::Deps{
            .paths = m_paths,
            .corrections = m_corrections,
            .prompter = m_seams.prompter,
            .chooser = m_seams.fileChooser,
            .tmrRep = m_fiveTone->tmrRep(),
            .encoderCodes =
                [this] {
                    return EncoderCodes{m_fiveTone->codeFromFields(), m_fms->startCode()};
                },
            .showCodes =
                [this](const EncoderCodes& codes) {
                    m_fiveTone->setFiveToneCode(codes.fiveTone);
                    m_fms->applyStartCode(codes.fms);
                },
            .playPing = [this] { m_seams.sound.play(pathOf(std::string(evaluation::kPingPath))); },
            .reloadDataFiles =
                [this] {
                    // The name field and the chosen call type are what the
                    // main window shows: reading the file must not put the
                    // last written ones back behind them.
                    const std::string edtext = m_settings.edtext;
                    const std::string callType = m_settings.preselection[6];
                    ini_lesen();
                    m_settings.edtext = edtext;
                    m_settings.preselection[6] = callType;
                    m_main->buildMenu();
                },
            .applySavedSettings = [this] { applyEditedSettings(); },
            .rereadSettings = [this] { ini_lesen(); },
            .refreshToneDisplay = [this] { m_fiveTone->refreshToneDisplay(); },
        },
        NameListEditor::Views{
            .view =
                ViewRef<EditorView>([this]() -> EditorView& { return m_windows->editorView(); }),
            .frame = frameRef(WindowId::frmeditor),
            .frm1 = frameRef(WindowId::frm1),
        });
    m_main->setFeatureHandler(menu::kAdjustFiles, [this] { m_editor->cd1_OnHelp(); });
}

void Station::applyEditedSettings()
{
    ini_lesen();
    // The writer takes the codes, the tone set, the receive interval and the
    // window frames from the running station, not from the settings: they
    // must show what the file says, or the next write would undo the edits.
    m_fiveTone->initialise();
    m_fms->applyStartCode(m_settings.fmsStartCode);
    m_service->tmrA1().setInterval(std::max(1, m_settings.tmrA1IntervalMs));
    m_box->tmr4().setInterval(std::max(1, m_settings.tmr4IntervalMs));
    const auto place = [this](WindowId id, const WindowPlacement& placement, bool height) {
        if (!m_windows->isLoaded(id))
            return;
        window(id).moveTwips(placement.left, placement.top);
        if (height)
            window(id).setHeightTwips(placement.height);
    };
    place(WindowId::frm1, m_settings.frm1, false);
    place(WindowId::frm6, m_settings.frm6, true);
    place(WindowId::FRM7, m_settings.FRM7, true);
    m_synth.SampleRate = m_settings.sampleRateHz;
    // The level of line 31 on the slider and at the sound card.
    m_workshop->initialise();
    m_workshop->tmrvol_Timer();
    m_main->showAcknowledgementState();
    m_main->refreshModeLine();
}

void Station::buildEncoder()
{
    const ViewRef<TransmitKeysView> transmitKeys(
        [this]() -> TransmitKeysView& { return m_windows->transmitKeysView(); });
    m_fiveTone = std::make_unique<FiveToneEncoder>(FiveToneEncoder::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .transmit = FiveToneEncoder::transmitVia(*m_tx, *m_sirens, m_box->polling()),
        .view =
            ViewRef<FiveToneView>([this]() -> FiveToneView& { return m_windows->fiveToneView(); }),
        .keys = transmitKeys,
        .toneParameters = ViewRef<ToneParameterView>(
            [this]() -> ToneParameterView& { return m_windows->toneParameterView(); }),
        .mainWindow = frameRef(WindowId::frm1),
        .toneParameterWindow = frameRef(WindowId::frm2),
        .fmsPressAndRelease = [this] { m_fms->pressAndRelease(); },
    });
    m_fms = std::make_unique<FmsControl>(FmsControl::Deps{
        .settings = m_settings,
        .data = m_data,
        .prompter = m_seams.prompter,
        .clock = m_seams.clock,
        .synth = m_synth,
        .transmit = FmsControl::transmitVia(*m_tx, *m_port),
        .view = ViewRef<FmsView>([this]() -> FmsView& { return m_windows->fmsView(); }),
        .keys = transmitKeys,
        .keypad = ViewRef<KeypadView>([this]() -> KeypadView& { return m_windows->keypadView(); }),
        .picker = ViewRef<StatusPickerView>(
            [this]() -> StatusPickerView& { return m_windows->statusPickerView(); }),
        .shortText = ViewRef<ShortTextView>(
            [this]() -> ShortTextView& { return m_windows->shortTextView(); }),
        .mainWindow = frameRef(WindowId::frm1),
        .toneParameterWindow = frameRef(WindowId::frm2),
        .keypadWindow = frameRef(WindowId::frm3),
        .pickerWindow = frameRef(WindowId::frm4),
        .shortTextWindow = frameRef(WindowId::frmKT),
        .awaitBoxConfirmation = [this] { m_box->awaitShortTextConfirmation(); },
    });
}

void Station::buildWorkshop()
{
    m_workshop = std::make_unique<ModulationTest>(ModulationTest::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .prompter = m_seams.prompter,
        .sound = m_seams.sound,
        .synth = m_synth,
        .transmitter = *m_tx,
        .view =
            ViewRef<WorkshopView>([this]() -> WorkshopView& { return m_windows->workshopView(); }),
    });
    m_accessories = std::make_unique<Accessories>(Accessories::Deps{
        .platformIni = m_platformIni,
        .paths = m_paths,
        .clock = m_seams.clock,
        .launcher = m_seams.launcher,
        .prompter = m_seams.prompter,
        .sound = m_seams.sound,
        .transmitter = *m_tx,
    });
    m_main->setFeatureHandler(menu::kDtmf, [this] { m_accessories->startDtmf(); });
    m_main->setFeatureHandler(menu::kRadioClock, [this] { m_accessories->startRadioClock(); });
    m_main->setFeatureHandler(menu::kDateTime, [this] { m_accessories->openDateTime(); });
}

void Station::buildBoxLink()
{
    m_box = std::make_unique<BoxLink>(BoxLink::Deps{
        .settings = m_settings,
        .port = *m_port,
        .lineReceived =
            [this](const evaluation::BoxLine& line) { m_evaluator->handleBoxLine(line); },
        .squelchChanged = [this](int receiver,
                                 bool open) { m_supervision->setSquelch(receiver, open); },
        .showRsp =
            [this](const std::array<bool, 4>& lit) {
                if (m_windows && m_windows->isLoaded(WindowId::frm6))
                    m_windows->evaluatorView().showRspIndicators(lit);
            },
        .shortTextUnconfirmed =
            [this] {
                m_evaluator->outputStationLine(
                    toCp1252(QStringLiteral("Kurztext nicht bestätigt")));
            },
    });
    m_box->setParent(this);
}

void Station::buildEvaluator()
{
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
        .boxPoll = m_box->polling(),
        .view = evaluatorView,
        .frame = frameRef(WindowId::frm6),
        .evaluationActive = evaluating,
        .encoderTowardsVehicle = [this] { return m_fms->towardsVehicle(); },
        .sendFmsAnswer = [this](const std::string& line) { m_fms->SendFmsAnswer(line); },
        .showRaw = [serviceView](const QString& line) { serviceView->showRaw(line); },
        .sendBoxCommand =
            [this](const std::string& command) { return m_tx->writeToBox(command + '\r'); },
        // Once the end is under way nothing more is sent: an answer still
        // waiting then waits for good.
        .transmitterBusy =
            [this] { return m_tx->isBusy() || (m_shutdown && m_shutdown->ending()); },
        .wakeTonesOn = [this] { return m_main && m_main->wakeTonesOn(); },
        .shortTextConfirmed = [this] { m_box->shortTextConfirmed(); },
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
                .frame = frameRef(WindowId::FRM7),
                .repaint = repaint,
            },
        .filter =
            FilterControl::Deps{
                .settings = m_settings,
                .paths = m_paths,
                .prompter = m_seams.prompter,
                .view = ViewRef<FilterView>(
                    [this]() -> FilterView& { return m_windows->filterView(); }),
                .frame = frameRef(WindowId::frmFilter),
                .evaluatorView = evaluatorView,
                .supervisionActive =
                    [this] { return m_supervision && m_supervision->SupervisionActive(); },
                .saveSettings = save,
            },
    });

    m_service = std::make_unique<ServiceControl>(
        ServiceControl::Deps{
            .settings = m_settings,
            .paths = m_paths,
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .boxPoll = m_box->polling(),
            .view = serviceView,
            .frame = frameRef(WindowId::frmaw),
            .mainFrame = frameRef(WindowId::frm1),
            .evaluationActive = evaluating,
            // The sound/COM window shows the same indicator as frm6.
            .showIndicator =
                [this](int rgb) { m_main->setIndicator(ModeIndicator::SoundCard, rgb); },
            .messages = *m_evaluator,
            .alarmText = [this] { return m_evaluator->alarmText(); },
            .endProgram = [this] { endWithoutQuestion(); },
        },
        m_seams.makeServiceSocket());
    connect(m_evaluator.get(), &Evaluator::sessionLine, m_service.get(),
            &ServiceControl::alarmTextChanged);
}

void Station::buildSupervision()
{
    m_supervision = std::make_unique<SirenSupervision>(SirenSupervision::Deps{
        .settings = m_settings,
        .paths = m_paths,
        .clock = m_seams.clock,
        .prompter = m_seams.prompter,
        .boxPoll = m_box->polling(),
        .view = ViewRef<SupervisionView>(
            [this]() -> SupervisionView& { return m_windows->supervisionView(); }),
        .frame = frameRef(WindowId::frm400),
        .boxPortChosen = [this] { return m_port->chosen(); },
        .sendBoxCommand =
            [this](const std::string& command) {
                if (!m_port->chosen())
                    return false;
                return m_tx->writeToBox(command + '\r');
            },
        .sendFmsQuery = [this](const std::string& identifier,
                               char status) { m_fms->sendQuery(identifier, status); },
        .openAlarmLog =
            [this](evaluation::ViewerRestriction restriction) {
                m_evaluator->viewer().setRestriction(restriction);
                m_evaluator->viewer().open();
            },
        .endProgram = [this] { endWithoutQuestion(); },
    });

    // The alarm path: a received alarm goes through these sinks, in this
    // order and one way. The answer comes last, so it goes out after the
    // line is shown and logged.
    m_mainWindowFront = std::make_unique<MainWindowFrontSink>(MainWindowFrontSink::Deps{
        // "Nein" at the end question minimises frm1 when there is no
        // notification area; hidden into the tray it stays there.
        .minimisedByProgram =
            [this] {
                return m_shutdown && m_shutdown->phase() == Shutdown::Phase::Background &&
                       window(WindowId::frm1).isVisible();
            },
        .bringToFront = [this] { m_shutdown->showMainWindow(); },
    });
    evaluation::AlarmRoute& route = m_evaluator->route();
    route.add("lists and edRX", *m_evaluator);
    route.add("day logs", m_evaluator->dayLogs());
    route.add("alarm sound", m_evaluator->alarmSound());
    route.add("main window", *m_mainWindowFront);
    route.add("supervision", *m_supervision);
    route.add("automatic answer", m_evaluator->answers());

    // The alarm network: a filter in front of the route for what several
    // receivers heard, and the publisher as its last sink.
    m_network = std::make_unique<AlarmNetwork>(AlarmNetwork::Ports{
        .clock = m_seams.clock,
        .prompter = m_seams.prompter,
        .paths = m_paths,
        .data = m_data,
        .hear =
            [this](const std::string& line, std::string_view receiver, std::string_view id) {
                return m_evaluator->handleHeardLine(line, receiver, id);
            },
        .dayLogs = m_evaluator->dayLogs(),
        .showState =
            [this](int rgb, const QString& tooltip) {
                if (m_windows && m_windows->isLoaded(WindowId::frm6))
                    m_windows->evaluatorView().showNetworkState(rgb, tooltip);
            },
    });
    m_evaluator->setHearingFilter(m_network.get());
    route.add("network", *m_network);
}

Station::~Station()
{
    // Windows first: they show the station's models.
    m_windows.reset();
}

void Station::attachWindows(std::unique_ptr<Windows> windows)
{
    m_windows = std::move(windows);
}

ViewRef<WindowFrame> Station::frameRef(WindowId id)
{
    return ViewRef<WindowFrame>([this, id]() -> WindowFrame& { return m_windows->frame(id); });
}

void Station::repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int Station::baudRate() const
{
    return StationPort::baudRateFor(m_settings);
}

void Station::setMainWindowBusy(bool busy)
{
    window(WindowId::frm1).setBusy(busy);
}

void Station::handleRemoteBoxLine(const std::string& line)
{
    // Shown as if the box had sent it: a short text as the box confirms
    // one, anything else as a line from the box's first receiver. A request
    // that is no received-line form is still shown, as it came, so that the
    // operator sees what another program asked for.
    constexpr std::size_t kShortTextLineMin = 18;
    if (line.size() >= kShortTextLineMin) {
        m_evaluator->showRemoteShortText(line);
        return;
    }
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine(line, 4800);
    if (parsed.line && parsed.line->kind != evaluation::BoxLineKind::Squelch)
        m_evaluator->handleBoxLine(*parsed.line);
    else
        m_evaluator->outputStationLine(line);
}

void Station::remoteEnd()
{
    // Nobody is at the station to answer a question.
    endWithoutQuestion();
}

void Station::endWithoutQuestion()
{
    m_shutdown->endWithoutQuestion();
}

void Station::tmr2_Timer()
{
    m_remote->checkRemoteRequest();
    m_evaluator->tmr2_Timer();
}

void Station::showToneParameters()
{
    window(WindowId::frm2).show();
    window(WindowId::frm2).raise();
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
                              toCp1252(line));
}

void Station::start()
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
    m_network->start(m_platformIni, m_paths.resolve(PlatformIni::kProgramPath).string(),
                     QSysInfo::machineHostName().toStdString(), m_seams.makeMqttClient);
}

// The decoder service is installed and started by its own scripts while a
// small window says the station is getting ready. Their result is not
// checked: without the service the station runs, only without evaluation.
void Station::installDecoderService()
{
    InstallView& progress = m_windows->installView();
    WindowFrame& frame = window(WindowId::frmInstall);
    progress.setMessage(QStringLiteral(" Initialisierung, warten!"));
    auto appendCaption = [&](const QString& dots) {
        frame.setCaption(frame.caption() + dots);
        repaintNow();
    };
    appendCaption(QStringLiteral(" ..."));
    frame.show();
    repaintNow();

    m_seams.launcher.run(pathOf("\\monitord\\install-dienst.bat"), Launcher::Show::Hidden);
    m_seams.clock.wait(kServiceScriptWaitMs);
    appendCaption(QStringLiteral("..."));
    m_monitorStartFile = pathOf("\\monitord\\MONITORD-start.bat");
    m_seams.launcher.run(m_monitorStartFile, Launcher::Show::Hidden);
    m_seams.clock.wait(kServiceScriptWaitMs);
    for (int i = 0; i < 5; ++i)
        appendCaption(QStringLiteral("..."));
    frame.hide();
}

// The windows the settings are shown in exist before the settings are read:
// the system choice of a first start, tone parameters, about window, status
// picker and the main window.
void Station::makeEncoderWindows()
{
    window(WindowId::frm_sys);
    window(WindowId::frm2);
    window(WindowId::frminfo).setHeightTwips(kAboutHeightTwips);
    window(WindowId::frm4);
    window(WindowId::frm1);
}

void Station::readSettings()
{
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
    // The level of line 31 holds from the start, not only from the first
    // keying: in mode 0 nothing keys.
    m_workshop->tmrvol_Timer();
    m_port->setName(QString::fromStdString(m_settings.TxPort));
    m_box->tmr4().setInterval(std::max(1, m_settings.tmr4IntervalMs));
}

void Station::prepareMainWindow()
{
    m_windows->systemChoiceView().setInstruction(
        QStringLiteral("Die Installation von Rufana abschließen! Passen Sie die "
                       "Fensterdarstellung Ihrem Rechnersystem an und bestätigen "
                       "dann mit OK."));
    m_main->buildMenu();
}

void Station::makeEvaluatorAndSoundWindows()
{
    const int hc = m_corrections.heightCorrection;
    window(WindowId::frm6).setHeightTwips(kEvaluatorHeightTwips + hc);
    window(WindowId::FRM7);
    window(WindowId::frmsound).setHeightTwips(kSoundHeightTwips + hc);
}

void Station::placeKeypadAndOpenPort()
{
    WindowFrame& keypad = window(WindowId::frm3);
    keypad.setHeightTwips(kKeypadHeightTwips + m_corrections.heightCorrection);
    keypad.moveTwips(m_settings.frm1.left + kKeypadOffsetTwips, m_settings.frm1.top);
    window(WindowId::frm5);
    m_port->open();
    m_box->watchPort();
}

// Encoder page of line 01, call types and tone parameters, about window.
void Station::initialiseEncoder()
{
    m_main->applyEncoderPage();
    m_fiveTone->initialise();
    m_fms->initialise();
    m_workshop->initialise();
    m_main->frminfo_angaben();
    window(WindowId::frm1).setCaption(kProgramTitle);
    window(WindowId::frmKT);
}

void Station::prepareEvaluator()
{
    // The decoder-service client lives in frmaw.
    window(WindowId::frmaw);
    m_evaluator->prepare();
    m_main->refreshModeLine();
    applyEvaluatorSwitches();
    // The decoder-service client connects only once it is known whether
    // the evaluation runs.
    m_service->prepare();
    // Sound and serial-port window from lines 05, 06 and 01.
    m_soundSettings->applyToWindow();
    showDayLogInList();
    // Siren-trigger supervision is set up when its station list exists.
    if (m_data.fauPresent) {
        m_fauFlag = true;
        window(WindowId::frm400);
        m_supervision->SetUpSupervision(m_data.fauStations);
    }
    m_main->refreshModeLine();
    window(WindowId::frmFilter);
    window(WindowId::frm6).setHeightTwips(m_settings.frm6.height);
    writeStartEntry();
    m_evaluator->placeWindows();
}

void Station::showMainWindow()
{
    m_main->showAcknowledgementState();
    m_main->refreshModeLine();
    // The first tab is selected; lbRX already holds today's log and the
    // start line, so it is not read again.
    m_evaluator->lblAnz_MouseDown(0);
    window(WindowId::frmBer);
    m_tx->tmrBerechne().start();
    form_anpassen();

    WindowFrame& main = window(WindowId::frm1);
    main.moveTwips(m_settings.frm1.left, m_settings.frm1.top);
    main.show();
    evaluatorWindowSwitch();
    m_tmr2.start();
}

void Station::ini_lesen()
{
    const LocalDateTime t = now();
    // Directories and sample data files first: the settings refer to them.
    const DataFilesCreation created = ensureDataFiles(m_paths);
    // A freshly written status list is given a moment before it is read back,
    // as the station always has.
    for (int i = 0; i < created.statusListsCreated; ++i)
        m_seams.clock.wait(kStatusListSettleMs);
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
        startupNotice(QStringLiteral("Die Einstellungen konnten nicht gelesen werden:\r") +
                      QString::fromStdString(load.error) +
                      QStringLiteral("\r\rEs gelten die Grundeinstellungen. Die Datei wird nicht "
                                     "überschrieben, Änderungen werden nicht gespeichert."));
    } else if (!load.repairs.empty()) {
        startupNotice(QString::fromStdString(describeRepairs(load.repairs)));
    }
}

void Station::startupNotice(const QString& text)
{
    // A station restarted after a power cut may have nobody at the desk: the
    // message holds nothing up, and the day log keeps what it said.
    const Prompter::Message message{text, QStringLiteral("Rufana Hinweis")};
    m_seams.prompter.inform(message.text, message.title);
    appendDayLog(dateTimeText() + QStringLiteral(" - ") + Prompter::asLogText(message));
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
    if (m_service->tmrA1().interval() > 0)
        m_settings.tmrA1IntervalMs = m_service->tmrA1().interval();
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
        const PollingPause release({&m_tx->tmr1()}, PollingPause::Restart::ThoseThatRan);
        const PollingPause box = m_box->polling().pausePolling(PollingPause::Restart::ThoseThatRan);
        m_seams.clock.wait(kIniWriteSettleMs);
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

void Station::form_anpassen()
{
    const int type = m_settings.systemType;
    if (type < 1 || type > static_cast<int>(std::size(kWindowSizeTypes)))
        return;
    const WindowSizeType& sizes = kWindowSizeTypes[type - 1];
    const int hc = m_corrections.heightCorrection;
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
    // The choice is made with the main windows out of the way, so the
    // operator answers it before working with windows of the wrong size.
    for (WindowId id : {WindowId::frm1, WindowId::frm6, WindowId::frmaw}) {
        if (m_windows->isLoaded(id))
            window(id).hide();
    }
    if (const int type = m_system.preselectedSystemType(); type != 0)
        m_windows->systemChoiceView().preselect(type);
    WindowFrame& choice = window(WindowId::frm_sys);
    choice.moveTwips(window(WindowId::frm1).leftTwips(), window(WindowId::frm1).topTwips());
    choice.show();
    choice.raise();
    m_startCounter = 0;
}

void Station::opt_sys_Click(int systemType)
{
    m_settings.systemType = systemType;
}

void Station::cmd_sys_Click()
{
    ini_schreiben();
    window(WindowId::frm_sys).hide();
    for (WindowId id : {WindowId::frm1, WindowId::frm6, WindowId::frmaw})
        window(id).show();
}

void Station::frm1_Close()
{
    m_shutdown->requestClose();
}

} // namespace rufana
