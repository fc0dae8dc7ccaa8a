/*
 * Runs one client's side of the line protocol. receive hands incoming bytes to the line assembler
 * and queues the complete lines. It then handles them one at a time until the queue is empty, the
 * session is closing, or the login gate tells it to stop. handleLine lets the information block,
 * login and goodbye through before login and answers the rest with "not logged in". The flags
 * m_loggedIn, m_refused and m_closing carry one line's outcome to the loop and to later calls.
 */
#include "decoder/ServerSession.h"

#include "settings/Hex.h"
#include "settings/Text.h"

namespace rufana::decoder {

namespace {

// The protocol version "111:3:" reports.
constexpr std::string_view kProtocolVersion = "0020";

void addLine(ServerSession::Output& out, std::string_view line)
{
    out.bytes += line;
    out.bytes += kCrLf;
}

std::vector<std::string_view> splitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        // For "220:75:70:0004" this yields "220", "75", "70" and "0004". An empty line yields one
        // empty field, and a trailing colon yields an empty last field. The last find returns
        // npos, and substr clips that over-long length to the rest of the line.
        const std::size_t colon = line.find(':', start);
        fields.push_back(line.substr(start, colon - start));
        if (colon == std::string_view::npos)
            return fields;
        start = colon + 1;
    }
}

// A command is its first three characters; what follows a fourth character
// other than ":" makes it a different, unknown command.
bool isExact(std::string_view line)
{
    return line.size() == 3 || (line.size() > 3 && line[3] == ':');
}

bool isLogin(std::string_view line)
{
    return isExact(line) && line.substr(0, 3) == wire::kLogin;
}

} // namespace

bool constantTimeEquals(std::string_view expected, std::string_view given)
{
    unsigned difference = expected.size() == given.size() ? 0U : 1U;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Cycling through expected keeps the loop at given's length without reading past expected.
        // A length mismatch is already recorded in difference. An empty expected never matches,
        // even against an empty given.
        const unsigned char e =
            expected.empty() ? 0 : static_cast<unsigned char>(expected[i % expected.size()]);
        difference |= e ^ static_cast<unsigned char>(given[i]);
    }
    return difference == 0 && !expected.empty();
}

ServerSession::ServerSession(const ServiceIdentity& identity, CredentialSource& credentials)
    : m_identity(identity), m_credentials(credentials)
{
}

std::string ServerSession::greeting() const
{
    return std::string(wire::kOk) + ";" + m_identity.name + " " + m_identity.version + " READY" +
           std::string(kCrLf);
}

ServerSession::Output ServerSession::receive(std::string_view bytes)
{
    Output out;
    if (m_closing)
        return out;
    for (std::string& line : m_assembler.feed(bytes))
        m_queued.push_back(std::move(line));
    while (!m_queued.empty() && !m_closing) {
        // The held login stays at the front of the queue, so resume() starts with it once the
        // server lets it through.
        if (m_gate == LoginGate::Held && !m_loggedIn && isLogin(m_queued.front())) {
            out.waitsAtLogin = true;
            break;
        }
        const std::string line = std::move(m_queued.front());
        m_queued.pop_front();
        handleLine(line, out);
        if (m_refused) {
            m_refused = false;
            out.loginRefused = true;
            // With the gate open the loop goes on to the next line. Otherwise the lines after the
            // refusal stay queued for resume().
            if (m_gate != LoginGate::Open)
                break;
        }
    }
    // Nothing queued after goodbye is answered.
    if (m_closing)
        m_queued.clear();
    out.close = m_closing;
    return out;
}

void ServerSession::handleLine(std::string_view line, Output& out)
{
    const std::string_view command = line.substr(0, 3);
    const bool exact = isExact(line);
    using namespace wire;
    if (exact && command == kOpenSession) {
        addLine(out, std::string(kInfoName) + lowerHex(m_identity.name));
        addLine(out, std::string(kInfoSystem) + lowerHex(m_identity.system));
        addLine(out, std::string(kInfoVersion) + std::string(kProtocolVersion));
        addLine(out, std::string(kInfoToken) + std::string(kLoginToken));
        addLine(out, kInfoOptions);
        addLine(out, kInfoEnd);
    } else if (exact && command == kLogin) {
        login(line, out);
    } else if (exact && command == kGoodbye) {
        addLine(out, kClosing);
        m_closing = true;
    } else if (!m_loggedIn) {
        addLine(out, kNotLoggedIn);
    } else if (exact && command == kConnectionTest) {
        addLine(out, kOk);
    } else if (exact && command == kChannelList) {
        for (const ChannelInfo& channel : m_identity.channels) {
            addLine(out, std::string(kChannelLine) + ":" + std::to_string(channel.number) + ":" +
                             lowerHex(channel.name) + ":" + std::to_string(channel.kinds));
        }
    } else {
        addLine(out, kUnknownCommand);
    }
}

void ServerSession::login(std::string_view line, Output& out)
{
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() < 4) {
        addLine(out, wire::kTooFewArguments);
        return;
    }
    if (fields[3] != kLoginToken) {
        addLine(out, wire::kWrongToken);
        return;
    }
    // A field that is not valid hex gives no value. It is compared as an empty string and the
    // login is refused.
    const std::optional<std::string> user = decodeHex(fields[1]);
    const std::optional<std::string> password = decodeHex(fields[2]);
    const std::optional<Credentials> expected = m_credentials.credentials();
    // Both fields are compared whatever the first gave, so the answer's
    // timing does not tell which one was wrong.
    bool accepted = expected.has_value() && user.has_value() && password.has_value();
    // With no credentials available, an empty pair is compared instead. The comparison still runs
    // and, by constantTimeEquals' empty rule, fails.
    const Credentials none;
    const Credentials& want = expected ? *expected : none;
    const bool userOk = constantTimeEquals(want.user, user.value_or(std::string()));
    const bool passwordOk = constantTimeEquals(want.password, password.value_or(std::string()));
    accepted = accepted && userOk && passwordOk;
    m_loggedIn = accepted;
    m_refused = !accepted;
    addLine(out, accepted ? wire::kOk : wire::kWrongCredentials);
}

} // namespace rufana::decoder
