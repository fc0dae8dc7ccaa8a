#pragma once

#include "settings/TelnetIni.h"
#include "settings/Text.h"
#include "wire/Codes.h"
#include "wire/LineAssembler.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// The decoder service's TCP text protocol (wire/Codes.h), as far as the
// station speaks it. Every line is 1252 bytes ended by CR LF (a bare LF or CR
// is accepted too).
//
// Sent by the station:
//   "210"                                  open the session, right after connecting
//   "220:" UserHex ":" PasswordHex ":" Token  login; UserHex/PasswordHex are the
//                                          character codes of the trimmed texts as
//                                          capital hex digits, Token the four
//                                          characters of "111:4:"
//   "202"                                  connection test
//   anything typed into the command field  passed on unchanged
//
// Received (recognised by their first characters):
//   "100..."    positive answer; the greeting the service sends on connect
//               reads "100;<name> <version> READY"
//   "101:nnn"   negative answer ("101:001" not logged in, "101:003" wrong
//               credentials, "101:008" wrong token)
//   "111:n:..." information block, the answer to "210":
//                 "111:1:<hex>", "111:2:<hex>"  texts in hex (shown decoded)
//                 "111:4:tttt"                  login token, columns 7-10
//                 "111:0"                       end of the block
//               other "111" lines are shown as they stand
//   "300:..."   five-tone message     } formatted by MessageFormat; the field
//   "310:..."   FMS message           } positions are in wire/MessageLine.h
//   "320:..."   POCSAG message        }
//   anything else is shown raw and otherwise ignored.
//
// Hex text is decoded by HexDecode (settings/Hex.h).

// The station reads the received lines by the wire's own kinds and cuts them
// with the wire's assembler.
using wire::classifyLine;
using wire::LineAssembler;
using wire::LineKind;

// The two commands the station sends on its own, CR LF included.
inline const std::string kOpenSessionCommand = std::string(wire::kOpenSession) + std::string(kCrLf);
inline const std::string kConnectionTestCommand =
    std::string(wire::kConnectionTest) + std::string(kCrLf);

// Capital hex digits of each byte's code in order ("User" gives 55736572).
// The historic form drops leading zeros, which only ever matters for control
// characters below 0x10; those are written with two digits, because the
// service reads the field in pairs and could not decode a single digit.
std::string credentialHex(std::string_view text);

// "220:" UserHex ":" PasswordHex ":" token, CR LF included. Carries the
// password in a reversible form: send it, never show or log it.
std::string loginLine(std::string_view user, std::string_view password, std::string_view token);

// One line of the information block.
struct InfoLine
{
    std::optional<std::string> listEntry; // what the session list shows; none for the token
    std::optional<std::string> token;     // "111:4:": columns 7-10
    bool endOfBlock = false;              // "111:0"
};
InfoLine parseInfoLine(std::string_view line);

// The connection's port text as a port number: the rounded decimal number,
// 1 to 65535; anything else gives nothing.
std::optional<int> parsePort(std::string_view text);

// The socket as the client sees it: an app adapter puts platform/ServiceSocket
// behind it; tests use scripted links or real TCP. Every call returns at once
// except open(), which may block for the connection attempt.
class ServiceLink
{
public:
    struct OpenResult
    {
        bool ok = false;
        std::string error; // 1252 text: why no connection was made
    };
    struct Received
    {
        std::string bytes;   // what was there, possibly nothing
        bool failed = false; // the connection is closed or broken
    };

    virtual ~ServiceLink() = default;
    // Ends an earlier connection first.
    virtual OpenResult open(const std::string& address, int port) = 0;
    // Writes and flushes; false when the connection is gone.
    virtual bool send(std::string_view bytes) = 0;
    // Non-blocking: what has arrived since the last call. Bytes that arrived
    // before the peer closed are delivered together with failed = true.
    virtual Received receive() = 0;
    virtual void close() = 0;
};

