#include "evaluation/ServiceProtocol.h"

#include "settings/Hex.h"
#include "settings/Text.h"
#include "wire/Codes.h"

namespace rufana::evaluation {

namespace {

// Status and list texts of the evaluator window, 1252 bytes.
constexpr std::string_view kStatusTrying = "Warten - Verbindungsversuch zu Server ";
constexpr std::string_view kHintConnected = "  Verbindung erfolgreich zu ";
constexpr std::string_view kHintNoConnection = "  Keine Verbindung zu ";
constexpr std::string_view kHintConnectionLost = "  Verbindung verloren zu ";
constexpr std::string_view kHintDisconnected = "Verbindung zu Frontend beendet";
constexpr std::string_view kStatusServiceOk = "Verbindung zu MONITORD OK";
constexpr std::string_view kStatusLoginOk = " Login OK";
constexpr std::string_view kStatusLoginRefused =
    " Login nicht OK, versuche Neustart mit Admin-Rechten ";
constexpr std::string_view kStatusEstablished = "Verbindung zu MONOTORD hergestellt";
constexpr std::string_view kAskEndProgram =
    "\rLogin nicht OK, versuche Neustart mit Admin-Rechten\r--Programm beenden?";
constexpr std::string_view kStatusGivenUp = "Verbindung nicht m\xF6glich";
constexpr std::string_view kStatusSlowPace = "Verbindung nicht m\xF6glich, neuer Versuch alle ";
constexpr std::string_view kAlarmGivenUp = "  Verbindung nicht m\xF6glich, Abbruch!";
constexpr std::string_view kStatusInterrupted = "Verbindung unterbrochen";
constexpr std::string_view kStatusNoService = "Keine Verbindung zu MONITORD";
constexpr std::string_view kStatusTestOk = "Test 100  (OK)";

std::string join(std::string_view a, std::string_view b)
{
    std::string out(a);
    out += b;
    return out;
}

std::string refusedStatus(std::string_view line)
{
    return "Antwort " + Mid(line, 1, 7) + "  (Fehler)";
}

} // namespace

std::string credentialHex(std::string_view text)
{
    return upperHex(trim(text));
}

std::string loginLine(std::string_view user, std::string_view password, std::string_view token)
{
    return std::string(wire::kLogin) + ":" + credentialHex(user) + ":" + credentialHex(password) +
           ":" + std::string(token) + std::string(kCrLf);
}

InfoLine parseInfoLine(std::string_view line)
{
    InfoLine info;
    if (line.starts_with(wire::kInfoName) || line.starts_with(wire::kInfoSystem)) {
        const std::size_t head = wire::kInfoName.size();
        info.listEntry = std::string(line.substr(0, head)) + HexDecode(line.substr(head));
    } else if (line.starts_with(wire::kInfoToken)) {
        info.token = Mid(line, static_cast<int>(wire::kInfoToken.size()) + 1,
                         static_cast<int>(wire::kLoginToken.size()));
    } else {
        info.listEntry = std::string(line);
        info.endOfBlock =
            line == wire::kInfoEnd || (line.starts_with(wire::kInfoEnd) &&
                                       line.substr(wire::kInfoEnd.size()).starts_with(':'));
    }
    return info;
}

std::optional<int> parsePort(std::string_view text)
{
    const std::string t = trim(text);
    std::size_t i = 0;
    long long whole = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        whole = whole * 10 + (t[i] - '0');
        if (whole > 65535)
            return std::nullopt;
        ++i;
    }
    if (i == 0)
        return std::nullopt;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (i < t.size() && t[i] >= '5' && t[i] <= '9')
            ++whole;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
    }
    if (i != t.size() || whole < 1 || whole > 65535)
        return std::nullopt;
    return static_cast<int>(whole);
}

ServiceSession::ServiceSession(ServiceLink& link, ServiceView& view, ServiceMessageSink& messages)
    : m_link(link), m_view(view), m_messages(messages)
{
}

void ServiceSession::connect()
{
    m_restartStep = 0;
    m_testTick = kTestTickAfterConnect;
    m_phase = Phase::Connect;
    m_gaveUp = false;
    m_slowPaceSaid = false;
    m_view.setTimerRunning(ServiceTimer::SlowRetry, false);
    m_view.setTimerRunning(ServiceTimer::Restart, true);
}

