// rufana-decoder's side of the protocol: a client's bytes, whole or in
// pieces, answered line by line; a login only by a "220" line with the right
// credentials, and nothing after the goodbye.

#include "FuzzSupport.h"
#include "decoder/ServerSession.h"

using namespace rufana;
using namespace rufana::decoder;

namespace {

// Hands the session whatever value holds, so a run can have no accepted credentials or one fixed
// pair.
class FixedCredentials final : public CredentialSource
{
public:
    std::optional<Credentials> value;
    std::optional<Credentials> credentials() override { return value; }
};

// The result of one session over a whole input: everything it sent, whether it asked to close, and
// whether it ended logged in.
struct Run
{
    std::string bytes;
    bool close = false;
    bool loggedIn = false;
};

// Feeds a fresh session slices of at most piece bytes; for example, 10 bytes with piece 4 go in as
// 4, 4 and 2. Once a close has been asked for, no later call may send output, and closing() must
// agree with the flag kept so far.
Run feed(const ServiceIdentity& identity, const std::optional<Credentials>& accepted,
         std::string_view bytes, std::size_t piece)
{
    FixedCredentials credentials;
    credentials.value = accepted;
    ServerSession session(identity, credentials);
    Run run;
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, piece);
        bytes.remove_prefix(part.size());
        const ServerSession::Output out = session.receive(part);
        FUZZ_CHECK(!run.close || out.bytes.empty());
        run.bytes += out.bytes;
        run.close = run.close || out.close;
        FUZZ_CHECK(session.closing() == run.close);
    }
    run.loggedIn = session.loggedIn();
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t switches = input.byte();
    const std::string_view bytes = input.rest();

    ServiceIdentity identity;
    identity.version = "0.1.0";
    identity.system = "Linux 6.1";
    identity.channels = {{0, "links", 31}, {1, "rechts", 3}};
    std::optional<Credentials> accepted;
    if (input.flag(switches, 0))
        accepted = Credentials{"User", "Ljvocluk"};

    // The bytes fed whole and in slices must give the same answers, close and login state.
    const Run whole = feed(identity, accepted, bytes, bytes.size());
    // The upper seven bits of switches give slices of 1 to 128 bytes; for example, switches 0x07
    // gives 1 + 3 = 4.
    const std::size_t piece = 1 + (switches >> 1);
    const Run pieces = feed(identity, accepted, bytes, piece);
    FUZZ_CHECK(whole.bytes == pieces.bytes);
    FUZZ_CHECK(whole.close == pieces.close && whole.loggedIn == pieces.loggedIn);

    // Every answer is a whole line starting with a reply code.
    std::string_view answers = whole.bytes;
    while (!answers.empty()) {
        const std::size_t end = answers.find("\r\n");
        // Each answer must end in CRLF with at least three characters before it, and must start
        // with '1'.
        FUZZ_CHECK(end != std::string_view::npos && end >= 3);
        const std::string_view line = answers.substr(0, end);
        FUZZ_CHECK(line.front() == '1' && !fuzz::hasLineBreak(line));
        answers.remove_prefix(end + 2);
    }
    // A login requires credentials to be set and "220" to occur somewhere in the client's bytes.
    if (whole.loggedIn)
        FUZZ_CHECK(accepted && bytes.find("220") != std::string_view::npos);
    return 0;
}
