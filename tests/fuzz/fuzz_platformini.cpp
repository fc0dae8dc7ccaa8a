// platform.ini: what is read and written again reads back the same, the
// lines it does not know included; a value the station sets survives the
// file as it was set.

#include "FuzzSupport.h"
#include "settings/PlatformIni.h"

using namespace rufana;

namespace {

// Keys that are written only when set; com1..com4 and sound_device are
// always written and compared through what they mean.
const char* const kOptionalKeys[] = {"com5", "com6",      "COM7",         "com8",
                                     "com9", "help_file", "dtmf_program", "dcf_program"};

void checkSameValues(const PlatformIni& a, const PlatformIni& b)
{
    for (const char* key : kOptionalKeys)
        FUZZ_CHECK(a.value(key) == b.value(key));
    for (int digit = 0; digit <= 10; ++digit)
        FUZZ_CHECK(a.comDevice(digit) == b.comDevice(digit));
    FUZZ_CHECK(a.soundDevice() == b.soundDevice());
    FUZZ_CHECK(a.dtmfProgram() == b.dtmfProgram() && a.dcfProgram() == b.dcfProgram());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t choice = input.byte();
    const std::string_view rest = input.rest();
    // The first line of the rest is a value to set, the others the file.
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view value = rest.substr(0, end);
    const std::string_view file = rest.substr(std::min(end + 1, rest.size()));

    PlatformIni ini = PlatformIni::parse(file);
    const std::string written = ini.serialize();
    const PlatformIni reread = PlatformIni::parse(written);
    FUZZ_CHECK(reread.serialize() == written);
    checkSameValues(ini, reread);
    for (const PlatformIni::Line& line : reread.lines())
        FUZZ_CHECK(!fuzz::hasLineBreak(line.text));

    const int digit = choice % 11;
    switch ((choice >> 4) % 3) {
    case 0:
        FUZZ_CHECK(ini.setComDevice(digit, value) == (digit >= 1 && digit <= 9));
        break;
    case 1:
        ini.setSoundDevice(value);
        break;
    default: {
        const std::size_t keyLength = std::min<std::size_t>(choice % 8, value.size());
        ini.setValue(value.substr(0, keyLength), value.substr(keyLength));
    } break;
    }
    const PlatformIni saved = PlatformIni::parse(ini.serialize());
    checkSameValues(ini, saved);
    if (const std::optional<int> found = ini.digitFor(ini.comDevice(digit)))
        FUZZ_CHECK(ini.comDevice(*found) == ini.comDevice(digit));
    if (digit <= 9)
        FUZZ_CHECK(ini.deviceForPort("COM" + std::to_string(digit)) == ini.comDevice(digit));
    return 0;
}