void ServiceSession::disconnect()
{
    closeLink();
    m_assembler.clear();
    m_phase = Phase::Idle;
    m_view.setIndicator(false);
    m_view.setConnectButtons(false);
    m_view.setTimerRunning(ServiceTimer::Receive, false);
    m_view.setTimerRunning(ServiceTimer::ConnectionTest, false);
    // A reconnection in progress would open the session again on its next
    // tick; the operator asked for the opposite.
    m_view.setTimerRunning(ServiceTimer::Restart, false);
    m_view.setTimerRunning(ServiceTimer::SlowRetry, false);
    m_view.setHint(std::string(kHintDisconnected));
}

bool ServiceSession::sendCommand(std::string_view text)
{
    return m_link.send(std::string(text) + std::string(kCrLf));
}

void ServiceSession::restartTick()
{
    ++m_restartStep;
    m_view.setTimerRunning(ServiceTimer::Receive, false);
    switch (m_phase) {
    case Phase::GivenUp:
        // Restarted by the connection test after the sequence gave up: a new
        // round of attempts, which takes over from the slow ones.
        m_view.setTimerRunning(ServiceTimer::SlowRetry, false);
        m_restartStep = 1;
        stepConnect();
        break;
    case Phase::Idle:
    case Phase::Connect:
        stepConnect();
        break;
    case Phase::AwaitGreeting:
        stepAwaitGreeting();
        break;
    case Phase::AwaitLogin:
        stepAwaitLogin();
        break;
    case Phase::Decide:
        stepDecide();
        break;
    case Phase::Resting:
        break;
    }
    if (m_restartStep > kGiveUpAfterSteps)
        giveUp();
    if (m_answerOk)
        m_view.setTimerRunning(ServiceTimer::Receive, true);
}

void ServiceSession::giveUp()
{
    // Said once per outage: a service that dies during every login comes
    // back here after each slow attempt that reached it.
    if (!m_gaveUp) {
        m_view.setStatus(std::string(kStatusGivenUp));
        m_messages.stationLine(std::string(kAlarmGivenUp));
    }
    m_gaveUp = true;
    m_view.setTimerRunning(ServiceTimer::Restart, false);
    // Idle: the refused login's question was answered, which disconnected.
    if (m_phase == Phase::Idle)
        return;
    closeLink();
    m_answerOk = false;
    m_phase = Phase::GivenUp;
    // "Trennen" is what stops the attempts for good, so it stays at hand
    // while they go on ("Verbinden" would only start what runs already).
    m_view.setConnectButtons(true);
    m_view.setTimerRunning(ServiceTimer::SlowRetry, true);
}

void ServiceSession::retryTick()
{
    // A round of the sequence took over (the connection test, "Verbinden"),
    // or the session was ended.
    if (m_phase != Phase::GivenUp) {
        m_view.setTimerRunning(ServiceTimer::SlowRetry, false);
        return;
    }
    if (!m_slowPaceSaid) {
        m_view.setStatus(std::string(kStatusSlowPace) + std::to_string(kSlowRetrySeconds) + " s");
        m_slowPaceSaid = true;
    }
    stepConnect(false);
    if (m_phase != Phase::AwaitGreeting) {
        m_phase = Phase::GivenUp;
        return;
    }
    // The service answers: greeting and login at the sequence's own pace,
    // with its ten steps.
    m_view.setStatus(join(kStatusTrying, m_settings.address));
    m_view.setTimerRunning(ServiceTimer::SlowRetry, false);
    m_restartStep = 1;
    m_view.setTimerRunning(ServiceTimer::Restart, true);
}

void ServiceSession::resetSession()
{
    closeLink();
    m_assembler.clear();
    m_token.clear();
    m_tokenSeen = false;
    m_greeted = false;
    m_infoEnded = false;
    m_loginAnswer = Answer::None;
}

void ServiceSession::stepConnect(bool announce)
{
    if (announce)
        m_view.setStatus(join(kStatusTrying, m_settings.address));
    resetSession();
    ServiceLink::OpenResult opened;
    if (const std::optional<int> port = parsePort(m_settings.port)) {
        opened = m_link.open(m_settings.address, *port);
    } else {
        opened.error = "Port \"" + m_settings.port + "\" ung\xFCltig";
    }
    // The connection attempt's result decides: a refused or failed attempt is
    // reported as such, and the next tick tries again until the sequence
    // gives up.
    if (opened.ok && !m_link.send(kOpenSessionCommand)) {
        opened.ok = false;
        opened.error = "Senden fehlgeschlagen";
    }
    if (!opened.ok) {
        closeLink();
        m_answerOk = false;
        m_view.setHint(join(kHintNoConnection, m_settings.address) + ": " + opened.error);
        m_phase = Phase::Connect;
        return;
    }
    m_linkOpen = true;
    m_view.setConnectButtons(true);
    m_view.setHint(join(kHintConnected, m_settings.address));
    m_phase = Phase::AwaitGreeting;
}