// The timers the client starts and stops; the window owns them.
enum class ServiceTimer
{
    Receive,        // tmrA1
    ConnectionTest, // tmrOK
    Restart,        // tmrneustart
    SlowRetry,      // tmrRetry: after the ten steps, every kSlowRetrySeconds
};

// The evaluator window's side of the session as the client drives it:
// texts, buttons and the connection's timers. All texts are 1252 bytes.
class ServiceView
{
public:
    virtual ~ServiceView() = default;
    virtual void setStatus(const std::string& text) = 0;  // lblInfo caption
    virtual void setHint(const std::string& text) = 0;    // lblInfo's secondary hint
    virtual void addToList(const std::string& entry) = 0; // lbA1, last entry selected
    virtual void showRaw(const std::string& line) = 0;    // edRX
    virtual void setTimerRunning(ServiceTimer timer, bool running) = 0;
    // The main window's box polling (tmr4) pauses while received lines are
    // handled; resume restores whatever state it had before the pause, so a
    // transmission that stopped it keeps it stopped.
    virtual void pauseBoxPolling() = 0;
    virtual void resumeBoxPolling() = 0;
    // lblsoundAW: green (8453888) or red (255), only when chkAWEIN is ticked.
    virtual void setIndicator(bool connected) = 0;
    // connected: cmddisconnect enabled and cmdConnect disabled; else the reverse.
    virtual void setConnectButtons(bool connected) = 0;
    virtual void minimise() = 0;
    // Yes/No box titled "INFO"; the window puts the current AlarmText in front
    // of `text`. True for Yes.
    virtual bool askEndProgram(const std::string& text) = 0;
    // After Yes: close the evaluator window and end the program.
    virtual void endProgram() = 0;
};

// Where the session hands what it received for the alarm path: the
// evaluator implements it. Texts are 1252 bytes without a line end.
class ServiceMessageSink
{
public:
    virtual ~ServiceMessageSink() = default;
    // A "300", "310" or "320:" line of an evaluated channel.
    virtual void message(LineKind kind, const std::string& line) = 0;
    // The client's own message for the alarm output (lists and day logs).
    virtual void stationLine(const std::string& line) = 0;
};

// The station's side of the decoder-service session: the reconnection
// sequence (tmrneustart), the receive loop (tmrA1), the connection test (tmrOK)
// and the manual connect, disconnect and command entry. It owns the session
// state (RestartStep, TestTick, AnswerOk, LoginToken) and touches the outside
// only through the link, the view and the message sink, so every step runs
// in tests without a window or a socket.
//
// Wiring: the window implements ServiceView, the evaluator
// ServiceMessageSink, the app adapts ServiceSocket to ServiceLink; the three timer slots call
// restartTick(), receiveTick() and testTick(). After reading telnet.ini the window calls
// setSettings() and, when the file was missing or asks for an automatic start, connect().
//
// Every complete line is handled once, whichever of the ticks received it:
// the answers the sequence waits for (greeting, information block, login
// answer, test answer) are recognised by the state the session is in.
// Handing a line on returns without running the event loop (the evaluator
// queues what would block, such as its automatic answer), so no tick runs
// inside another and the lines reach the logs in the order they came.
//
// A connection the service closes (it ended or was restarted) is noticed by
// the receive loop as well as by the connection test: the lines that arrived
// before the close are handled, then "Verbindung unterbrochen" and the
// reconnection sequence start at once, as after a failed connection test.
//
// An alarm station must not stay deaf until someone clicks "Verbinden": a
// service that is away longer than the ten steps (a receiver PC that
// reboots, a restart with a start delay) is given up with the usual message
// and alarm line, and then tried again every kSlowRetrySeconds, which the
// status line says once, until it answers; the login follows at once, at the
// sequence's own pace. A service that dies during every login comes back to
// this slower pace, without another alarm line, instead of being given up.
// Only Disconnect() (the operator's "Trennen", the evaluator switch, the
// program's end) stops the attempts for good.
class ServiceSession
{
public:
    static constexpr int kGiveUpAfterSteps = 10;
    // A refused attempt on the same machine costs nothing; one to a host that
    // does not answer blocks for the socket's connection timeout, so the pace
    // stays well above it. Short enough that the station is logged in again
    // within a few seconds of the service's return.
    static constexpr int kSlowRetrySeconds = 5;
    static constexpr int kTestTickAfterConnect = 550;
    static constexpr int kTestSendTick = 599;
    static constexpr int kTestReceiveTick = 600;

