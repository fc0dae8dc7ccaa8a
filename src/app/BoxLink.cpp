/*
 * Drives the receiving side of the serial box on the window thread with three timers. tmr4 polls
 * and reads, tmrReopen retries a failed port, and the single-shot tmrTX waits for a short-text
 * confirmation. Each tmr4 tick writes a poll when the box needs one and takes only the bytes
 * already waiting. The assembler joins those bytes into whole lines across ticks, handle routes
 * each line, and the RSP indicators are then refreshed. A write or read error goes through fail,
 * which marks the shared port faulty and starts tmrReopen; tryReopen stops it once the port is
 * open again.
 */
#include "app/BoxLink.h"

#include "app/StationPort.h"
#include "platform/SerialLine.h"
#include "settings/Settings.h"

#include <QDebug>

namespace rufana {

namespace {

// The address the UGA answers to when settings line 06 names none.
constexpr const char* kDefaultBoxAddress = "$R1A";

} // namespace

BoxLink::BoxLink(Deps deps) : m_deps(std::move(deps))
{
    // Repeats every kReopenIntervalMs until tryReopen or watchPort stops it.
    m_tmrReopen.setObjectName(QStringLiteral("tmrBoxReopen"));
    m_tmrReopen.setInterval(kReopenIntervalMs);
    connect(&m_tmrReopen, &QTimer::timeout, this, &BoxLink::tryReopen);
    m_tmr4.setObjectName(QStringLiteral("tmr4"));
    connect(&m_tmr4, &QTimer::timeout, this, &BoxLink::tmr4_Timer);
    // An opened port is polled from then on.
    connect(&m_deps.port, &StationPort::opened, &m_tmr4, qOverload<>(&QTimer::start));
    // A port lost or back: reopened until it works.
    connect(&m_deps.port, &StationPort::faultChanged, this, &BoxLink::watchPort);
    m_tmrTX.setObjectName(QStringLiteral("tmrTX"));
    // Single-shot, so a missing confirmation is reported once per wait.
    m_tmrTX.setSingleShot(true);
    m_tmrTX.setInterval(kShortTextConfirmationMs);
    connect(&m_tmrTX, &QTimer::timeout, this, [this] {
        // The callback is optional; with none set, a missing confirmation passes silently.
        if (m_deps.shortTextUnconfirmed)
            m_deps.shortTextUnconfirmed();
    });
}

void BoxLink::awaitShortTextConfirmation()
{
    // start() on a running timer restarts it, so each short text measures its own wait from now.
    m_tmrTX.start();
}

void BoxLink::shortTextConfirmed()
{
    m_tmrTX.stop();
}

bool BoxLink::portWanted() const
{
    return m_deps.port.chosen();
}

void BoxLink::quiesce()
{
    // Only the timers stop; the port is left as it is.
    m_tmr4.stop();
    m_tmrReopen.stop();
    m_tmrTX.stop();
}

void BoxLink::watchPort()
{
    // Also runs on every fault change: a port that is not wanted, or is already open, stops the
    // retries.
    if (portWanted() && !m_deps.port.isOpen())
        m_tmrReopen.start();
    else
        m_tmrReopen.stop();
}

bool BoxLink::squelchOpen(int receiver) const
{
    // A receiver outside 1..2 gives false instead of indexing past the two-entry array.
    return receiver >= 1 && receiver <= 2 && m_squelch[static_cast<std::size_t>(receiver - 1)];
}

void BoxLink::tmr4_Timer()
{
    SerialLine& serial = m_deps.port.line();
    // A port can be chosen but not open while a reopen is pending; the tick then does nothing.
    if (!portWanted() || !serial.isOpen())
        return;
    const Settings& s = m_deps.settings;
    // The poll goes out only in modes 2 and 3, and never at 19200 baud.
    const bool boxInUse = s.operatingMode == 2 || s.operatingMode == 3;
    if (boxInUse && m_deps.port.baudRate() != 19200) {
        const std::string address = s.ugaAddress.empty() ? kDefaultBoxAddress : s.ugaAddress;
        const std::string poll = evaluation::BoxPollCommand(address);
        // A failed write ends the tick before any read.
        if (!serial.write(QByteArray::fromStdString(poll))) {
            fail(serial.errorString());
            return;
        }
    }
    // Only what has arrived: waiting here would hold the window thread.
    const QByteArray bytes = serial.readAvailable(0);
    if (serial.readFailed()) {
        fail(serial.errorString());
        return;
    }
    for (const std::string& line : m_assembler.feed(bytes.toStdString()))
        handle(line);
    // Refreshed on every tick that read without error, even when no bytes came.
    refreshRsp();
}

void BoxLink::handle(const std::string& raw)
{
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine(raw, m_deps.port.baudRate());
    if (!parsed.line) {
        qWarning().noquote() << "Boxzeile verworfen:" << QString::fromLatin1(raw.c_str())
                             << QString::fromLatin1(parsed.reason.c_str());
        return;
    }
    const evaluation::BoxLine& line = *parsed.line;
    if (line.kind == evaluation::BoxLineKind::Squelch) {
        // Slot receiver - 1 holds what squelchOpen reports; squelch lines never reach
        // lineReceived.
        m_squelch[static_cast<std::size_t>(line.receiver - 1)] = line.squelchOpen;
        if (m_deps.squelchChanged)
            m_deps.squelchChanged(line.receiver, line.squelchOpen);
        return;
    }
    if (m_deps.lineReceived)
        m_deps.lineReceived(line);
}

void BoxLink::refreshRsp()
{
    if (!m_deps.showRsp)
        return;
    // The modem lines are passed in the order DCD, DSR, CTS, RI; rspPins and rspInversion decide
    // which indicators light.
    const SerialLine::ModemLines lines = m_deps.port.line().modemLines();
    m_deps.showRsp(evaluation::RspIndicatorsLit(m_deps.settings.rspPins,
                                                m_deps.settings.rspInversion,
                                                {lines.dcd, lines.dsr, lines.cts, lines.ri}));
}

void BoxLink::fail(const QString& reason)
{
    // Bytes from before the fault must not be joined to bytes read after reopening.
    m_assembler.reset();
    m_deps.port.fail(reason);
    // A restart while the timer runs pushes the next try back a full interval.
    m_tmrReopen.start();
}

void BoxLink::tryReopen()
{
    if (!portWanted()) {
        m_tmrReopen.stop();
        return;
    }
    // A port already open counts as success; a failed reopen leaves the timer running for the next
    // interval.
    if (!m_deps.port.isOpen() && !m_deps.port.reopen())
        return;
    m_tmrReopen.stop();
    // Whatever was half received before the failure is gone with it.
    m_assembler.reset();
}

} // namespace rufana
