#include "app/StationLinks.h"

#include "app/BoxLink.h"
#include "app/FiveToneEncoder.h"
#include "app/MainWindowControl.h"
#include "app/ModulationTest.h"
#include "app/ServiceControl.h"
#include "app/StartUp.h"
#include "app/StationPort.h"

namespace rufana {

// ---- the transmitter's ports ----------------------------------------------

signal::SynthesisState& Station::TransmitterPorts::synthesis()
{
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
    m_station.m_workshop->tmrvol_Timer();
}

signal::FmsTail Station::TransmitterPorts::fmsTail() const
{
    return m_station.m_system.fmsTail();
}

PollingPause Station::TransmitterPorts::pauseBox()
{
    return m_station.m_box->polling().pausePolling();
}

PollingPause Station::TransmitterPorts::pauseService()
{
    return m_station.m_service->polling().pausePolling();
}

// ---- the decoder-service poll ---------------------------------------------

PollingPause Station::ServicePoll::pausePolling(PollingPause::Restart restart)
{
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
    m_station.m_service->cmddisconnect_Click();
}

void Station::EndOfRun::quiesce()
{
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
    emit m_station.quitRequested();
}

// ---- reading and writing the settings -------------------------------------

void Station::SettingsLinks::firstStart()
{
    m_station.m_startUp->firstStart();
}

bool Station::SettingsLinks::runTimeValuesShown() const
{
    return m_station.m_windows && m_station.m_windows->isLoaded(WindowId::frm1);
}

void Station::SettingsLinks::showModeLine()
{
    m_station.m_main->refreshModeLine();
}

std::vector<PollingPause> Station::SettingsLinks::pauseForWrite()
{
    std::vector<PollingPause> paused;
    paused.push_back(PollingPause({&m_station.m_tx->tmr1()}, PollingPause::Restart::ThoseThatRan));
    paused.push_back(m_station.m_box->polling().pausePolling(PollingPause::Restart::ThoseThatRan));
    return paused;
}

void Station::WindowPlaces::contribute(Settings& settings) const
{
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
