/*
 * Implements the nested link classes through which each station controller reaches the others. The
 * transmitter, the shutdown, the evaluator, the main window, the name-list editor, the siren
 * supervision and the settings store each get one of these. Every method reaches the other
 * controllers through the owning Station's members, looked up on each call, so the Station must
 * outlive these objects. Most members are dereferenced without a null check, so the controllers
 * must exist before the first call. A few methods add their own logic: the busy test also counts a
 * running end, a reload keeps the shown name and call type, applying saved settings pushes the
 * file's values into the running controllers, and the write pause restarts only what ran.
 */
#include "app/StationLinks.h"

#include "app/Accessories.h"
#include "app/BoxLink.h"
#include "app/FiveToneEncoder.h"
#include "app/FmsControl.h"
#include "app/MainWindowControl.h"
#include "app/ModulationTest.h"
#include "app/ServiceControl.h"
#include "app/Shutdown.h"
#include "app/SoundSettings.h"
#include "app/StartUp.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "evaluation/AlarmLog.h"

namespace rufana {

// ---- the transmitter's ports ----------------------------------------------

signal::SynthesisState& Station::TransmitterPorts::synthesis()
{
    // Returns the station's own synthesis state by non-const reference, so the transmitter works
    // on the same state the station holds.
    return m_station.m_synth;
}

const signal::ToneParameters& Station::TransmitterPorts::toneParameters()
{
    return m_station.m_fiveTone->parameters();
}

void Station::TransmitterPorts::showSirenBusy(bool busy)
{
    m_station.m_fiveTone->showSirenBusy(busy);
}

void Station::TransmitterPorts::applyOutputLevel()
{
    // Calls the workshop's volume-timer handler once, outside its timer, so the level is applied
    // at this moment.
    m_station.m_workshop->tmrvol_Timer();
}

signal::FmsTail Station::TransmitterPorts::fmsTail() const
{
    return m_station.m_system.fmsTail();
}

PollingPause Station::TransmitterPorts::pauseBox()
{
    // Calls pausePolling with its default restart mode, unlike pauseForWrite, which asks for
    // ThoseThatRan.
    return m_station.m_box->polling().pausePolling();
}

PollingPause Station::TransmitterPorts::pauseService()
{
    return m_station.m_service->polling().pausePolling();
}

// ---- the decoder-service poll ---------------------------------------------

PollingPause Station::ServicePoll::pausePolling(PollingPause::Restart restart)
{
    // The service controller is looked up on every call rather than kept, so this Poller can be
    // handed out before that controller exists, as long as it exists by the first call.
    return m_station.m_service->polling().pausePolling(restart);
}

void Station::ServicePoll::startPolling()
{
    m_station.m_service->polling().startPolling();
}

void Station::ServicePoll::stopPolling()
{
    m_station.m_service->polling().stopPolling();
}

bool Station::ServicePoll::isPolling() const
{
    return m_station.m_service->polling().isPolling();
}

// ---- the end of the run ---------------------------------------------------

void Station::EndOfRun::releaseTransmitter()
{
    m_station.m_tx->releaseForEnd();
}

void Station::EndOfRun::endServiceSession()
{
    // Goes through the disconnect button's click handler, so the session ends the same way as when
    // the operator presses it.
    m_station.m_service->cmddisconnect_Click();
}

void Station::EndOfRun::quiesce()
{
    // Quiets the transmitter, the box and the service controller in that order, then stops the
    // five-tone repetition timer; unlike stopRepetition, this leaves the repeat boxes as they are.
    m_station.m_tx->quiesce();
    m_station.m_box->quiesce();
    m_station.m_service->quiesce();
    m_station.m_fiveTone->tmrRep().stop();
}

void Station::EndOfRun::stopRepetition()
{
    m_station.m_fiveTone->resetRepeatBoxes();
    m_station.m_fiveTone->tmrRep().stop();
}

void Station::EndOfRun::setPeriodicDutiesRunning(bool on)
{
    // Periodic duties here means m_tmr2 itself, started or stopped directly.
    if (on)
        m_station.m_tmr2.start();
    else
        m_station.m_tmr2.stop();
}

bool Station::EndOfRun::boxPortChosen() const
{
    return m_station.m_port->chosen();
}

void Station::EndOfRun::startBoxPolling()
{
    m_station.m_box->polling().startPolling();
}

bool Station::EndOfRun::writeSettings()
{
    // Passes on whether the write worked; the evaluator's and main window's writes drop this
    // result.
    return m_station.m_store.write();
}

void Station::EndOfRun::appendDayLog(const QString& line)
{
    m_station.m_log.append(line);
}

QString Station::EndOfRun::dateTimeText() const
{
    return m_station.m_log.dateTimeText();
}

void Station::EndOfRun::quit()
{
    // Only emits quitRequested; whatever is connected to that signal does the quitting.
    emit m_station.quitRequested();
}

// ---- the evaluator's ports -----------------------------------------------

bool Station::EvaluatorLinks::towardsVehicle() const
{
    return m_station.m_fms->towardsVehicle();
}

void Station::EvaluatorLinks::sendFmsAnswer(const std::string& line)
{
    m_station.m_fms->SendFmsAnswer(line);
}

bool Station::EvaluatorLinks::sendBoxCommand(const std::string& command)
{
    // Each command gets a carriage return appended, so "X1" goes to the box as "X1\r"; the result
    // is whatever writeToBox reports.
    return m_station.m_tx->writeToBox(command + '\r');
}

// m_shutdown is checked for null, so before the shutdown controller exists only the transmitter's
// own busy flag counts.
bool Station::EvaluatorLinks::transmitterBusy() const
{
    // Once the end is under way nothing more is sent: an answer still
    // waiting then waits for good.
    return m_station.m_tx->isBusy() || (m_station.m_shutdown && m_station.m_shutdown->ending());
}

bool Station::EvaluatorLinks::evaluationActive() const
{
    return m_station.m_evaluationActive;
}

bool Station::EvaluatorLinks::wakeTonesOn() const
{
    // Reads as off while the main window controller does not exist yet.
    return m_station.m_main && m_station.m_main->wakeTonesOn();
}

void Station::EvaluatorLinks::shortTextConfirmed()
{
    m_station.m_box->shortTextConfirmed();
}

Poller& Station::EvaluatorLinks::boxPolling()
{
    return m_station.m_box->polling();
}

void Station::EvaluatorLinks::showRaw(const QString& line)
{
    m_station.m_windows->serviceWindowView().showRaw(line);
}

void Station::EvaluatorLinks::saveSettings()
{
    m_station.m_store.write();
}

void Station::EvaluatorLinks::repaint()
{
    Station::repaintNow();
}

void Station::EvaluatorLinks::showIndicator(int rgb)
{
    // The sound/COM window shows the same indicator as frm6.
    m_station.m_main->setIndicator(ModeIndicator::SoundCard, rgb);
}

QString Station::EvaluatorLinks::alarmText() const
{
    return m_station.m_evaluator->alarmText();
}

void Station::EvaluatorLinks::endProgram()
{
    m_station.endWithoutQuestion();
}

// ---- the main window's ports ---------------------------------------------

bool Station::MainWindowLinks::evaluationActive() const
{
    return m_station.m_evaluationActive;
}

int Station::MainWindowLinks::baudRate() const
{
    return m_station.m_port->baudRate();
}

QString Station::MainWindowLinks::txPort() const
{
    return m_station.m_port->name();
}

QString Station::MainWindowLinks::txFault() const
{
    return m_station.m_tx->fault();
}

bool Station::MainWindowLinks::towardsVehicle() const
{
    return m_station.m_fms->towardsVehicle();
}

bool Station::MainWindowLinks::sirenCallSelected() const
{
    // Only the three call types P, S and Z count as a siren call: type 'S' gives true, and any
    // other letter, such as 'F', gives false.
    const char type = m_station.m_fiveTone->CallType();
    return type == 'P' || type == 'S' || type == 'Z';
}

bool Station::MainWindowLinks::dtmfProgramPresent() const
{
    return m_station.m_accessories->dtmfProgramPresent();
}

MainWindowControl::AboutTexts Station::MainWindowLinks::aboutTexts() const
{
    // The station directory is converted to a QString here, so the about window shows the same
    // path the station uses.
    return {Station::kVersionText, m_station.m_system.text(),
            QString::fromStdString(m_station.m_paths.stationDir().string())};
}

void Station::MainWindowLinks::writeSettings()
{
    m_station.m_store.write();
}

// Unlike transmitterBusy, this dereferences m_shutdown without a check, so it may only be called
// once the shutdown controller exists.
void Station::MainWindowLinks::stopInfoTimer()
{
    // The end phase's ticks run on: only an about window opened from the
    // menu stops them.
    if (!m_station.m_shutdown->ending())
        m_station.m_tmrinfo.stop();
}

void Station::MainWindowLinks::shutdown()
{
    // Takes the same route as closing the main window, through its close handler.
    m_station.frm1_Close();
}

void Station::MainWindowLinks::endAtOnce()
{
    // The transmitter is released before the controllers are quieted, and quitRequested is emitted
    // last. Unlike shutdown, no close handler runs, so no settings are written and no day-log line
    // is added on this path.
    m_station.m_tx->releaseForEnd();
    m_station.m_endOfRun->quiesce();
    emit m_station.quitRequested();
}

void Station::MainWindowLinks::applyNameRecord(const NameRecord& record)
{
    m_station.applyNameRecord(record);
}

void Station::MainWindowLinks::showToneParameters()
{
    m_station.showToneParameters();
}

void Station::MainWindowLinks::openSoundSettings()
{
    m_station.m_soundSettings->frmsound_Open();
}

void Station::MainWindowLinks::showEvaluatorWindow()
{
    // The flag is already true when evaluatorWindowSwitch runs.
    m_station.m_evaluatorWindowFlag = true;
    m_station.evaluatorWindowSwitch();
}

Poller& Station::MainWindowLinks::boxPolling()
{
    return m_station.m_box->polling();
}

Poller& Station::MainWindowLinks::servicePolling()
{
    // Hands out the ServicePoll object, which finds the service controller's poller on each call,
    // whereas boxPolling returns the box's poller itself.
    return *m_station.m_servicePoll;
}

QString Station::MainWindowLinks::port() const
{
    return m_station.m_port->name();
}

void Station::MainWindowLinks::setPort(const QString& port)
{
    m_station.m_port->setName(port);
}

void Station::MainWindowLinks::open()
{
    m_station.m_port->open();
}

bool Station::MainWindowLinks::isOpen() const
{
    return m_station.m_port->isOpen();
}

void Station::MainWindowLinks::refreshModeLine()
{
    m_station.m_main->refreshModeLine();
}

void Station::MainWindowLinks::setEvaluationActive(bool on)
{
    // Only records the flag read by evaluationActive here and in EvaluatorLinks; the service
    // controller hears of a switch only through evaluationSwitched.
    m_station.m_evaluationActive = on;
}

void Station::MainWindowLinks::evaluationSwitched(bool on)
{
    m_station.m_service->evaluationSwitched(on);
}

Poller& Station::MainWindowLinks::periodicDuties()
{
    return m_station.m_periodicDuties;
}

// ---- the name-list editor's ports ------------------------------------------

EncoderCodes Station::EditorLinks::codes() const
{
    // Takes the five-tone code from the encoder's fields and the FMS start code; showCodes puts
    // such a pair back into both.
    return EncoderCodes{m_station.m_fiveTone->codeFromFields(), m_station.m_fms->startCode()};
}

void Station::EditorLinks::showCodes(const EncoderCodes& codes)
{
    m_station.m_fiveTone->setFiveToneCode(codes.fiveTone);
    m_station.m_fms->applyStartCode(codes.fms);
}

void Station::EditorLinks::refreshToneDisplay()
{
    m_station.m_fiveTone->refreshToneDisplay();
}

PollingPause Station::EditorLinks::holdRepetition()
{
    // Wraps the repetition timer in a pause with ThoseThatRan, the same mode pauseForWrite uses
    // for tmr1.
    return PollingPause({&m_station.m_fiveTone->tmrRep()}, PollingPause::Restart::ThoseThatRan);
}

void Station::EditorLinks::playPing()
{
    m_station.m_seams.sound.play(m_station.pathOf(std::string(evaluation::kPingPath)));
}

void Station::EditorLinks::reloadDataFiles()
{
    // The name field and the chosen call type are what the main window
    // shows: reading the file must not put the last written ones back
    // behind them.
    SettingsStore& store = m_station.m_store;
    // Both fields are copied by value before read replaces the settings. For example, if the
    // screen shows name "A" and the file holds "B", edtext is "A" again after the reload.
    const std::string edtext = store.settings().edtext;
    const std::string callType = store.settings().preselection[6];
    store.read();
    store.settings().edtext = edtext;
    store.settings().preselection[6] = callType;
    // The menu is built after the two fields are restored, so it reflects the re-read file
    // together with the kept name and call type.
    m_station.m_main->buildMenu();
}

void Station::EditorLinks::applySavedSettings()
{
    Station& st = m_station;
    st.m_store.read();
    const Settings& s = st.m_store.settings();
    // The writer takes the codes, the tone set, the receive interval and the
    // window frames from the running station, not from the settings: they
    // must show what the file says, or the next write would undo the edits.
    st.m_fiveTone->initialise();
    st.m_fms->applyStartCode(s.fmsStartCode);
    // std::max keeps both intervals at one millisecond or more, so a stored 0 or -5 becomes 1.
    st.m_service->tmrA1().setInterval(std::max(1, s.tmrA1IntervalMs));
    st.m_box->tmr4().setInterval(std::max(1, s.tmr4IntervalMs));
    // Windows that are not loaded are skipped. The height is set only for frm6 and FRM7, while
    // frm1 is only moved, mirroring what WindowPlaces::contribute reads back.
    const auto place = [&st](WindowId id, const WindowPlacement& placement, bool height) {
        if (!st.m_windows->isLoaded(id))
            return;
        st.window(id).moveTwips(placement.left, placement.top);
        if (height)
            st.window(id).setHeightTwips(placement.height);
    };
    place(WindowId::frm1, s.frm1, false);
    place(WindowId::frm6, s.frm6, true);
    place(WindowId::FRM7, s.FRM7, true);
    // The sample rate goes straight into the station's synthesis state, which the transmitter
    // reaches through synthesis().
    st.m_synth.SampleRate = s.sampleRateHz;
    // The level of line 31 on the slider and at the sound card.
    st.m_workshop->initialise();
    // Runs the volume-timer handler right after initialise, so the new level reaches the sound
    // card without waiting for a tick.
    st.m_workshop->tmrvol_Timer();
    st.m_main->showAcknowledgementState();
    st.m_main->refreshModeLine();
}

void Station::EditorLinks::rereadSettings()
{
    // Only reads the file: unlike applySavedSettings, nothing is pushed into the running
    // controllers.
    m_station.m_store.read();
}

// ---- the supervision's ports ----------------------------------------------

bool Station::SupervisionLinks::portChosen() const
{
    return m_station.m_port->chosen();
}

bool Station::SupervisionLinks::sendCommand(const std::string& command)
{
    // With no port chosen this returns false without writing, whereas
    // EvaluatorLinks::sendBoxCommand writes without this check.
    if (!m_station.m_port->chosen())
        return false;
    return m_station.m_tx->writeToBox(command + '\r');
}

Poller& Station::SupervisionLinks::polling()
{
    return m_station.m_box->polling();
}

void Station::SupervisionLinks::sendFmsQuery(const std::string& identifier, char status)
{
    m_station.m_fms->sendQuery(identifier, status);
}

void Station::SupervisionLinks::openAlarmLog(evaluation::ViewerRestriction restriction)
{
    // The restriction is set before open, so the viewer opens already restricted.
    m_station.m_evaluator->viewer().setRestriction(restriction);
    m_station.m_evaluator->viewer().open();
}

void Station::SupervisionLinks::endProgram()
{
    m_station.endWithoutQuestion();
}

// ---- reading and writing the settings -------------------------------------

void Station::SettingsLinks::firstStart()
{
    m_station.m_startUp->firstStart();
}

bool Station::SettingsLinks::runTimeValuesShown() const
{
    // False while the window set does not exist yet or frm1 is not loaded.
    return m_station.m_windows && m_station.m_windows->isLoaded(WindowId::frm1);
}

void Station::SettingsLinks::showModeLine()
{
    m_station.m_main->refreshModeLine();
}

std::vector<PollingPause> Station::SettingsLinks::pauseForWrite()
{
    std::vector<PollingPause> paused;
    // Pauses the transmitter's tmr1 first and then the box poll, both with ThoseThatRan; the
    // returned pauses go to the caller.
    paused.push_back(PollingPause({&m_station.m_tx->tmr1()}, PollingPause::Restart::ThoseThatRan));
    paused.push_back(m_station.m_box->polling().pausePolling(PollingPause::Restart::ThoseThatRan));
    return paused;
}

void Station::WindowPlaces::contribute(Settings& settings) const
{
    // For a window that is not loaded, its placement in the settings stays as it was. Positions
    // are taken in twips, and heights only for frm6 and FRM7, matching the place lambda in
    // applySavedSettings.
    const auto take = [this](WindowId id, WindowPlacement& placement, bool height) {
        if (!m_station.m_windows->isLoaded(id))
            return;
        const WindowFrame& frame = m_station.m_windows->frame(id);
        placement.left = frame.leftTwips();
        placement.top = frame.topTwips();
        if (height)
            placement.height = frame.heightTwips();
    };
    take(WindowId::frm1, settings.frm1, false);
    take(WindowId::frm6, settings.frm6, true);
    take(WindowId::FRM7, settings.FRM7, true);
}

} // namespace rufana
