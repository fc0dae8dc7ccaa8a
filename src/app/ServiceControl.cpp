#include "app/ServiceControl.h"

#include "app/Evaluator.h"
#include "app/MainWindowControl.h"
#include "app/ModeLine.h"
#include "app/Station.h"
#include "app/Transmitter.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/TelnetIni.h"
#include "platform/Prompter.h"
#include "settings/Cp1252.h"

#include <QMetaObject>
#include <algorithm>

namespace rufana {

namespace {

const QString kFrmaw = QStringLiteral("frmaw");
const QString kFrmsound = QStringLiteral("frmsound");

// The indicator colours as Windows colour values give them: 8453888
// (0x80FF00, blue-green-red) is spring green, 255 is red.
constexpr int kIndicatorGreen = ModeLine::kGreen;
constexpr int kIndicatorRed = 0xFF0000;

QString fromBytes(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string toBytes(const QString& text)
{
    return utf8ToCp1252(text.toStdString());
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
            m_socket->connectTo(fromBytes(address), static_cast<quint16>(port));
        return {r.ok, toBytes(r.error)};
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

ServiceControl::ServiceControl(Station& station)
    : m_station(station), m_link(std::make_unique<Link>(station.makeServiceSocket())),
      m_session(std::make_unique<evaluation::ServiceSession>(
          *m_link, static_cast<evaluation::ServiceView&>(*this)))
{
    m_tmrOK.setObjectName(QStringLiteral("tmrOK"));
    m_tmrOK.setInterval(kTestIntervalMs);
    m_tmrneustart.setObjectName(QStringLiteral("tmrneustart"));
    m_tmrneustart.setInterval(kRestartIntervalMs);
    connect(&m_tmrOK, &QTimer::timeout, this, &ServiceControl::tmrOK_Timer);
    connect(&m_tmrneustart, &QTimer::timeout, this, &ServiceControl::tmrneustart_Timer);
    connect(&station.tmrA1(), &QTimer::timeout, this, &ServiceControl::tmrA1_Timer);
    connect(&station.evaluator(), &Evaluator::sessionLine, this, [this](const QString& line) {
        m_alarmText = line;
        if (m_showInList)
            addToSessionList(line);
    });
}

ServiceControl::~ServiceControl()
{
    // The session closes the link it was given; both go together.
    m_session.reset();
    m_link.reset();
}

bool ServiceControl::hasWindow() const
{
    return m_station.forms().isLoaded(kFrmaw);
}

void ServiceControl::prepare()
{
    Forms& f = m_station.forms();
    QTimer& tmrA1 = m_station.tmrA1();
    // An empty or zero interval in line 07 would poll without pause.
    tmrA1.setInterval(std::max(1, m_station.settings().tmrA1IntervalMs));
    if (!hasWindow())
        return;
    m_station.mainWindow().setFeatureHandler(menu::kServiceClient, [this] { showWindow(); });
    showInterval();
    // At the right edge of the main window, where the station keeps it; the
    // main window is at its stored place from the end of start-up on.
    const WindowPlacement& frm1 = m_station.settings().frm1;
    f.moveTwips(kFrmaw, frm1.left + f.widthTwips(QStringLiteral("frm1")), frm1.top);
    f.setCaption(kFrmaw, QStringLiteral("Telnet-Client"));
    m_showInList = true;
    m_session->setFmsEnabled(true);
    ReadConnectionSettings();
}

// ---- connection settings ------------------------------------------------

void ServiceControl::settingsToWindow(const evaluation::ConnectionSettings& s)
{
    Forms& f = m_station.forms();
    f.setText(kFrmaw, QStringLiteral("edIP"), fromBytes(s.address));
    f.setText(kFrmaw, QStringLiteral("edPort"), fromBytes(s.port));
    f.setText(kFrmaw, QStringLiteral("edUser"), fromBytes(s.user));
    f.setText(kFrmaw, QStringLiteral("edPasswort"), fromBytes(s.password));
    f.setChecked(kFrmaw, QStringLiteral("chkStart"), s.autoStart);
    f.setChecked(kFrmaw, QStringLiteral("chkMinmiert"), s.minimise);
    f.setChecked(kFrmaw, QStringLiteral("chkSave"), s.save);
    f.setChecked(kFrmaw, QStringLiteral("chkZVEI"), s.zveiEnabled);
    f.setChecked(kFrmaw, QStringLiteral("chkFMS"), s.fmsEnabled);
    f.setChecked(kFrmaw, QStringLiteral("chkPocsag"), s.pocsagEnabled);
}

evaluation::ConnectionSettings ServiceControl::settingsFromWindow() const
{
    const Forms& f = m_station.forms();
    evaluation::ConnectionSettings s;
    s.address = toBytes(f.text(kFrmaw, QStringLiteral("edIP")));
    s.port = toBytes(f.text(kFrmaw, QStringLiteral("edPort")));
    s.user = toBytes(f.text(kFrmaw, QStringLiteral("edUser")));
    s.password = toBytes(f.text(kFrmaw, QStringLiteral("edPasswort")));
    s.autoStart = f.isChecked(kFrmaw, QStringLiteral("chkStart"));
    s.minimise = f.isChecked(kFrmaw, QStringLiteral("chkMinmiert"));
    s.save = f.isChecked(kFrmaw, QStringLiteral("chkSave"));
    s.zveiEnabled = f.isChecked(kFrmaw, QStringLiteral("chkZVEI"));
    s.fmsEnabled = f.isChecked(kFrmaw, QStringLiteral("chkFMS"));
    s.pocsagEnabled = f.isChecked(kFrmaw, QStringLiteral("chkPocsag"));
    return s;
}

evaluation::TelnetIniRead ServiceControl::loadConnectionSettings()
{
    evaluation::TelnetIniRead read = evaluation::readTelnetIni(m_station.paths());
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
    const evaluation::TelnetIniRead read = loadConnectionSettings();
    // With the evaluation off nothing would read the session: the switch
    // connects when it is turned on.
    if (!m_station.evaluationActive())
        return;
    if (!read.found) {
        m_station.forms().show(kFrmaw);
        m_session->connect();
    } else if (read.settings.autoStart) {
        m_session->connect();
    }
}

bool ServiceControl::SaveConnectionSettings()
{
    std::vector<std::string> warnings;
    const FileResult written = evaluation::writeTelnetIni(m_station.paths(), settingsFromWindow(),
                                                          m_station.paths().stationDir().string(),
                                                          m_station.now(), &warnings);
    if (!written) {
        // Reading the old file back would put its values over what the
        // operator typed; the fields stay, the message says why.
        m_station.prompter().inform(
            QStringLiteral("Die Verbindungseinstellungen konnten nicht gespeichert werden.\r") +
                QString::fromStdString(written.error),
            QStringLiteral("Rufana Hinweis"));
        return false;
    }
    if (!warnings.empty()) {
        QString text;
        for (const std::string& w : warnings)
            text += QString::fromStdString(w) + QLatin1Char('\r');
        m_station.prompter().inform(text.trimmed(), QStringLiteral("Rufana Hinweis"));
    }
    m_tmrOK.stop();
    ReadConnectionSettings();
    m_station.forms().hide(kFrmaw);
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
    m_session->closeSession();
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
    m_session->sendCommand(toBytes(text));
    m_station.forms().setText(kFrmaw, QStringLiteral("edEingabe"), QString());
}

void ServiceControl::udn1_Click(int step)
{
    QTimer& tmrA1 = m_station.tmrA1();
    tmrA1.setInterval(std::max(1, tmrA1.interval() + step));
    showInterval();
}

void ServiceControl::showInterval()
{
    if (hasWindow())
        m_station.forms().setText(kFrmaw, QStringLiteral("lblSK"),
                                  QString::number(m_station.tmrA1().interval()));
}

void ServiceControl::showWindow()
{
    if (!hasWindow())
        return;
    // A window minimised after the login comes back in its normal size.
    QMetaObject::invokeMethod(m_station.forms().form(kFrmaw), "showNormal");
    m_station.forms().raise(kFrmaw);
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
    const int row = m_lbA1.rowCount();
    m_lbA1.insertRows(row, 1);
    m_lbA1.setData(m_lbA1.index(row), entry);
}

// ---- timers ---------------------------------------------------------------

void ServiceControl::tmrA1_Timer()
{
    // The FMS send and the acknowledgement switch start tmrA1 whatever the
    // evaluator switch says; with the evaluation off nothing is read.
    if (!m_station.evaluationActive()) {
        m_station.tmrA1().stop();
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

// ---- ServiceView ------------------------------------------------------------

void ServiceControl::setStatus(const std::string& text)
{
    if (hasWindow())
        m_station.forms().setText(kFrmaw, QStringLiteral("lblInfo"), fromBytes(text));
}

void ServiceControl::setHint(const std::string& text)
{
    if (!hasWindow())
        return;
    const QString hint = fromBytes(text);
    m_station.forms().set(kFrmaw, QStringLiteral("lblInfo"), "toolTip", hint);
    m_station.forms().setText(kFrmaw, QStringLiteral("lblHinweis"), hint);
}

void ServiceControl::addToList(const std::string& entry)
{
    addToSessionList(fromBytes(entry));
}

void ServiceControl::showRaw(const std::string& line)
{
    if (hasWindow())
        m_station.forms().setText(kFrmaw, QStringLiteral("edRX"), fromBytes(line));
}

void ServiceControl::setTimerRunning(evaluation::ServiceTimer timer, bool running)
{
    QTimer* t = nullptr;
    switch (timer) {
    case evaluation::ServiceTimer::Receive:
        t = &m_station.tmrA1();
        break;
    case evaluation::ServiceTimer::ConnectionTest:
        t = &m_tmrOK;
        break;
    case evaluation::ServiceTimer::Restart:
        t = &m_tmrneustart;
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
    QTimer& tmr4 = m_station.transmitter().tmr4();
    m_boxPollingWasActive = tmr4.isActive();
    tmr4.stop();
}

void ServiceControl::resumeBoxPolling()
{
    if (m_boxPollingWasActive)
        m_station.transmitter().tmr4().start();
    m_boxPollingWasActive = false;
}

void ServiceControl::setIndicator(bool connected)
{
    if (!m_station.forms().isLoaded(kFrmsound) ||
        !m_station.forms().isChecked(kFrmsound, QStringLiteral("chkAWEIN")))
        return;
    setIndicatorColour(m_station.forms(), QStringLiteral("lblsoundAW"),
                       connected ? kIndicatorGreen : kIndicatorRed);
}

void ServiceControl::setConnectButtons(bool connected)
{
    if (!hasWindow())
        return;
    m_station.forms().set(kFrmaw, QStringLiteral("cmdConnect"), "enabled", !connected);
    m_station.forms().set(kFrmaw, QStringLiteral("cmddisconnect"), "enabled", connected);
}

void ServiceControl::minimise()
{
    if (hasWindow())
        QMetaObject::invokeMethod(m_station.forms().form(kFrmaw), "minimise");
}

bool ServiceControl::askEndProgram(const std::string& text)
{
    const QString question = m_alarmText + fromBytes(text);
    return m_station.prompter().ask(question, QStringLiteral("INFO"), Prompter::Buttons::YesNo) ==
           Prompter::Answer::Yes;
}

void ServiceControl::endProgram()
{
    if (hasWindow())
        m_station.forms().hide(kFrmaw);
    emit m_station.quitRequested();
}

void ServiceControl::outputAlarmLine(const std::string& line)
{
    m_alarmText = fromBytes(line);
    m_station.evaluator().outputStationLine(line);
}

void ServiceControl::handleMessage(evaluation::LineKind, const std::string& line)
{
    // The evaluator takes the line without its line end.
    m_station.evaluator().handleServiceLine(std::string(evaluation::LineBody(line)));
}

} // namespace rufana