    ServiceSession(ServiceLink& link, ServiceView& view, ServiceMessageSink& messages);

    void setSettings(const ConnectionSettings& settings) { m_settings = settings; }
    const ConnectionSettings& settings() const { return m_settings; }
    // chkZVEI, chkFMS, chkPocsag: apply from the next received line on.
    void setZveiEnabled(bool on) { m_settings.zveiEnabled = on; }
    void setFmsEnabled(bool on) { m_settings.fmsEnabled = on; }
    void setPocsagEnabled(bool on) { m_settings.pocsagEnabled = on; }

    // Connect() (cmdConnect): the connection is made by the next restart tick.
    void connect();
    // Disconnect() (cmddisconnect): ends the session and any reconnection in
    // progress.
    void disconnect();
    // edEingabe + Enter: the text and CR LF, unchanged.
    bool sendCommand(std::string_view text);

    void restartTick(); // tmrneustart_Timer
    void receiveTick(); // tmrA1_Timer
    void testTick();    // tmrOK_Timer
    void retryTick();   // tmrRetry_Timer: one attempt after the sequence gave up

    int restartStep() const { return m_restartStep; }
    int testTickCount() const { return m_testTick; }
    bool answerOk() const { return m_answerOk; }
    const std::string& loginToken() const { return m_token; }
    std::size_t droppedLines() const { return m_assembler.droppedLines(); }

private:
    enum class Phase
    {
        Idle,          // no sequence running (connected or not)
        Connect,       // next tick connects
        AwaitGreeting, // "210" sent, waiting for "100" and the token
        AwaitLogin,    // login sent, waiting for "100" or "101"
        Decide,        // login answered, next tick settles
        Resting,       // no credentials: no login is sent
        GivenUp,       // more than kGiveUpAfterSteps steps; tried again slowly
    };
    enum class Answer
    {
        None,
        Accepted,
        Refused
    };

    // Opens the link and sends "210". announce: the status says so first;
    // the slow attempts keep their status until one succeeds.
    void stepConnect(bool announce = true);
    void giveUp();
    void stepAwaitGreeting();
    void stepAwaitLogin();
    void stepDecide();
    void sendLogin();
    void resetSession();
    // Receives and handles every complete line; false when the link failed.
    bool pump();
    void dispatch(const std::string& line);
    // A message line of a channel that is evaluated.
    bool handsOn(LineKind kind) const;
    void handleOk(const std::string& line);
    void handleRefused(const std::string& line);
    void handleInfo(const std::string& line);
    void connectionLost();
    // "Verbindung unterbrochen": Disconnect() and Connect(), as the
    // connection test does when its receive fails.
    void restartAfterLoss();
    void closeLink();

    ServiceLink& m_link;
    ServiceView& m_view;
    ServiceMessageSink& m_messages;
    ConnectionSettings m_settings;
    LineAssembler m_assembler;
    Phase m_phase = Phase::Idle;
    Answer m_loginAnswer = Answer::None;
    Answer m_testAnswer = Answer::None;
    bool m_testReceiving = false;
    bool m_greeted = false;
    bool m_tokenSeen = false;
    bool m_infoEnded = false;
    int m_restartStep = 0;
    int m_testTick = 0;
    bool m_answerOk = false;
    // The station opened the link and has not closed it since: a receive
    // that fails now means the service closed it.
    bool m_linkOpen = false;
    // Since the last Connect(): the sequence gave up once (its message and
    // alarm line are out), and the status has said the slower pace.
    bool m_gaveUp = false;
    bool m_slowPaceSaid = false;
    std::string m_token;
};

} // namespace rufana::evaluation
