/*
 * Builds the running station in its constructor, in a fixed order where later parts take
 * references to earlier ones. The order runs from the port, siren store and link ports, through
 * the box link, transmitter, encoders, evaluator, supervision, shutdown and menu controllers, to
 * the alarm route. Windows are attached afterwards, and every view or frame is reached through a
 * lambda that reads m_windows only when called, so nothing here needs a window yet. Lambdas that
 * name controllers built later in the constructor work the same way. start() runs the start-up
 * sequence and then the alarm network, and tmr2 polls the request sources and the evaluator.
 */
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
#include "app/NetworkRequests.h"
#include "app/RemoteRequests.h"
#include "app/ServiceControl.h"
#include "app/Shutdown.h"
#include "app/SirenStore.h"
#include "app/SirenSupervision.h"
#include "app/SoundSettings.h"
#include "app/StartUp.h"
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

#include <QCoreApplication>
#include <QSysInfo>

namespace rufana {

// Product word, suffix and build date: exactly 26 characters, the width the
// about window and the start entry of the day log were laid out for.
const QString Station::kVersionText = QStringLiteral("Rufana-BOS-V0.1 12.12.2026");
const QString Station::kProgramTitle = QStringLiteral("Signalgeber (BOS)");

// The initialiser list follows the header's declaration order: m_paths, m_log and m_settingsLinks
// are already constructed when m_store takes references to them, and m_startUp is made last, from
// the finished store.
Station::Station(const QString& stationDir, Seams seams, SystemVersion system, QObject* parent)
    : QObject(parent), m_seams(seams), m_system(system),
      m_paths(std::filesystem::path(stationDir.toStdString())), m_log(m_paths, m_seams.clock),
      m_settingsLinks(std::make_unique<SettingsLinks>(*this)), m_store(SettingsStore::Deps{
                                                                   .paths = m_paths,
                                                                   .clock = m_seams.clock,
                                                                   .prompter = m_seams.prompter,
                                                                   .log = m_log,
                                                                   .running = *m_settingsLinks,
                                                               }),
      m_startUp(std::make_unique<StartUp>(*this))
{
    m_tmr2.setObjectName(QStringLiteral("tmr2"));
    // Only the interval is set here; this constructor does not start the timer.
    m_tmr2.setInterval(500);
    connect(&m_tmr2, &QTimer::timeout, this, &Station::tmr2_Timer);
    m_tmrinfo.setObjectName(QStringLiteral("tmrinfo"));
    // The port reads the store's settings, so it can only be made in the body, after m_store
    // exists.
    m_port = std::make_unique<StationPort>(m_store.settings(), m_seams.serial, m_platformIni,
                                           m_seams.prompter);
    m_sirens = std::make_unique<SirenStore>(m_paths);
    m_transmitterPorts = std::make_unique<TransmitterPorts>(*this);
    m_servicePoll = std::make_unique<ServicePoll>(*this);
    m_endOfRun = std::make_unique<EndOfRun>(*this);
    // The box link comes before the transmitter and the encoders because buildEncoder passes
    // m_box->polling() and *m_tx into the five-tone transmit path.
    buildBoxLink();
    m_tx = std::make_unique<Transmitter>(
        Transmitter::Deps{
            .settings = m_store.settings(),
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
    // The transmitter exists before the main window controller, so the fault signal checks m_main
    // for null instead of assuming it.
    connect(m_tx.get(), &Transmitter::faultChanged, this, [this] {
        if (m_main)
            m_main->refreshModeLine();
    });
    // Order matters here: the encoder needs m_tx and m_box, the alarm route needs the evaluator,
    // service and supervision, and the name-list editor and workshop register menu handlers on
    // m_main, so they follow buildMainWindowControls.
    buildEncoder();
    buildRemoteRequests();
    buildEvaluator();
    buildSupervision();
    buildShutdownAndHelp();
    buildMainWindowControls();
    buildNameListEditor();
    buildWorkshop();
    buildAlarmRoute();
    // Made last, then registered with the store below together with the encoders and the service
    // client, all of which exist by now.
    m_windowPlaces = std::make_unique<WindowPlaces>(*this);
    // What the settings writer takes from the running station.
    m_store.addRunTimeSettings(*m_fiveTone);
    m_store.addRunTimeSettings(*m_fms);
    m_store.addRunTimeSettings(*m_service);
    m_store.addRunTimeSettings(*m_windowPlaces);
}

// The requests from another program are turned into calls on the encoders, the evaluator and the
// shutdown. Each action is a lambda that reads its controller only when a request arrives.
void Station::buildRemoteRequests()
{
    RemoteRequests::Actions remote;
    remote.showInEvaluator = [this](const std::string& line) { handleRemoteBoxLine(line); };
    remote.end = [this] { endWithoutQuestion(); };
    // n is passed unchanged to both calls, so a remote tone call acts on the same key index as a
    // press on the window would.
    remote.toneCall = [this](int n) {
        // The press and its release: the tone call goes out and is released
        // like one from the key.
        m_fiveTone->cmdToneCall_MouseDown(n);
        m_fiveTone->cmdToneCall_MouseUp(n);
    };
    remote.fms = [this](const signal::RemoteRequest& r) { m_fms->remoteRequest(r); };
    // The steps keep the order of an operator's own input: code first, then the option (with
    // option 1 clicked first when plainFirst is set), then the transmit label pressed and
    // released.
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
    // Lets the request reader ask whether the transmitter is busy before it acts on a request.
    remote.transmitterBusy = [this] { return m_tx->isBusy(); };
    // The network's requests run the same actions; they are made once the
    // network's client exists (start()).
    m_remoteActions = remote;
    // The copy into m_remoteActions must come before this move; swapping the two lines would leave
    // m_remoteActions holding moved-from functions.
    m_remote = std::make_unique<RemoteRequests>(m_paths, m_seams.prompter, std::move(remote));
}

void Station::buildShutdownAndHelp()
{
    // isLoaded checks m_windows for null first, so the shutdown can ask about a window even before
    // the windows are attached.
    m_shutdown = std::make_unique<Shutdown>(
        Shutdown::Deps{
            .settings = m_store.settings(),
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
    // The help gets the platform ini and a launcher besides its view, so it can open help content
    // outside the program.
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
    // Built once and shared, so the main window controller and the sound settings see the same
    // window lookups.
    auto isLoaded = [this](WindowId id) { return m_windows && m_windows->isLoaded(id); };
    auto soundSettingsView = ViewRef<SoundSettingsView>(
        [this]() -> SoundSettingsView& { return m_windows->soundSettingsView(); });

    // One links object serves as both the state and the actions of the main window, and below as
    // the port and station of the sound settings.
    m_mainWindowLinks = std::make_unique<MainWindowLinks>(*this);
    m_main = std::make_unique<MainWindowControl>(
        MainWindowControl::Deps{
            .settings = m_store.settings(),
            .lines = m_store.lines(),
            .data = m_store.data(),
            .paths = m_paths,
            .prompter = m_seams.prompter,
            .launcher = m_seams.launcher,
            .state = *m_mainWindowLinks,
            .actions = *m_mainWindowLinks,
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
    // These handlers read m_service, m_supervision and m_help when the menu item is used; all
    // three are already built by this point in the constructor.
    m_main->setFeatureHandler(menu::kServiceClient, [this] { m_service->showWindow(); });
    m_main->setFeatureHandler(menu::kSirenSupervision, [this] { m_supervision->open(); });
    // The menu belongs to the main window, so its help is the main window's.
    m_main->setFeatureHandler(menu::kHelp, [this] { m_help->showForWindow(WindowId::frm1); });

    // The sound settings work on the main window's links, so they are built after
    // m_mainWindowLinks.
    m_soundSettings = std::make_unique<SoundSettings>(
        SoundSettings::Deps{
            .settings = m_store.settings(),
            .platformIni = m_platformIni,
            .paths = m_paths,
            .corrections = m_store.corrections(),
            .prompter = m_seams.prompter,
            .launcher = m_seams.launcher,
            .sound = m_seams.sound,
            .port = *m_mainWindowLinks,
            .station = *m_mainWindowLinks,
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
    // The editor reaches the encoder and the station only through this links object.
    m_editorLinks = std::make_unique<EditorLinks>(*this);
    m_editor = std::make_unique<NameListEditor>(
        NameListEditor::Deps{
            .paths = m_paths,
            .corrections = m_store.corrections(),
            .prompter = m_seams.prompter,
            .chooser = m_seams.fileChooser,
            .encoder = *m_editorLinks,
            .station = *m_editorLinks,
        },
        NameListEditor::Views{
            .view =
                ViewRef<EditorView>([this]() -> EditorView& { return m_windows->editorView(); }),
            .frame = frameRef(WindowId::frmeditor),
            .frm1 = frameRef(WindowId::frm1),
        });
    // The handler is registered on m_main, which is why this build step runs after
    // buildMainWindowControls.
    m_main->setFeatureHandler(menu::kAdjustFiles, [this] { m_editor->cd1_OnHelp(); });
}

// The five-tone encoder and the FMS control are built together and call each other through
// lambdas; fmsPressAndRelease reads m_fms, which is only set a few lines below.
void Station::buildEncoder()
{
    // One reference to the transmit keys serves both encoders, so both drive the same keys view.
    const ViewRef<TransmitKeysView> transmitKeys(
        [this]() -> TransmitKeysView& { return m_windows->transmitKeysView(); });
    // transmitVia is given the transmitter, the siren store and the box's polling, so all three
    // must exist before this call.
    m_fiveTone = std::make_unique<FiveToneEncoder>(
        FiveToneEncoder::Deps{
            .settings = m_store.settings(),
            .paths = m_paths,
            .transmit = FiveToneEncoder::transmitVia(*m_tx, *m_sirens, m_box->polling()),
            .fmsPressAndRelease = [this] { m_fms->pressAndRelease(); },
        },
        FiveToneEncoder::Views{
            .view = ViewRef<FiveToneView>(
                [this]() -> FiveToneView& { return m_windows->fiveToneView(); }),
            .keys = transmitKeys,
            .toneParameters = ViewRef<ToneParameterView>(
                [this]() -> ToneParameterView& { return m_windows->toneParameterView(); }),
            .mainWindow = frameRef(WindowId::frm1),
            .toneParameterWindow = frameRef(WindowId::frm2),
        });
    // FmsControl shares m_synth with the workshop's modulation test, and its transmit path goes
    // through the transmitter and the station port.
    m_fms = std::make_unique<FmsControl>(
        FmsControl::Deps{
            .settings = m_store.settings(),
            .data = m_store.data(),
            .prompter = m_seams.prompter,
            .clock = m_seams.clock,
            .synth = m_synth,
            .transmit = FmsControl::transmitVia(*m_tx, *m_port),
            .awaitBoxConfirmation = [this] { m_box->awaitShortTextConfirmation(); },
        },
        FmsControl::Views{
            .view = ViewRef<FmsView>([this]() -> FmsView& { return m_windows->fmsView(); }),
            .keys = transmitKeys,
            .keypad =
                ViewRef<KeypadView>([this]() -> KeypadView& { return m_windows->keypadView(); }),
            .picker = ViewRef<StatusPickerView>(
                [this]() -> StatusPickerView& { return m_windows->statusPickerView(); }),
            .shortText = ViewRef<ShortTextView>(
                [this]() -> ShortTextView& { return m_windows->shortTextView(); }),
            .mainWindow = frameRef(WindowId::frm1),
            .toneParameterWindow = frameRef(WindowId::frm2),
            .keypadWindow = frameRef(WindowId::frm3),
            .pickerWindow = frameRef(WindowId::frm4),
            .shortTextWindow = frameRef(WindowId::frmKT),
        });
}

void Station::buildWorkshop()
{
    // The modulation test uses the same synthesis state and transmitter as the FMS encoder.
    m_workshop = std::make_unique<ModulationTest>(ModulationTest::Deps{
        .settings = m_store.settings(),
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
    // Three menu items start the accessories; like the other handlers, they only call into
    // m_accessories when chosen.
    m_main->setFeatureHandler(menu::kDtmf, [this] { m_accessories->startDtmf(); });
    m_main->setFeatureHandler(menu::kRadioClock, [this] { m_accessories->startRadioClock(); });
    m_main->setFeatureHandler(menu::kDateTime, [this] { m_accessories->openDateTime(); });
}

void Station::buildBoxLink()
{
    // The box's callbacks name m_evaluator and m_supervision, which are built later; they read
    // those members only when a line or squelch change arrives, not here.
    m_box = std::make_unique<BoxLink>(BoxLink::Deps{
        .settings = m_store.settings(),
        .port = *m_port,
        .lineReceived =
            [this](const evaluation::BoxLine& line) { m_evaluator->handleBoxLine(line); },
        .squelchChanged = [this](int receiver,
                                 bool open) { m_supervision->setSquelch(receiver, open); },
        .showRsp =
            [this](const std::array<bool, 4>& lit) {
                // RSP indicators are only drawn when the evaluator window frm6 is already loaded;
                // otherwise the state is dropped rather than making the window.
                if (m_windows && m_windows->isLoaded(WindowId::frm6))
                    m_windows->evaluatorView().showRspIndicators(lit);
            },
        .shortTextUnconfirmed =
            [this] {
                // The text is converted with toCp1252 first, because outputStationLine takes the
                // same byte form as lines from the box.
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
    // Shared with the filter so a changed filter can save ini.dat through the store.
    auto save = [this] { m_store.write(); };
    auto repaint = [this] { repaintNow(); };

    m_evaluatorLinks = std::make_unique<EvaluatorLinks>(*this);
    // The evaluator is given the supervision check as a lambda that tests m_supervision for null,
    // because buildSupervision runs after this function.
    m_evaluator = std::make_unique<Evaluator>(
        Evaluator::Deps{
            .settings = m_store.settings(),
            .paths = m_paths,
            .data = m_store.data(),
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .sound = m_seams.sound,
            .answering = *m_evaluatorLinks,
            .station = *m_evaluatorLinks,
        },
        Evaluator::Views{
            .lbRX = m_lbRX,
            .view = evaluatorView,
            .frame = frameRef(WindowId::frm6),
            .viewer =
                LogViewer::Deps{
                    .settings = m_store.settings(),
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
                    .settings = m_store.settings(),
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

    // The service client needs the box's polling and takes the evaluator as its message output;
    // its socket comes from the seam factory, called once here.
    m_service = std::make_unique<ServiceControl>(
        ServiceControl::Deps{
            .settings = m_store.settings(),
            .paths = m_paths,
            .clock = m_seams.clock,
            .prompter = m_seams.prompter,
            .boxPoll = m_box->polling(),
            .messages = *m_evaluator,
            .station = *m_evaluatorLinks,
        },
        ServiceControl::Views{
            .view = serviceView,
            .frame = frameRef(WindowId::frmaw),
            .mainFrame = frameRef(WindowId::frm1),
        },
        m_seams.makeServiceSocket());
}

void Station::buildSupervision()
{
    m_supervisionLinks = std::make_unique<SupervisionLinks>(*this);
    // The supervision reaches the box and the station only through m_supervisionLinks, made just
    // before it.
    m_supervision = std::make_unique<SirenSupervision>(SirenSupervision::Deps{
        .settings = m_store.settings(),
        .paths = m_paths,
        .clock = m_seams.clock,
        .prompter = m_seams.prompter,
        .box = *m_supervisionLinks,
        .station = *m_supervisionLinks,
        .view = ViewRef<SupervisionView>(
            [this]() -> SupervisionView& { return m_windows->supervisionView(); }),
        .frame = frameRef(WindowId::frm400),
    });
}

void Station::buildAlarmRoute()
{
    // The alarm path: a received alarm goes through these sinks, in this
    // order and one way. The answer comes last, so it goes out after the
    // line is shown and logged.
    m_mainWindowFront = std::make_unique<MainWindowFrontSink>(MainWindowFrontSink::Deps{
        // "Nein" at the end question minimises frm1 when there is no
        // notification area; hidden into the tray it stays there.
        .minimisedByProgram =
            [this] {
                // True only when a shutdown exists, it is in its Background phase and frm1 is
                // visible.
                return m_shutdown && m_shutdown->phase() == Shutdown::Phase::Background &&
                       window(WindowId::frm1).isVisible();
            },
        .bringToFront = [this] { m_shutdown->showMainWindow(); },
    });
    // The route belongs to the evaluator; the sinks are added in call order, and that order is the
    // order a received alarm passes through them.
    evaluation::AlarmRoute& route = m_evaluator->route();
    route.add("lists and edRX", *m_evaluator);
    route.add("session list", *m_service);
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
        .data = m_store.data(),
        .hear =
            [this](const std::string& line, std::string_view receiver, std::string_view id) {
                // The network hands a heard line, its receiver and its id to the evaluator, and
                // passes on what the evaluator returns.
                return m_evaluator->handleHeardLine(line, receiver, id);
            },
        .dayLogs = m_evaluator->dayLogs(),
        .showState =
            [this](int rgb, const QString& tooltip) {
                // Like the RSP indicators, the network state is only shown when frm6 is loaded.
                if (m_windows && m_windows->isLoaded(WindowId::frm6))
                    m_windows->evaluatorView().showNetworkState(rgb, tooltip);
            },
    });
    // The network is both the filter in front of the route and its final sink, added after the
    // automatic answer.
    m_evaluator->setHearingFilter(m_network.get());
    route.add("network", *m_network);
}

// m_windows is declared before the controllers, so by default it would be destroyed after them;
// the explicit reset removes the windows while the models they show still exist.
Station::~Station()
{
    // Windows first: they show the station's models.
    m_windows.reset();
}

// Replacing the pointer deletes any windows attached before.
void Station::attachWindows(std::unique_ptr<Windows> windows)
{
    m_windows = std::move(windows);
}

// id is captured by value and m_windows is read on each use, so a ref may be made at construction
// but only used once windows are attached.
ViewRef<WindowFrame> Station::frameRef(WindowId id)
{
    return ViewRef<WindowFrame>([this, id]() -> WindowFrame& { return m_windows->frame(id); });
}

// Pending events, painting among them, are handled, while user input stays queued, so no click or
// key runs a handler during the wait.
void Station::repaintNow()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Station::handleRemoteBoxLine(const std::string& line)
{
    // Shown as if the box had sent it: a short text as the box confirms
    // one, anything else as a line from the box's first receiver. A request
    // that is no received-line form is still shown, as it came, so that the
    // operator sees what another program asked for.
    constexpr std::size_t kShortTextLineMin = 18;
    // Example: a line of 20 characters is shown as a remote short text; one of 10 characters goes
    // to the box-line parser below.
    if (line.size() >= kShortTextLineMin) {
        m_evaluator->showRemoteShortText(line);
        return;
    }
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine(line, 4800);
    // Squelch lines and lines that do not parse are both shown raw, so a squelch request never
    // changes the squelch state.
    if (parsed.line && parsed.line->kind != evaluation::BoxLineKind::Squelch)
        m_evaluator->handleBoxLine(*parsed.line);
    else
        m_evaluator->outputStationLine(line);
}

void Station::endWithoutQuestion()
{
    m_shutdown->endWithoutQuestion();
}

// Each tick, which is every 500 ms once the timer runs, reads the request file first, then the
// network requests if they exist, and then gives the evaluator its periodic turn.
void Station::tmr2_Timer()
{
    m_remote->checkRemoteRequest();
    if (m_networkRequests)
        m_networkRequests->checkRemoteRequest();
    m_evaluator->tmr2_Timer();
}

void Station::showToneParameters()
{
    // show() then raise(), so a window already open but covered comes to the front as well.
    window(WindowId::frm2).show();
    window(WindowId::frm2).raise();
}

QString Station::pathOf(const std::string& programPath) const
{
    // The program-style path is resolved against the station directory and converted to a QString.
    return QString::fromStdString(m_paths.resolve(programPath).string());
}

void Station::start()
{
    // Start-up runs first; the network starts afterwards with the platform ini, the resolved
    // platform-ini path and this machine's host name.
    m_startUp->run();
    m_network->start(m_platformIni, m_paths.resolve(PlatformIni::kProgramPath).string(),
                     QSysInfo::machineHostName().toStdString(), m_seams.makeMqttClient);
    // client() is null when no network client was made; then m_networkRequests stays empty and
    // tmr2_Timer skips it.
    if (MqttClient* client = m_network->client()) {
        const network::StationNetworkSettings& net = m_network->settings();
        // The duplicate window is set in seconds and given in milliseconds: 5 becomes 5000. Each
        // request entry goes to the station's log behind the current date and time and " - ".
        m_networkRequests = std::make_unique<NetworkRequests>(
            *client,
            NetworkRequests::Settings{.station = net.station,
                                      .enabled = net.requests,
                                      .duplicateWindowMs = net.duplicateWindowS * 1000},
            m_remoteActions, m_seams.clock,
            [this](const QString& entry) { m_log.append(m_log.dateTimeText() + " - " + entry); });
    }
}

void Station::evaluatorWindowSwitch()
{
    // The flag set by setEvaluatorWindowFlag is passed in at the time of the call.
    m_evaluator->windowSwitch(m_evaluatorWindowFlag);
}

void Station::applyNameRecord(const NameRecord& record)
{
    // The qualified name calls the free function; unqualified, lookup would find this member
    // function. The codes are written into the settings before the five-tone encoder and the FMS
    // control get them.
    const NameSelection codes = rufana::applyNameRecord(record.text);
    m_store.settings().fmsStartCode = codes.fmsStartCode;
    m_store.settings().fiveToneStartCode = codes.fiveToneCode;
    m_fiveTone->applyNameSelection(codes.edtext, codes.fiveToneCode);
    m_fms->applyStartCode(codes.fmsStartCode);
}

void Station::frm1_Close()
{
    // The close only asks the shutdown to handle it; whether the program ends is decided there.
    m_shutdown->requestClose();
}

} // namespace rufana
