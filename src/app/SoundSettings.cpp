#include "app/SoundSettings.h"

#include "app/StationPort.h"
#include "app/TransmitGuard.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/PlatformIni.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QRegularExpression>
#include <algorithm>

namespace rufana {

namespace {

// Where frmsound opens relative to the main window, in twips: over its
// upper left corner, below the menu bar (the height correction added).
constexpr int kOpenLeftTwips = 60;
constexpr int kOpenTopTwips = 615;

// "COM" and one digit, any case: the station's own port names.
std::optional<int> comDigit(const QString& text)
{
    static const QRegularExpression kCom(QStringLiteral("^COM([0-9])$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kCom.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

} // namespace

SoundSettings::SoundSettings(Deps deps, Views views)
    : m_deps(std::move(deps)), m_views(std::move(views))
{
}

QStringList SoundSettings::systemDevices() const
{
    QStringList devices;
    if (m_portLister) {
        for (const SerialPortEntry& e : m_portLister())
            devices.append(e.device);
    }
    return devices;
}

std::optional<int> SoundSettings::digitForChoice(const QString& text, const PlatformIni& ini,
                                                 const QStringList& systemDevices)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    if (const std::optional<int> digit = comDigit(t))
        return digit;
    if (const std::optional<int> digit = ini.digitFor(t.toStdString()))
        return digit;
    for (int digit = PlatformIni::kFirstComDigit; digit <= PlatformIni::kLastComDigit; ++digit) {
        if (!systemDevices.contains(QString::fromStdString(ini.comDevice(digit))))
            return digit;
    }
    return std::nullopt;
}

QStringList SoundSettings::portChoices() const
{
    QStringList choices{StationPort::kNoPort};
    choices.append(systemDevices());
    const QString current = portText();
    if (!choices.contains(current))
        choices.append(current);
    return choices;
}

QString SoundSettings::portText() const
{
    const QString port = m_deps.port.port();
    const std::optional<int> digit = comDigit(port);
    if (!digit || *digit == 0)
        return StationPort::kNoPort;
    const QString device = QString::fromStdString(m_deps.platformIni.comDevice(*digit));
    return device.isEmpty() ? port : device;
}

QList<SoundOutput::Device> SoundSettings::soundDevices() const
{
    return m_deps.sound.devices();
}

QString SoundSettings::soundDevice() const
{
    return QString::fromStdString(m_deps.platformIni.soundDevice());
}

void SoundSettings::showChoices()
{
    const QString port = m_deps.port.port();
    const QString device = portText();
    m_views.view->showPorts(portChoices(), device,
                            device == port ? QString() : port + QStringLiteral(" = ") + device);
    m_views.view->showSoundDevices(soundDevices(), soundDevice());
}

void SoundSettings::applyToWindow()
{
    const Settings& s = m_deps.settings;
    SoundSettingsView& view = *m_views.view;
    view.showMode(std::clamp(s.operatingMode, 0, 3));
    // A version digit other than "1" to "4" names no line rate, yet the port
    // runs at 4800 baud then: the window shows that.
    view.showLineRate(m_deps.port.baudRate() == 19200);
    view.setScreenSwitch(s.screenFlag == 1);
    view.setEvaluatorSwitch(m_deps.station.evaluationActive());
    view.showFrames(false, false, false);
    showChoices();
}

void SoundSettings::showFrames(int mode)
{
    // The port matters once the transmitter is keyed or the box is used,
    // the line rate only with the box; the sound output always (calls,
    // alarm sounds).
    m_views.view->showFrames(mode >= 1, mode >= 2, true);
}

void SoundSettings::setWindowsEnabled(bool on)
{
    // The windows whose handlers could change the port or mode meanwhile.
    const std::pair<WindowId, const ViewRef<WindowFrame>*> windows[] = {
        {WindowId::frm6, &m_views.frm6},
        {WindowId::frm3, &m_views.frm3},
        {WindowId::frm1, &m_views.frm1},
    };
    for (const auto& [id, frame] : windows) {
        if (m_views.isLoaded(id))
            (*frame)->setEnabled(on);
    }
}

void SoundSettings::frmsound_Open()
{
    // No box polling and no remote requests while the port and mode may change.
    m_deps.station.boxPolling().stopPolling();
    m_views.frmsound->moveTwips(m_views.frm1->leftTwips() + kOpenLeftTwips,
                                m_views.frm1->topTwips() + kOpenTopTwips +
                                    m_deps.corrections.heightCorrection);
    setWindowsEnabled(false);
    m_deps.station.periodicDuties().stopPolling();
    m_portChanged = false;
    showFrames(m_deps.settings.operatingMode);
    // Adapters may have been plugged in since the list was filled.
    showChoices();
    m_views.frmsound->show();
    m_views.frmsound->raise();
    m_deps.station.refreshModeLine();
}

void SoundSettings::frmsound_Close()
{
    setWindowsEnabled(true);
    const FileResult saved = m_deps.platformIni.save(m_deps.paths);
    if (!saved)
        m_deps.prompter.inform(
            QStringLiteral("Die Einstellungen für Anschluss und Soundausgabe konnten nicht "
                           "gespeichert werden:\r") +
                QString::fromStdString(saved.error),
            QStringLiteral("Rufana Hinweis"));
    m_deps.station.writeSettings();

    if (m_portChanged)
        m_deps.port.open(); // starts the box polling when a port is open
    else if (m_deps.port.isOpen())
        m_deps.station.boxPolling().startPolling();
    m_portChanged = false;
    m_deps.station.periodicDuties().startPolling();
    m_deps.station.refreshModeLine();
    m_views.frmsound->hide();
}

void SoundSettings::optMode_Click(int mode)
{
    m_deps.settings.operatingMode = std::clamp(mode, 0, 3);
    if (m_views.isLoaded(WindowId::frmsound))
        showFrames(m_deps.settings.operatingMode);
    m_deps.station.refreshModeLine();
}

void SoundSettings::setPortDigit(int digit)
{
    Settings& s = m_deps.settings;
    const std::string port = "COM" + std::to_string(digit);
    s.comPortDigit = std::to_string(digit);
    s.configuredPort = port;
    s.TxPort = port;
    m_deps.port.setPort(QString::fromStdString(port));
}

void SoundSettings::cb_COM_Click(const QString& text)
{
    const QString choice = text.trimmed();
    PlatformIni& ini = m_deps.platformIni;
    const std::optional<int> digit = digitForChoice(choice, ini, systemDevices());
    if (!digit) {
        m_deps.prompter.inform(
            QStringLiteral("Für ") + choice +
                QStringLiteral(" ist keine COM-Nummer mehr frei. Bitte einen vorhandenen "
                               "Anschluss wählen."),
            QStringLiteral("Rufana Hinweis"));
        showChoices();
        return;
    }
    const bool isDevice = !choice.isEmpty() && !comDigit(choice);
    const std::string device = choice.toStdString();
    const QString port = QStringLiteral("COM%1").arg(*digit);
    if (port == m_deps.port.port() && (!isDevice || ini.comDevice(*digit) == device))
        return;
    if (isDevice)
        ini.setComDevice(*digit, device);
    setPortDigit(*digit);
    m_portChanged = true;
    showChoices();
    m_deps.station.refreshModeLine();
}

void SoundSettings::optBaud_Click(bool fastLine)
{
    // The line rate is kept as the box version digit of ini.dat line 06:
    // "2" is the MI-2000 at 19200 baud; "1", "3" and "4" are UGA versions at
    // 4800 baud, of which a stored one is kept.
    std::string& version = m_deps.settings.ugaVersionDigit;
    const std::string before = version;
    if (fastLine)
        version = "2";
    else if (version != "1" && version != "3" && version != "4")
        version = "1";
    if (version != before)
        m_portChanged = true;
    m_deps.station.refreshModeLine();
}

void SoundSettings::chkMonitor_MouseUp(bool checked)
{
    m_deps.settings.screenFlag = checked ? 1 : 0;
    m_deps.station.writeSettings();
    m_deps.port.open();
    m_portChanged = false;
}

void SoundSettings::switchEvaluatorOn()
{
    m_deps.station.setEvaluationActive(true);
    // Starts the local decoder service; a missing file does nothing.
    m_deps.launcher.run(
        QString::fromStdString(m_deps.paths.resolve("\\monitord\\MONITORD-start.bat").string()),
        Launcher::Show::Hidden);
}

void SoundSettings::chkAWEIN_Click(bool checked)
{
    if (checked) {
        switchEvaluatorOn();
        m_deps.station.servicePolling().startPolling();
    } else {
        m_deps.station.setEvaluationActive(false);
        m_deps.station.servicePolling().stopPolling();
        m_deps.launcher.run(
            QString::fromStdString(m_deps.paths.resolve("\\monitord\\_stop.bat").string()),
            Launcher::Show::Hidden);
    }
    m_deps.station.evaluationSwitched(checked);
    m_deps.station.writeSettings();
}

void SoundSettings::cbSound_Click(const QString& deviceId)
{
    m_deps.platformIni.setSoundDevice(deviceId.toStdString());
    m_deps.sound.setDevice(deviceId);
}

} // namespace rufana
