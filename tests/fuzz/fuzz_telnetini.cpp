// telnet.ini: whatever the bytes, the settings read from them are written as
// a file that reads back as the same settings, or refused with a reason.

#include "FuzzSupport.h"
#include "evaluation/ServiceProtocol.h"
#include "settings/TelnetIni.h"

using namespace rufana;
using rufana::evaluation::parsePort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TelnetIniRead read = parseTelnetIni(bytes);
    FUZZ_CHECK(read.found && read.error.empty());
    const ConnectionSettings& s = read.settings;
    for (const std::string* value : {&s.address, &s.port, &s.user, &s.password})
        FUZZ_CHECK(value->size() <= kTelnetValueReadWidth && !fuzz::hasLineBreak(*value));
    for (const int line : read.defaultedLines)
        FUZZ_CHECK(line >= 2 && line <= 9);

    if (const std::optional<int> port = parsePort(s.port))
        FUZZ_CHECK(*port >= 1 && *port <= 65535);

    const TelnetIniBytes written = renderTelnetIni(s, "/home/funk/rufana", {2026, 12, 12, 8, 0, 0});
    if (!written.ok) {
        FUZZ_CHECK(!written.error.empty());
        return 0;
    }
    const TelnetIniRead reread = parseTelnetIni(written.bytes);
    FUZZ_CHECK(reread.defaultedLines.empty());
    FUZZ_CHECK(reread.settings == s);
    return 0;
}
