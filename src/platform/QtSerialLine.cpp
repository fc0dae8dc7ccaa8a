#include "platform/QtSerialLine.h"

#include <algorithm>

namespace rufana {

namespace {

// Generous against the rates of the boxes (a character takes about 2 ms at
// 4800 baud): a write that has not left by then is stuck.
constexpr int kWriteBaseTimeoutMs = 1000;
constexpr int kWritePerByteTimeoutMs = 10;

} // namespace

QtSerialLine::~QtSerialLine()
{
    close();
}

bool QtSerialLine::fail(const QString& what)
{
    m_error = what + QStringLiteral(": ") + m_port.errorString();
    m_port.clearError();
    return false;
}

bool QtSerialLine::requireOpen(const QString& what)
{
    if (m_port.isOpen())
        return true;
    m_error = what + QStringLiteral(": Anschluss nicht geöffnet");
    return false;
}

bool QtSerialLine::open(const QString& device, int baudRate)
{
    close();
    m_error.clear();
    const QString what = QStringLiteral("Öffnen von %1").arg(device);
    if (device.trimmed().isEmpty()) {
        m_error = what + QStringLiteral(": kein Gerät angegeben");
        return false;
    }
    if (baudRate <= 0) {
        m_error = what + QStringLiteral(": ungültige Baudrate %1").arg(baudRate);
        return false;
    }
    // A path ("/dev/ttyUSB0", "/dev/pts/3") is taken as it stands; a bare
    // name ("ttyS0", "COM3") is looked up where the system keeps its ports.
    m_port.setPortName(device.trimmed());
    m_port.setBaudRate(baudRate);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite))
        return fail(what);
    // Unkeyed from the start. Failures are not fatal: lines that cannot be
    // set cannot key either, and the port still carries the box's lines.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    m_port.clearError();
    return true;
}

void QtSerialLine::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool QtSerialLine::setBaudRate(int baudRate)
{
    const QString what = QStringLiteral("Baudrate %1 setzen").arg(baudRate);
    if (baudRate <= 0) {
        m_error = what + QStringLiteral(": ungültig");
        return false;
    }
    // On a closed port the rate is kept for the next open.
    if (!m_port.setBaudRate(baudRate))
        return fail(what);
    return true;
}

bool QtSerialLine::write(const QByteArray& bytes)
{
    const QString what = QStringLiteral("Schreiben auf %1").arg(m_port.portName());
    if (!requireOpen(what))
        return false;
    if (bytes.isEmpty())
        return true;
    if (m_port.write(bytes) != bytes.size())
        return fail(what);
    const int timeoutMs =
        kWriteBaseTimeoutMs +
        static_cast<int>(std::min<qsizetype>(bytes.size(), 100000)) * kWritePerByteTimeoutMs;
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(timeoutMs)) {
            const qint64 left = m_port.bytesToWrite();
            if (left == 0)
                break;
            // Unsent bytes would go out later, in the middle of whatever the
            // station writes next; drop them with the error.
            m_port.clear(QSerialPort::Output);
            m_error = what + QStringLiteral(": %1 Bytes nicht gesendet (%2)")
                                 .arg(left)
                                 .arg(m_port.errorString());
            m_port.clearError();
            return false;
        }
    }
    return true;
}

QByteArray QtSerialLine::readAvailable(int firstByteTimeoutMs)
{
    m_readFailed = false;
    if (!m_port.isOpen())
        return {};
    // Fetch what the driver holds even when Qt's buffer already has bytes:
    // without an event loop Qt reads from the device only when asked.
    const int waitMs = m_port.bytesAvailable() > 0 ? 0 : std::max(0, firstByteTimeoutMs);
    m_port.waitForReadyRead(waitMs);
    const QByteArray bytes = m_port.readAll();
    const QSerialPort::SerialPortError error = m_port.error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError) {
        fail(QStringLiteral("Lesen von %1").arg(m_port.portName()));
        // A device that went away stays away: the port is closed, so that
        // the station notices and opens it again once it is back.
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError) {
            m_readFailed = true;
            m_port.close();
        }
    }
    m_port.clearError();
    return bytes;
}

bool QtSerialLine::stillPresent()
{
    if (!m_port.isOpen())
        return false;
    // Reading the modem lines touches the device without a byte on the line.
    // A terminal that cannot report them (a pseudo-terminal) is there all the
    // same; only a device that went away answers with a resource error.
    m_port.pinoutSignals();
    if (m_port.error() == QSerialPort::ResourceError) {
        fail(QStringLiteral("Modemleitungen lesen an %1").arg(m_port.portName()));
        m_port.close();
        return false;
    }
    m_port.clearError();
    return true;
}

bool QtSerialLine::setRts(bool on)
{
    const QString what =
        QStringLiteral("RTS %1").arg(on ? QStringLiteral("setzen") : QStringLiteral("löschen"));
    if (!requireOpen(what))
        return false;
    if (!m_port.setRequestToSend(on))
        return fail(what);
    return true;
}

bool QtSerialLine::setDtr(bool on)
{
    const QString what =
        QStringLiteral("DTR %1").arg(on ? QStringLiteral("setzen") : QStringLiteral("löschen"));
    if (!requireOpen(what))
        return false;
    if (!m_port.setDataTerminalReady(on))
        return fail(what);
    return true;
}

SerialLine::ModemLines QtSerialLine::modemLines()
{
    ModemLines lines;
    if (!m_port.isOpen())
        return lines;
    const QSerialPort::PinoutSignals pins = m_port.pinoutSignals();
    if (m_port.error() != QSerialPort::NoError)
        fail(QStringLiteral("Modemleitungen lesen"));
    lines.cts = pins.testFlag(QSerialPort::ClearToSendSignal);
    lines.dsr = pins.testFlag(QSerialPort::DataSetReadySignal);
    lines.dcd = pins.testFlag(QSerialPort::DataCarrierDetectSignal);
    lines.ri = pins.testFlag(QSerialPort::RingIndicatorSignal);
    return lines;
}

} // namespace rufana
