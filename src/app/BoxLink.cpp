#include "app/BoxLink.h"

#include "platform/SerialLine.h"
#include "settings/Settings.h"

#include <QDebug>

namespace rufana {

namespace {

const QString kNoPort = QStringLiteral("COM0");
// The address the UGA answers to when settings line 06 names none.
constexpr const char* kDefaultBoxAddress = "$R1A";

} // namespace

BoxLink::BoxLink(Deps deps) : m_deps(std::move(deps))
{
    m_tmrReopen.setObjectName(QStringLiteral("tmrBoxReopen"));
    m_tmrReopen.setInterval(kReopenIntervalMs);
    connect(&m_tmrReopen, &QTimer::timeout, this, &BoxLink::tryReopen);
    connect(&m_deps.tmr4, &QTimer::timeout, this, &BoxLink::tmr4_Timer);
    m_tmrTX.setObjectName(QStringLiteral("tmrTX"));
    m_tmrTX.setSingleShot(true);
    m_tmrTX.setInterval(kShortTextConfirmationMs);
    connect(&m_tmrTX, &QTimer::timeout, this, [this] {
        if (m_deps.shortTextUnconfirmed)
            m_deps.shortTextUnconfirmed();
    });
}

void BoxLink::awaitShortTextConfirmation()
{
    m_tmrTX.start();
}

void BoxLink::shortTextConfirmed()
{
    m_tmrTX.stop();
}

bool BoxLink::portWanted() const
{
    const QString port = m_deps.txPort();
    return !port.isEmpty() && port != kNoPort;
}

void BoxLink::watchPort()
{
    if (portWanted() && !m_deps.serial.isOpen())
        m_tmrReopen.start();
    else
        m_tmrReopen.stop();
}

bool BoxLink::squelchOpen(int receiver) const
{
    return receiver >= 1 && receiver <= 2 && m_squelch[static_cast<std::size_t>(receiver - 1)];
}

void BoxLink::tmr4_Timer()
{
    SerialLine& serial = m_deps.serial;
    if (!portWanted() || !serial.isOpen())
        return;
    const Settings& s = m_deps.settings;
    const bool boxInUse = s.operatingMode == 2 || s.operatingMode == 3;
    if (boxInUse && m_deps.baudRate() != 19200) {
        const std::string address = s.ugaAddress.empty() ? kDefaultBoxAddress : s.ugaAddress;
        const std::string poll = evaluation::BoxPollCommand(address);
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
    refreshRsp();
}

void BoxLink::handle(const std::string& raw)
{
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine(raw, m_deps.baudRate());
    if (!parsed.line) {
        qWarning().noquote() << "Boxzeile verworfen:" << QString::fromLatin1(raw.c_str())
                             << QString::fromLatin1(parsed.reason.c_str());
        return;
    }
    const evaluation::BoxLine& line = *parsed.line;
    if (line.kind == evaluation::BoxLineKind::Squelch) {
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
    const SerialLine::ModemLines lines = m_deps.serial.modemLines();
    m_deps.showRsp(evaluation::RspIndicatorsLit(m_deps.settings.rspPins,
                                                m_deps.settings.rspInversion,
                                                {lines.dcd, lines.dsr, lines.cts, lines.ri}));
}

void BoxLink::fail(const QString& reason)
{
    m_assembler.reset();
    m_deps.portFailed(reason);
    m_tmrReopen.start();
}

void BoxLink::tryReopen()
{
    if (!portWanted()) {
        m_tmrReopen.stop();
        return;
    }
    if (!m_deps.serial.isOpen() && !m_deps.reopenPort())
        return;
    m_tmrReopen.stop();
    // Whatever was half received before the failure is gone with it.
    m_assembler.reset();
}

} // namespace rufana