void ServiceSession::closeLink()
{
    m_link.close();
    m_linkOpen = false;
}

void ServiceSession::connectionLost()
{
    closeLink();
    m_answerOk = false;
    m_view.setConnectButtons(false);
    m_view.setHint(join(kHintConnectionLost, m_settings.address));
    m_phase = Phase::Connect;
}

void ServiceSession::stepAwaitGreeting()
{
    if (!pump()) {
        connectionLost();
        return;
    }
    // The token travels in the information block that answers "210"; a login
    // sent before it arrived would be refused ("101:008"), so the step waits
    // for it (or for the end of the block) as long as the sequence lasts.
    if (!m_greeted || !(m_tokenSeen || m_infoEnded))
        return;
    if (credentialHex(m_settings.user).empty() || credentialHex(m_settings.password).empty()) {
        m_view.setTimerRunning(ServiceTimer::Restart, false);
        m_phase = Phase::Resting;
        return;
    }
    m_loginAnswer = Answer::None;
    sendLogin();
    m_phase = Phase::AwaitLogin;
}

void ServiceSession::stepAwaitLogin()
{
    if (!pump()) {
        connectionLost();
        return;
    }
    // Only the service's answer tells whether the login passed: the greeting
    // set AnswerOk already, so without waiting a refused login ("101:003")
    // would be reported as " Login OK".
    if (m_loginAnswer == Answer::None)
        return;
    m_view.setStatus(std::string(m_answerOk ? kStatusLoginOk : kStatusLoginRefused));
    m_phase = Phase::Decide;
}

void ServiceSession::stepDecide()
{
    if (m_answerOk) {
        m_view.setStatus(std::string(kStatusEstablished));
        m_view.setTimerRunning(ServiceTimer::Restart, false);
        if (m_settings.minimise)
            m_view.minimise();
        m_restartStep = 0;
        m_phase = Phase::Idle;
        m_gaveUp = false;
        m_slowPaceSaid = false;
        return;
    }
    m_view.setStatus(std::string(kStatusLoginRefused));
    m_view.setTimerRunning(ServiceTimer::Restart, false);
    const bool endProgram = m_view.askEndProgram(join(m_settings.address, kAskEndProgram));
    disconnect();
    if (endProgram)
        m_view.endProgram();
}

void ServiceSession::sendLogin()
{
    if (credentialHex(m_settings.user).empty() || credentialHex(m_settings.password).empty())
        return;
    m_link.send(loginLine(m_settings.user, m_settings.password, m_token));
}

