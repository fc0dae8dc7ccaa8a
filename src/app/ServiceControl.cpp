#include "app/ServiceControl.h"

#include "app/ListModels.h"
#include "app/Text1252.h"
#include "evaluation/MessageFormat.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "settings/TelnetIni.h"

#include <algorithm>

namespace rufana {

namespace {

LocalDateTime localDateTime(const QDateTime& t)
{
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

} // namespace

// The platform socket as the session sees it. The address arrives as 1252
// bytes (from "telnet.ini" or the field) and goes to Qt as Unicode.
class ServiceControl::Link final : public evaluation::ServiceLink
{
public:
    explicit Link(std::unique_ptr<ServiceSocket> socket) : m_socket(std::move(socket)) {}

    OpenResult open(const std::string& address, int port) override
    {
        if (!m_socket)
            return {false, "kein Netzwerkzugang"};
        const ServiceSocket::ConnectResult r =
            m_socket->connectTo(fromCp1252(address), static_cast<quint16>(port));
        return {r.ok, toCp1252(r.error)};
    }
    bool send(std::string_view bytes) override
    {
        return m_socket &&
               m_socket->send(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    Received receive() override
    {
        Received r;
        if (!m_socket) {
            r.failed = true;
            return r;
        }
        const QByteArray bytes = m_socket->receive();
        r.bytes.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        r.failed = m_socket->state() != ServiceSocket::State::Connected;
        return r;
    }
    void close() override
    {
        if (m_socket)
            m_socket->close();
    }

private:
    std::unique_ptr<ServiceSocket> m_socket;
};

ServiceControl::ServiceControl(Deps deps, Views views, std::unique_ptr<ServiceSocket> socket)
    : m_deps(deps), m_views(std::move(views)), m_link(std::make_unique<Link>(std::move(socket))),
      m_session(std::make_unique<evaluation::ServiceSession>(
          *m_link, static_cast<evaluation::ServiceView&>(*this), m_deps.messages))
{
    m_tmrOK.setObjectName(QStringLiteral("tmrOK"));
    m_tmrOK.setInterval(kTestIntervalMs);
    m_tmrneustart.setObjectName(QStringLiteral("tmrneustart"));
    m_tmrneustart.setInterval(kRestartIntervalMs);
    m_tmrRetry.setObjectName(QStringLiteral("tmrRetry"));
    m_tmrRetry.setInterval(kRetryIntervalMs);
    connect(&m_tmrOK, &QTimer::timeout, this, &ServiceControl::tmrOK_Timer);
    connect(&m_tmrRetry, &QTimer::timeout, this, &ServiceControl::tmrRetry_Timer);
    connect(&m_tmrneustart, &QTimer::timeout, this, &ServiceControl::tmrneustart_Timer);
    m_tmrA1.setObjectName(QStringLiteral("tmrA1"));
    connect(&m_tmrA1, &QTimer::timeout, this, &ServiceControl::tmrA1_Timer);
}

ServiceControl::~ServiceControl()
{
    // The session closes the link it was given; both go together.
    m_session.reset();
    m_link.reset();
}

void ServiceControl::contribute(Settings& settings) const
{
    if (m_tmrA1.interval() > 0)
        settings.tmrA1IntervalMs = m_tmrA1.interval();
}

void ServiceControl::prepare()
{
    // An empty or zero interval in line 07 would poll without pause.
    m_tmrA1.setInterval(std::max(1, m_deps.settings.tmrA1IntervalMs));
    showInterval();
    // At the right edge of the main window, where the station keeps it; the
    // main window is at its stored place from the end of start-up on.
    const WindowPlacement& frm1 = m_deps.settings.frm1;
    m_views.frame->moveTwips(frm1.left + m_views.mainFrame->widthTwips(), frm1.top);
    m_views.frame->setCaption(QStringLiteral("Telnet-Client"));
    m_showInList = true;
    m_session->setFmsEnabled(true);
    ReadConnectionSettings();
}

// ---- connection settings ------------------------------------------------

void ServiceControl::settingsToWindow(const ConnectionSettings& s)
{
    ServiceWindowView::Fields f;
    f.address = fromCp1252(s.address);
    f.port = fromCp1252(s.port);
    f.user = fromCp1252(s.user);
    f.password = fromCp1252(s.password);
    f.autoStart = s.autoStart;
    f.minimise = s.minimise;
    f.save = s.save;
    f.zvei = s.zveiEnabled;
    f.fms = s.fmsEnabled;
    f.pocsag = s.pocsagEnabled;
    m_views.view->showFields(f);
}

ConnectionSettings ServiceControl::settingsFromWindow() const
{
    const ServiceWindowView::Fields f = m_views.view->fields();
    ConnectionSettings s;
    s.address = toCp1252(f.address);
    s.port = toCp1252(f.port);
    s.user = toCp1252(f.user);
    s.password = toCp1252(f.password);
    s.autoStart = f.autoStart;
    s.minimise = f.minimise;
    s.save = f.save;
    s.zveiEnabled = f.zvei;
    s.fmsEnabled = f.fms;
    s.pocsagEnabled = f.pocsag;
    return s;
}

TelnetIniRead ServiceControl::loadConnectionSettings()
{
    TelnetIniRead read = readTelnetIni(m_deps.paths);
    if (!read.error.empty()) {
        // The values in the window are the defaults now; the file is left
        // as it is until the operator saves.
        qWarning("telnet.ini: %s", read.error.c_str());
        setHint("telnet.ini: " + read.error);
    }
    settingsToWindow(read.settings);
    m_session->setSettings(read.settings);
    return read;
}

void ServiceControl::ReadConnectionSettings()
{
    const TelnetIniRead read = loadConnectionSettings();
    // With the evaluation off nothing would read the session: the switch
    // connects when it is turned on.
    if (!m_deps.station.evaluationActive())
        return;
    if (!read.found) {
        m_views.frame->show();
        m_session->connect();
    } else if (read.settings.autoStart) {
        m_session->connect();
    }
}

bool ServiceControl::SaveConnectionSettings()
{
    std::vector<std::string> warnings;
    const FileResult written =
        writeTelnetIni(m_deps.paths, settingsFromWindow(), m_deps.paths.stationDir().string(),
                       localDateTime(m_deps.clock.now()), &warnings);
    if (!written) {
        // Reading the old file back would put its values over what the
        // operator typed; the fields stay, the message says why.
        m_deps.prompter.inform(
            QStringLiteral("Die Verbindungseinstellungen konnten nicht gespeichert werden.\r") +
                QString::fromStdString(written.error),
            QStringLiteral("Rufana Hinweis"));
        return false;
    }
    if (!warnings.empty()) {
        QString text;
        for (const std::string& w : warnings)
            text += QString::fromStdString(w) + QLatin1Char('\r');
        m_deps.prompter.inform(text.trimmed(), QStringLiteral("Rufana Hinweis"));
    }
    m_tmrOK.stop();
    ReadConnectionSettings();
    m_views.frame->hide();
    return true;
}

// ---- buttons, fields, window ---------------------------------------------

void ServiceControl::cmdConnect_Click()
{
    // The fields as they stand now are what the operator connects with.
    m_session->setSettings(settingsFromWindow());
    m_session->connect();
}

void ServiceControl::cmddisconnect_Click()
{
    m_session->disconnect();
}

void ServiceControl::frmaw_Close()
{
    m_views.frame->hide();
}

void ServiceControl::chkZVEI_Click(bool on)
{
    m_session->setZveiEnabled(on);
}

void ServiceControl::chkFMS_Click(bool on)
{
    m_session->setFmsEnabled(on);
}

void ServiceControl::chkPocsag_Click(bool on)
{
    m_session->setPocsagEnabled(on);
}

void ServiceControl::edEingabe_Enter(const QString& text)
{
    m_commandBuffer = text;
    m_session->sendCommand(toCp1252(text));
    m_views.view->clearCommand();
}

void ServiceControl::udn1_Click(int step)
{
    m_tmrA1.setInterval(std::max(1, m_tmrA1.interval() + step));
    showInterval();
}

void ServiceControl::showInterval()
{
    m_views.view->showInterval(m_tmrA1.interval());
}

void ServiceControl::showWindow()
{
    // A window minimised after the login comes back in its normal size.
    m_views.view->restore();
    m_views.frame->raise();
}

void ServiceControl::evaluationSwitched(bool on)
{
    if (!on) {
        m_session->disconnect();
        return;
    }
    // Switching off ended the session (or the evaluation was off from the
    // start, and no session was opened).
    if (m_session->settings().autoStart && !m_tmrneustart.isActive())
        m_session->connect();
}

void ServiceControl::addToSessionList(const QString& entry)
{
    // Every alarm text reaches this list too, so it is bounded like the
    // evaluator's.
    appendCapped(m_lbA1, entry);
}

void ServiceControl::take(const evaluation::ReceivedAlarm& alarm)
{
    if (m_showInList && !alarm.message.sessionLine.empty())
        addToSessionList(fromCp1252(alarm.message.sessionLine));
}

// ---- timers ---------------------------------------------------------------

void ServiceControl::tmrA1_Timer()
{
    // The FMS send and the acknowledgement switch start tmrA1 whatever the
    // evaluator switch says; with the evaluation off nothing is read.
    if (!m_deps.station.evaluationActive()) {
        m_tmrA1.stop();
        return;
    }
    m_session->receiveTick();
}

void ServiceControl::tmrOK_Timer()
{
    m_session->testTick();
}

void ServiceControl::tmrneustart_Timer()
{
    m_session->restartTick();
}

void ServiceControl::tmrRetry_Timer()
{
    m_session->retryTick();
}

// ---- evaluation::ServiceView ---------------------------------------------

void ServiceControl::setStatus(const std::string& text)
{
    m_views.view->setStatus(fromCp1252(text));
}

void ServiceControl::setHint(const std::string& text)
{
    m_views.view->setHint(fromCp1252(text));
}

void ServiceControl::addToList(const std::string& entry)
{
    addToSessionList(fromCp1252(entry));
}

void ServiceControl::showRaw(const std::string& line)
{
    m_views.view->showRaw(fromCp1252(line));
}

void ServiceControl::setTimerRunning(evaluation::ServiceTimer timer, bool running)
{
    QTimer* t = nullptr;
    switch (timer) {
    case evaluation::ServiceTimer::Receive:
        t = &m_tmrA1;
        break;
    case evaluation::ServiceTimer::ConnectionTest:
        t = &m_tmrOK;
        break;
    case evaluation::ServiceTimer::Restart:
        t = &m_tmrneustart;
        break;
    case evaluation::ServiceTimer::SlowRetry:
        t = &m_tmrRetry;
        break;
    }
    // Starting a running timer would restart its interval: the connection
    // test, started by every received line, would never come due.
    if (running && !t->isActive())
        t->start();
    else if (!running)
        t->stop();
}

void ServiceControl::pauseBoxPolling()
{
    m_boxPause.emplace(m_deps.boxPoll.pausePolling(PollingPause::Restart::ThoseThatRan));
}

void ServiceControl::resumeBoxPolling()
{
    m_boxPause.reset();
}

void ServiceControl::setIndicator(bool connected)
{
    // The indicator speaks for the evaluation through the service only
    // while that evaluation is switched on (chkAWEIN).
    if (m_deps.station.evaluationActive())
        m_deps.station.showIndicator(connected ? kIndicatorGreen : kIndicatorRed);
}

void ServiceControl::setConnectButtons(bool connected)
{
    m_views.view->setConnectButtons(connected);
}

void ServiceControl::minimise()
{
    m_views.view->minimise();
}

bool ServiceControl::askEndProgram(const std::string& text)
{
    const QString question = m_deps.station.alarmText() + fromCp1252(text);
    return m_deps.prompter.ask(question, QStringLiteral("INFO"), Prompter::Buttons::YesNo) ==
           Prompter::Answer::Yes;
}

void ServiceControl::endProgram()
{
    m_views.frame->hide();
    m_deps.station.endProgram();
}

} // namespace rufana
