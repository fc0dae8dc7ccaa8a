#include "app/SoundSettings.h"

#include "app/MainWindowControl.h"
#include "app/ServiceControl.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/PlatformIni.h"

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace rufana {

namespace {

const QString kFrmsound = QStringLiteral("frmsound");
const QString kNoPort = QStringLiteral("COM0");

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

SoundSettings::SoundSettings(Station& station)
    : m_station(station), m_portLister(&SerialPorts::available)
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
    QStringList choices{kNoPort};
    choices.append(systemDevices());
    const QString current = portText();
    if (!choices.contains(current))
        choices.append(current);
    return choices;
}

QString SoundSettings::portText() const
{
    const QString port = m_station.transmitter().TxPort;
    const std::optional<int> digit = comDigit(port);
    if (!digit || *digit == 0)
        return kNoPort;
    const QString device = QString::fromStdString(m_station.platformIni().comDevice(*digit));
    return device.isEmpty() ? port : device;
}

QList<SoundOutput::Device> SoundSettings::soundDevices() const
{
    return m_station.sound().devices();
}

QString SoundSettings::soundDevice() const
{
    return QString::fromStdString(m_station.platformIni().soundDevice());
}

void SoundSettings::applyToWindow()
{
    // A version digit other than "1" to "4" presets neither rate option, yet
    // the port runs at 4800 baud then: show that.
    Forms& f = m_station.forms();
    if (!f.isChecked(kFrmsound, QStringLiteral("opt4800")) &&
        !f.isChecked(kFrmsound, QStringLiteral("opt19200")))
        f.setChecked(kFrmsound, m_station.baudRate() == 19200 ? QStringLiteral("opt19200")
                                                              : QStringLiteral("opt4800"),
                     true);
    emit choicesChanged();
}

void SoundSettings::showFrames(int mode)
{
    Forms& f = m_station.forms();
    // The port matters once the transmitter is keyed or the box is used,
    // the line rate only with the box; the sound output always (calls,
    // alarm sounds).
    f.set(kFrmsound, QStringLiteral("frxCOM"), "visible", mode >= 1);
    f.set(kFrmsound, QStringLiteral("frxBAUD"), "visible", mode >= 2);
    f.set(kFrmsound, QStringLiteral("frxSound"), "visible", true);
}

void SoundSettings::frmsound_Open()
{
    Forms& f = m_station.forms();
    MainWindowControl& main = m_station.mainWindow();
    // No box polling and no remote requests while the port and mode may change.
    if (QTimer* t = main.timer(QStringLiteral("tmr4")))
        t->stop();
    f.moveTwips(kFrmsound, f.leftTwips(QStringLiteral("frm1")) + 60,
                f.topTwips(QStringLiteral("frm1")) + 615 + m_station.corrections().heightCorrection);
    for (const char* form : {"frm6", "frm3", "frm1"}) {
        if (f.isLoaded(QLatin1String(form)))
            f.setFormProperty(QLatin1String(form), "enabled", false);
    }
    if (QTimer* t = main.timer(QStringLiteral("tmr2")))
        t->stop();
    m_portChanged = false;
    showFrames(m_station.settings().operatingMode);
    // Adapters may have been plugged in since the list was filled.
    emit choicesChanged();
    f.show(kFrmsound);
    f.raise(kFrmsound);
    main.refreshModeLine();
}

void SoundSettings::frmsound_Close()
{
    Forms& f = m_station.forms();
    for (const char* form : {"frm6", "frm3", "frm1"}) {
        if (f.isLoaded(QLatin1String(form)))
            f.setFormProperty(QLatin1String(form), "enabled", true);
    }
    const FileResult saved = m_station.platformIni().save(m_station.paths());
    if (!saved)
        m_station.prompter().inform(
            QStringLiteral("Die Einstellungen für Anschluss und Soundausgabe konnten nicht "
                           "gespeichert werden:\r") +
                QString::fromStdString(saved.error),
            QStringLiteral("Rufana Hinweis"));
    m_station.ini_schreiben();

    Transmitter& tx = m_station.transmitter();
    if (m_portChanged)
        tx.OpenTxPort(); // starts the box polling when a port is open
    else if (tx.portOpen())
        tx.tmr4().start();
    m_portChanged = false;
    if (QTimer* t = m_station.mainWindow().timer(QStringLiteral("tmr2")))
        t->start();
    m_station.mainWindow().refreshModeLine();
    f.hide(kFrmsound);
}

void SoundSettings::optMode_Click(int mode)
{
    m_station.settings().operatingMode = std::clamp(mode, 0, 3);
    if (m_station.forms().isLoaded(kFrmsound))
        showFrames(m_station.settings().operatingMode);
    m_station.mainWindow().refreshModeLine();
}

void SoundSettings::setPortDigit(int digit)
{
    Settings& s = m_station.settings();
    const std::string port = "COM" + std::to_string(digit);
    s.comPortDigit = std::to_string(digit);
    s.configuredPort = port;
    s.TxPort = port;
    m_station.transmitter().TxPort = QString::fromStdString(port);
}

void SoundSettings::cb_COM_Click(const QString& text)
{
    const QString choice = text.trimmed();
    PlatformIni& ini = m_station.platformIni();
    const std::optional<int> digit = digitForChoice(choice, ini, systemDevices());
    if (!digit) {
        m_station.prompter().inform(
            QStringLiteral("Für ") + choice +
                QStringLiteral(" ist keine COM-Nummer mehr frei. Bitte einen vorhandenen "
                               "Anschluss wählen."),
            QStringLiteral("Rufana Hinweis"));
        emit choicesChanged();
        return;
    }
    const bool isDevice = !choice.isEmpty() && !comDigit(choice);
    const std::string device = choice.toStdString();
    const QString port = QStringLiteral("COM%1").arg(*digit);
    if (port == m_station.transmitter().TxPort && (!isDevice || ini.comDevice(*digit) == device))
        return;
    if (isDevice)
        ini.setComDevice(*digit, device);
    setPortDigit(*digit);
    m_portChanged = true;
    emit choicesChanged();
    m_station.mainWindow().refreshModeLine();
}

void SoundSettings::optBaud_Click(bool fastLine)
{
    // The line rate is kept as the box version digit of ini.dat line 06:
    // "2" is the MI-2000 at 19200 baud; "1", "3" and "4" are UGA versions at
    // 4800 baud, of which a stored one is kept.
    std::string& version = m_station.settings().ugaVersionDigit;
    const std::string before = version;
    if (fastLine)
        version = "2";
    else if (version != "1" && version != "3" && version != "4")
        version = "1";
    if (version != before)
        m_portChanged = true;
    m_station.mainWindow().refreshModeLine();
}

void SoundSettings::chkMonitor_MouseUp()
{
    m_station.settings().screenFlag =
        m_station.forms().isChecked(kFrmsound, QStringLiteral("chkMonitor")) ? 1 : 0;
    m_station.ini_schreiben(); // refreshes the mode line
    m_station.transmitter().OpenTxPort();
    m_portChanged = false;
}

void SoundSettings::switchEvaluatorOn()
{
    m_station.setEvaluationActive(true);
    // Starts the local decoder service; a missing file does nothing.
    m_station.launcher().run(m_station.pathOf("\\monitord\\MONITORD-start.bat"),
                             Launcher::Show::Hidden);
}

void SoundSettings::chkAWEIN_Click()
{
    const bool on = m_station.forms().isChecked(kFrmsound, QStringLiteral("chkAWEIN"));
    QTimer* tmrA1 = m_station.mainWindow().timer(QStringLiteral("tmrA1"));
    if (on) {
        switchEvaluatorOn();
        if (tmrA1)
            tmrA1->start();
    } else {
        m_station.setEvaluationActive(false);
        if (tmrA1)
            tmrA1->stop();
        m_station.launcher().run(m_station.pathOf("\\monitord\\_stop.bat"), Launcher::Show::Hidden);
    }
    m_station.service().evaluationSwitched(on);
    m_station.ini_schreiben(); // refreshes the mode line
}

void SoundSettings::cbSound_Click(const QString& deviceId)
{
    m_station.platformIni().setSoundDevice(deviceId.toStdString());
    m_station.sound().setDevice(deviceId);
}

} // namespace rufana