void ServiceSession::receiveTick()
{
    ServiceLink::Received received = m_link.receive();
    std::vector<std::string> lines = m_assembler.feed(received.bytes);
    // The receive loop notices a connection the service closed, not only the
    // connection test: the test comes up to 50 s later, and every alarm the
    // service sent after its restart would be lost until then. During the
    // reconnection sequence its own steps notice the loss, and a connection
    // the station closed itself (Disconnect(), the evaluator switch, the
    // program's end) is no loss.
    const bool lost =
        received.failed && m_linkOpen && (m_phase == Phase::Idle || m_phase == Phase::Resting);
    // What arrived before the close is handled first: none of it is lost.
    while (lost && !received.bytes.empty()) {
        received = m_link.receive();
        std::vector<std::string> more = m_assembler.feed(received.bytes);
        lines.insert(lines.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    if (lines.empty() && !lost)
        return;
    m_view.setTimerRunning(ServiceTimer::Receive, false);
    m_view.pauseBoxPolling();
    for (const std::string& line : lines)
        dispatch(line);
    if (lost) {
        restartAfterLoss();
    } else {
        m_view.setTimerRunning(ServiceTimer::ConnectionTest, true);
        m_view.setTimerRunning(ServiceTimer::Receive, true);
    }
    m_view.resumeBoxPolling();
}

void ServiceSession::testTick()
{
    ++m_testTick;
    if (m_testTick == kTestSendTick) {
        m_view.setTimerRunning(ServiceTimer::Receive, false);
        m_link.send(kConnectionTestCommand);
        return;
    }
    if (m_testTick != kTestReceiveTick)
        return;

    m_testReceiving = true;
    m_testAnswer = Answer::None;
    const bool alive = pump();
    m_testReceiving = false;
    if (!alive) {
        restartAfterLoss();
        return;
    }
    m_view.setIndicator(true);
    if (m_restartStep != 0) {
        m_view.setStatus(std::string(kStatusNoService));
        m_view.setTimerRunning(ServiceTimer::Restart, true);
    } else {
        // A refused test keeps its "Antwort 101:...  (Fehler)" status; the
        // login sent below is what repairs the session.
        if (m_testAnswer != Answer::Refused)
            m_view.setStatus(std::string(kStatusServiceOk));
        m_view.setTimerRunning(ServiceTimer::Restart, false);
        m_view.setTimerRunning(ServiceTimer::Receive, true);
        sendLogin();
    }
    m_testTick = 0;
}

void ServiceSession::restartAfterLoss()
{
    m_restartStep = 1;
    m_testTick = 0;
    m_view.setStatus(std::string(kStatusInterrupted));
    disconnect();
    connect();
    m_view.setTimerRunning(ServiceTimer::Receive, false);
    m_view.setIndicator(false);
}

bool ServiceSession::pump()
{
    const ServiceLink::Received received = m_link.receive();
    for (const std::string& line : m_assembler.feed(received.bytes))
        dispatch(line);
    return !received.failed;
}

void ServiceSession::dispatch(const std::string& line)
{
    const LineKind kind = classifyLine(line);
    // A message line of a channel that is evaluated goes on whole, without
    // its line end; the evaluator shows it in edRX as it formats it, so the
    // field has one writer. Everything else is shown here as it came.
    if (handsOn(kind)) {
        if (kind != LineKind::Pocsag)
            m_answerOk = true;
        m_messages.message(kind, line);
        return;
    }
    if (m_restartStep != 1)
        m_view.showRaw(line);
    switch (kind) {
    case LineKind::Ok:
        handleOk(line);
        break;
    case LineKind::Refused:
        handleRefused(line);
        break;
    case LineKind::Info:
        handleInfo(line);
        break;
    case LineKind::FiveTone:
    case LineKind::Fms:
        m_answerOk = true;
        break;
    case LineKind::Pocsag:
    case LineKind::Other:
        break;
    }
}

bool ServiceSession::handsOn(LineKind kind) const
{
    switch (kind) {
    case LineKind::FiveTone:
        return m_settings.zveiEnabled;
    case LineKind::Fms:
        return m_settings.fmsEnabled;
    case LineKind::Pocsag:
        return m_settings.pocsagEnabled;
    default:
        return false;
    }
}

void ServiceSession::handleOk(const std::string& line)
{
    m_answerOk = true;
    if (m_phase == Phase::AwaitGreeting) {
        m_view.addToList(Mid(line, 5, 21));
        m_view.setStatus(std::string(kStatusServiceOk));
        m_greeted = true;
    } else if (m_phase == Phase::AwaitLogin) {
        m_view.addToList(std::string(wire::kOk));
        m_view.setStatus(std::string(kStatusServiceOk));
        m_loginAnswer = Answer::Accepted;
    } else if (m_testReceiving) {
        m_view.setStatus(std::string(kStatusTestOk));
        m_testAnswer = Answer::Accepted;
        m_testTick = 0;
    } else {
        m_view.setStatus(std::string(kStatusServiceOk));
        m_view.setIndicator(true);
    }
}

void ServiceSession::handleRefused(const std::string& line)
{
    m_answerOk = false;
    m_view.setStatus(refusedStatus(line));
    if (m_phase == Phase::AwaitLogin)
        m_loginAnswer = Answer::Refused;
    if (m_testReceiving) {
        m_testAnswer = Answer::Refused;
        m_testTick = 0;
    }
}

void ServiceSession::handleInfo(const std::string& line)
{
    const InfoLine info = parseInfoLine(line);
    if (info.listEntry)
        m_view.addToList(*info.listEntry);
    if (info.token) {
        m_token = *info.token;
        m_tokenSeen = true;
    }
    if (info.endOfBlock)
        m_infoEnded = true;
}

} // namespace rufana::evaluation
