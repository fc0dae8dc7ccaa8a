#pragma once

#include "wire/Codes.h"
#include "wire/LineAssembler.h"

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::decoder {

// The service's side of the decoder-service protocol (wire/Codes.h) for one
// client, as a pure state machine: bytes in, bytes out. The server owns the sockets and
// calls this; nothing here reads the clock, the network or a file (the
// credentials come through CredentialSource).
//
// Lines end with CR LF in both directions (a bare LF or CR from a client is
// accepted). Commands are the first three characters of a line:
//
//   on connect   "100;<name> <version> READY"
//   "210"        information block:
//                  "111:1:<hex name>" "111:2:<hex system>" "111:3:0020"
//                  "111:4:0004" "111:5:" "111:0"          (hex in small letters)
//   "220:<hex user>:<hex password>:<token>"
//                "100" logged in; "101:008" a token other than "0004";
//                "101:003" wrong or malformed credentials; fewer than four
//                fields "101:004;TOO FEW ARGUMENTS"
//   "202"        "100" when logged in, "101:001" before
//   "203"        one "103:<channel>:<hex name>:<bitmask>" line per channel
//                (1 five-tone, 2 FMS, 4 POCSAG 512, 8 POCSAG 1200,
//                16 POCSAG 2400), when logged in; "101:001" before
//   "299"        "199", then the connection is closed
//   anything else  "101:004" when logged in, "101:001" before
//
// Blank lines are ignored; a line longer than the assembler's limit is
// dropped whole (wire::LineAssembler), so a client that never ends a
// line cannot make the session's memory grow. Message lines ("300", "310",
// "320") go only to logged-in clients; the server asks loggedIn().
//
// Guessing the login is the server's to slow down, so the session can hand
// it the moments that matter (LoginGate): it stops after a refused login
// ("101:003") with the lines that followed still queued, and, while logins
// are held, before a login it would otherwise check. The next receive() or
// resume() goes on from there. A client that is logged in is never held.
// With the gate open (the default) every line is answered at once.

using wire::kLoginToken;

struct Credentials
{
    std::string user;
    std::string password; // never logged or shown
};

// Where the accepted credentials come from. Asked at every login, so a
// changed file takes effect without a restart. Nothing means that no login
// can succeed.
class CredentialSource
{
public:
    virtual ~CredentialSource() = default;
    virtual std::optional<Credentials> credentials() = 0;
};

struct ChannelInfo
{
    int number = 0;
    std::string name;
    unsigned kinds = 0; // the bitmask of "103"
};

struct ServiceIdentity
{
    std::string name = "rufana-decoder";
    std::string version;
    std::string system; // operating system and release, for "111:2:"
    std::vector<ChannelInfo> channels;
};

// Compares without an early exit: the time taken depends only on the length
// of `given`, never on where it differs from `expected`.
bool constantTimeEquals(std::string_view expected, std::string_view given);

class ServerSession
{
public:
    struct Output
    {
        std::string bytes;         // to send, CR LF included
        bool close = false;        // close after sending
        bool loginRefused = false; // wrong credentials: the rest waits
        bool waitsAtLogin = false; // stopped before a held login
    };

    ServerSession(const ServiceIdentity& identity, CredentialSource& credentials);

    std::string greeting() const;
    Output receive(std::string_view bytes);
    // Handles what is still queued.
    Output resume() { return receive({}); }
    enum class LoginGate
    {
        Open,              // every line at once
        PauseAfterRefusal, // stop after a refused login
        Held,              // and before a login of a client not logged in
    };
    void setLoginGate(LoginGate gate) { m_gate = gate; }
    bool loggedIn() const { return m_loggedIn; }
    bool closing() const { return m_closing; }

private:
    void handleLine(std::string_view line, Output& out);
    void login(std::string_view line, Output& out);

    const ServiceIdentity& m_identity;
    CredentialSource& m_credentials;
    wire::LineAssembler m_assembler;
    // Lines received and not handled yet; at most what one read brings, as
    // the server reads no more while the session waits.
    std::deque<std::string> m_queued;
    LoginGate m_gate = LoginGate::Open;
    bool m_refused = false;
    bool m_loggedIn = false;
    bool m_closing = false;
};

} // namespace rufana::decoder
