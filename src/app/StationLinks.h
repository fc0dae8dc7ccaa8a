#pragma once

#include "app/Evaluator.h"
#include "app/MainWindowControl.h"
#include "app/NameListEditor.h"
#include "app/ServiceControl.h"
#include "app/Shutdown.h"
#include "app/SirenSupervision.h"
#include "app/SoundSettings.h"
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

// What the evaluator and the decoder-service client ask of the encoder side,
// the transmitter, the box and the windows around them.
class Station::EvaluatorLinks final : public Evaluator::Answering,
                                      public Evaluator::StationSide,
                                      public ServiceControl::StationSide
{
public:
    explicit EvaluatorLinks(Station& station) : m_station(station) {}

    bool towardsVehicle() const override;
    void sendFmsAnswer(const std::string& line) override;
    bool sendBoxCommand(const std::string& command) override;
    bool transmitterBusy() const override;

    bool evaluationActive() const override;
    bool wakeTonesOn() const override;
    void shortTextConfirmed() override;
    Poller& boxPolling() override;
    void showRaw(const QString& line) override;
    void saveSettings() override;
    void repaint() override;

    void showIndicator(int rgb) override;
    QString alarmText() const override;
    void endProgram() override;

private:
    Station& m_station;
};

// What the main window's menu, mode line and about window, and its sound and
// COM window, read from the station and ask it to do.
class Station::MainWindowLinks final : public MainWindowControl::StationState,
                                       public MainWindowControl::StationActions,
                                       public SoundSettings::TxPort,
                                       public SoundSettings::StationSide
{
public:
    explicit MainWindowLinks(Station& station) : m_station(station) {}

    bool evaluationActive() const override;
    int baudRate() const override;
    QString txPort() const override;
    QString txFault() const override;
    bool towardsVehicle() const override;
    bool sirenCallSelected() const override;
    bool dtmfProgramPresent() const override;
    MainWindowControl::AboutTexts aboutTexts() const override;

    void writeSettings() override;
    void stopInfoTimer() override;
    void shutdown() override;
    void endAtOnce() override;
    void applyNameRecord(const NameRecord& record) override;
    void showToneParameters() override;
    void openSoundSettings() override;
    void showEvaluatorWindow() override;
    Poller& boxPolling() override;
    Poller& servicePolling() override;

    QString port() const override;
    void setPort(const QString& port) override;
    void open() override;
    bool isOpen() const override;
    void refreshModeLine() override;
    void setEvaluationActive(bool on) override;
    void evaluationSwitched(bool on) override;
    Poller& periodicDuties() override;

private:
    Station& m_station;
};

// What the name-list editor asks of the encoder and the settings.
class Station::EditorLinks final : public NameListEditor::Encoder,
                                   public NameListEditor::StationSide
{
public:
    explicit EditorLinks(Station& station) : m_station(station) {}

    EncoderCodes codes() const override;
    void showCodes(const EncoderCodes& codes) override;
    void refreshToneDisplay() override;
    PollingPause holdRepetition() override;

    void playPing() override;
    void reloadDataFiles() override;
    // ini.dat saved in the editor: read again and applied to what the
    // settings writer takes from the running station.
    void applySavedSettings() override;
    void rereadSettings() override;

private:
    Station& m_station;
};

// What the siren-trigger supervision asks of the box, the FMS encoder and
// the alarm-log viewer.
class Station::SupervisionLinks final : public SirenSupervision::Box,
                                        public SirenSupervision::StationSide
{
public:
    explicit SupervisionLinks(Station& station) : m_station(station) {}

    bool portChosen() const override;
    bool sendCommand(const std::string& command) override;
    Poller& polling() override;

    void sendFmsQuery(const std::string& identifier, char status) override;
    void openAlarmLog(evaluation::ViewerRestriction restriction) override;
    void endProgram() override;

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
