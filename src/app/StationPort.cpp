#include "app/StationPort.h"

#include "app/ModeLine.h"
#include "app/Transmission.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "settings/PlatformIni.h"
#include "settings/Settings.h"

#include <QDebug>

namespace rufana {

namespace {

const QString kNoticeTitle = QStringLiteral("Rufana Hinweis");

} // namespace

const QString StationPort::kNoPort = QStringLiteral("COM0");

bool StationPort::isNoPort(const QString& name)
{
    return name.isEmpty() || name == kNoPort;
}

int StationPort::baudRateFor(const Settings& settings)
{
    return settings.ugaVersionDigit == "2" ? 19200 : 4800;
}

StationPort::StationPort(const Settings& settings, SerialLine& serial,
                         const PlatformIni& platformIni, Prompter& prompter)
    : m_settings(settings), m_serial(serial), m_platformIni(platformIni), m_prompter(prompter)
{
    m_tmrPortWatch.setObjectName(QStringLiteral("tmrPortWatch"));
    m_tmrPortWatch.setInterval(kKeyedPortCheckMs);
    connect(&m_tmrPortWatch, &QTimer::timeout, this, &StationPort::tmrPortWatch_Timer);
}

int StationPort::baudRate() const
{
    return baudRateFor(m_settings);
}

bool StationPort::isOpen() const
{
    return m_serial.isOpen();
}

QString StationPort::device() const
{
    return QString::fromStdString(m_platformIni.deviceForPort(m_name.toStdString()));
}

bool StationPort::openDevice()
{
    const QString path = device();
    if (path.isEmpty() || !m_serial.open(path, baudRate())) {
        qWarning().noquote() << "Kein Anschluß:" << m_name << path << m_serial.errorString();
        return false;
    }
    // Unkeyed from the start. A port without modem lines (a pseudo-terminal,
    // some adapters) still carries the box's lines, so a refusal here is only
    // logged.
    if (!m_serial.setDtr(false) || !m_serial.setRts(false))
        qWarning().noquote() << "RTS/DTR nicht schaltbar an" << path << m_serial.errorString();
    return true;
}

void StationPort::open()
{
    m_serial.close();
    if (!chosen()) {
        setFault(false, {});
        return;
    }
    if (!openDevice()) {
        // The box's own message, without a title; the mode line keeps saying
        // it, and a failing write does not repeat it.
        m_fault = true;
        m_prompter.ask(QStringLiteral("Kein Anschluß"), QString(), Prompter::Buttons::Ok);
        emit faultChanged();
        return;
    }
    setFault(false, {});
    emit opened();
}

bool StationPort::reopen()
{
    if (!chosen() || !openDevice())
        return false;
    const bool told = m_fault;
    setFault(false, {});
    emit opened();
    if (told)
        m_prompter.inform(
            QStringLiteral("Der Anschluss %1 ist wieder verbunden und geöffnet.").arg(m_name),
            kNoticeTitle);
    return true;
}

QString StationPort::lose(const QString& reason, bool duringTransmission)
{
    m_serial.close();
    if (setFault(true, reason).isEmpty())
        return {};
    return QStringLiteral("Kein Anschluß an %1: die Verbindung ist unterbrochen.\r%2\r\r")
               .arg(m_name, reason) +
           (duringTransmission
                ? QStringLiteral("Die Aussendung wurde abgebrochen, der Sender ist freigegeben.\r")
                : QString()) +
           QStringLiteral("Der Anschluss wird laufend neu geöffnet.");
}

void StationPort::fail(const QString& reason)
{
    // A call keyed through this port: the rest of it would go out unheard.
    const bool onAir = m_keyed;
    const QString message = lose(reason, onAir);
    if (onAir)
        emit lostWhileKeyed();
    if (!message.isEmpty())
        m_prompter.inform(message, kNoticeTitle);
}

void StationPort::setKeyingLine(bool on)
{
    if (keyingLineFor(m_settings.keyLine) == KeyingLine::Rts)
        m_serial.setRts(on);
    else
        m_serial.setDtr(on);
}

bool StationPort::keyOn(QString& lossMessage)
{
    if (m_serial.isOpen()) {
        // Gone since the last box poll: nothing would key the transmitter,
        // and the call would go out unheard.
        if (!m_serial.stillPresent()) {
            lossMessage = lose(m_serial.errorString(), true);
            return false;
        }
        m_tmrPortWatch.start();
    }
    m_keyed = true;
    setKeyingLine(true);
    return true;
}

void StationPort::keyOff()
{
    setKeyingLine(false);
    m_keyed = false;
    m_tmrPortWatch.stop();
}

void StationPort::tmrPortWatch_Timer()
{
    if (m_serial.isOpen() && !m_serial.stillPresent())
        fail(m_serial.errorString());
}

StationPort::Written StationPort::writeLine(const std::string& line, QString& failureMessage)
{
    // Without a port nothing goes out and nothing is wrong. Only whole
    // commands reach the box: a bare line end (a siren computed while no
    // call was prepared) would read to it as a command it cannot take.
    if (!chosen() || line.find_first_not_of("\r\n") == std::string::npos)
        return Written::Nothing;
    if (m_serial.write(QByteArray::fromStdString(line))) {
        setFault(false, {});
        return Written::Sent;
    }
    failureMessage = setFault(true, m_serial.errorString());
    return Written::Failed;
}

QString StationPort::setFault(bool on, const QString& reason)
{
    if (on == m_fault)
        return {};
    m_fault = on;
    emit faultChanged();
    if (!on)
        return {};
    qWarning().noquote() << "Kein Anschluß:" << m_name << reason;
    return QStringLiteral("Kein Anschluß an %1: der Befehl hat das Gerät nicht erreicht.\r%2")
        .arg(m_name, reason);
}

} // namespace rufana
