/*
 * Implements the in-memory test line: each open, close, baud change, modem-line change and write
 * is appended to an event list stamped with the clock's milliseconds, and reads hand back what
 * feed() queued. Failures are scripted: a device in the failing list will not open, failWrites
 * makes writes fail, and failNextRead or unplug make the next read close the port with readFailed
 * set. unplug also marks the device as failing, so reopening fails until restore().
 */
#include "platform/SerialLine.h"

#include "platform/Clock.h"

namespace rufana {

void MemorySerialLine::record(Event::Kind kind, QByteArray data)
{
    // atMs comes from the injected clock, so tests see virtual time, not wall-clock time.
    m_events.append({kind, std::move(data), m_clock.now().toMSecsSinceEpoch()});
}

bool MemorySerialLine::open(const QString& device, int baudRate)
{
    // Closing an open device first records its Close event before the new Open.
    close();
    if (device.isEmpty() || m_failing.contains(device)) {
        m_error = QStringLiteral("Öffnen von %1: Gerät nicht vorhanden").arg(device);
        return false;
    }
    m_open = true;
    m_device = device;
    m_baud = baudRate;
    m_error.clear();
    // The real line drops RTS and DTR right after opening; so does this one,
    // without an event, because nothing was keyed.
    m_rts = false;
    m_dtr = false;
    record(Event::Kind::Open, device.toUtf8());
    return true;
}

void MemorySerialLine::close()
{
    // Closing a closed line records nothing, so repeated close() calls leave one Close event.
    if (!m_open)
        return;
    m_open = false;
    m_rts = false;
    m_dtr = false;
    // Bytes fed but not yet read are discarded with the port.
    m_incoming.clear();
    record(Event::Kind::Close, m_device.toUtf8());
}

bool MemorySerialLine::setBaudRate(int baudRate)
{
    // Zero or negative rates are refused; a valid change is recorded even when the port is not
    // open.
    if (baudRate <= 0) {
        m_error = QStringLiteral("Baudrate %1 setzen: ungültig").arg(baudRate);
        return false;
    }
    m_baud = baudRate;
    record(Event::Kind::Baud, QByteArray::number(baudRate));
    return true;
}

bool MemorySerialLine::write(const QByteArray& bytes)
{
    if (!m_open) {
        m_error = QStringLiteral("Schreiben: Anschluss nicht geöffnet");
        return false;
    }
    if (m_failWrites) {
        m_error = QStringLiteral("Schreiben auf %1: Gerät nicht mehr vorhanden").arg(m_device);
        return false;
    }
    record(Event::Kind::Write, bytes);
    return true;
}

void MemorySerialLine::unplug()
{
    if (!m_device.isEmpty())
        m_failing.append(m_device);
    // An unplug while closed arms nothing for the next read; only the failing list keeps the
    // device from opening.
    m_unplugged = m_open;
}

bool MemorySerialLine::stillPresent()
{
    if (!m_open)
        return false;
    // The pending unplug is used up here: the port closes, and a later read on it returns nothing
    // without setting readFailed.
    if (m_unplugged) {
        m_unplugged = false;
        m_error = QStringLiteral("Modemleitungen lesen: Gerät nicht mehr vorhanden");
        close();
        return false;
    }
    return true;
}

QByteArray MemorySerialLine::readAvailable(int firstByteTimeoutMs)
{
    Q_UNUSED(firstByteTimeoutMs);
    // Reset at the top of each call, so readFailed reflects only this read.
    m_readFailed = false;
    if (!m_open)
        return {};
    if (m_failNextRead || m_unplugged) {
        m_failNextRead = false;
        m_unplugged = false;
        m_readFailed = true;
        m_error = QStringLiteral("Lesen: Gerät nicht mehr vorhanden");
        close();
        return {};
    }
    QByteArray bytes;
    // Hands over all queued bytes at once and leaves the queue empty; the timeout is ignored, so
    // nothing waits.
    bytes.swap(m_incoming);
    return bytes;
}

bool MemorySerialLine::setRts(bool on)
{
    // On a closed port the line is neither changed nor recorded.
    if (!m_open)
        return false;
    m_rts = on;
    record(Event::Kind::Rts, on ? "1" : "0");
    return true;
}

bool MemorySerialLine::setDtr(bool on)
{
    if (!m_open)
        return false;
    m_dtr = on;
    record(Event::Kind::Dtr, on ? "1" : "0");
    return true;
}

QByteArray MemorySerialLine::written() const
{
    QByteArray bytes;
    // Joins the bytes of every Write event in order; clearEvents() also empties what this returns.
    for (const Event& event : m_events) {
        if (event.kind == Event::Kind::Write)
            bytes += event.data;
    }
    return bytes;
}

} // namespace rufana
