#pragma once

#include "app/Shutdown.h"
#include "app/Station.h"
#include "app/TransmitGuard.h"
#include "app/Transmitter.h"

namespace rufana {

// The ports through which the transmitter reaches the encoder side and the
// polls it pauses. Each request is one small function on the station's
// controllers, so a hand-over changes in one place.
class Station::TransmitterPorts final : public Transmitter::EncoderLink, public Transmitter::Polls
{
public:
    explicit TransmitterPorts(Station& station) : m_station(station) {}

    signal::SynthesisState& synthesis() override;
    const signal::ToneParameters& toneParameters() override;
    void showSirenBusy(bool busy) override;
    void applyOutputLevel() override;
    signal::FmsTail fmsTail() const override;

    PollingPause pauseBox() override;
    PollingPause pauseService() override;

private:
    Station& m_station;
};

// The decoder-service poll for the controllers made before the client.
class Station::ServicePoll final : public Poller
{
public:
    explicit ServicePoll(Station& station) : m_station(station) {}

    PollingPause pausePolling(PollingPause::Restart restart) override;
    void startPolling() override;
    void stopPolling() override;
    bool isPolling() const override;

private:
    Station& m_station;
};

// What the end of the program asks of the station's controllers.
class Station::EndOfRun final : public Shutdown::Controllers
{
public:
    explicit EndOfRun(Station& station) : m_station(station) {}

    void releaseTransmitter() override;
    void endServiceSession() override;
    void quiesce() override;
    void stopRepetition() override;
    void setPeriodicDutiesRunning(bool on) override;
    bool boxPortChosen() const override;
    void startBoxPolling() override;
    bool writeSettings() override;
    void appendDayLog(const QString& line) override;
    QString dateTimeText() const override;
    void quit() override;

private:
    Station& m_station;
};

// What reading and writing ini.dat ask of the running station.
class Station::SettingsLinks final : public SettingsStore::Running
{
public:
    explicit SettingsLinks(Station& station) : m_station(station) {}

    void firstStart() override;
    bool runTimeValuesShown() const override;
    void showModeLine() override;
    std::vector<PollingPause> pauseForWrite() override;

private:
    Station& m_station;
};

// Where the operator left the windows, as their frames say.
class Station::WindowPlaces final : public RunTimeSettings
{
public:
    explicit WindowPlaces(Station& station) : m_station(station) {}

    void contribute(Settings& settings) const override;

private:
    Station& m_station;
};

} // namespace rufana
