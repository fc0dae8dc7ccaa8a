// rufana-decoder's configuration file and the credentials it takes from a
// station's telnet.ini.

#include "FuzzSupport.h"
#include "decoder/DecoderConfig.h"
#include "network/Topics.h"

using namespace rufana;
using namespace rufana::decoder;

// The same bytes are read as a decoder configuration; each channel the parser kept must have a
// number below kMaxChannels, a tone set from 0 to 5, a kinds value below 32 and at most three
// POCSAG rates.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const DecoderConfig config = parseDecoderConfig(text);
    for (const auto& [number, setup] : config.channels) {
        FUZZ_CHECK(number >= 0 && number < kMaxChannels);
        FUZZ_CHECK(setup.toneSet >= 0 && setup.toneSet <= 5);
        FUZZ_CHECK(setup.kinds() < 32);
        FUZZ_CHECK(setup.pocsagBauds().size() <= 3);
        FUZZ_CHECK(!fuzz::hasLineBreak(setup.name));
    }
    // Running from -1 to kMaxChannels covers one number past each end of the valid range, so
    // channel() is checked for numbers that can't be in the map as well.
    for (int number = -1; number <= kMaxChannels; ++number)
        FUZZ_CHECK(config.channel(number).toneSet <= 5);
    for (const std::string& error : config.errors)
        FUZZ_CHECK(error.starts_with("line ") && !fuzz::hasLineBreak(error));
    // Each optional text is either absent or a single line.
    for (const std::optional<std::string>* value :
         {&config.user, &config.password, &config.telnetIni})
        FUZZ_CHECK(!*value || !fuzz::hasLineBreak(**value));
    // A broker setup is only there when every mqtt value passed its check.
    if (config.mqtt) {
        FUZZ_CHECK(brokerAddressProblem(config.mqtt->uri).empty());
        FUZZ_CHECK(!config.mqtt->receiver || network::isValidName(*config.mqtt->receiver));
        FUZZ_CHECK(!config.mqtt->caFile || config.mqtt->tls);
    }

    // The same bytes are read a second time as a station's telnet.ini, and the user and password
    // taken from it are held to 15 characters each.
    const Credentials credentials = credentialsFromTelnetIni(text);
    FUZZ_CHECK(credentials.user.size() <= 15 && credentials.password.size() <= 15);
    return 0;
}
