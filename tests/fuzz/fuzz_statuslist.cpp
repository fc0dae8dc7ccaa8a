// FMS-LST.TXT and FMS-RDH.TXT: at most 26 texts, one a line.

#include "FuzzSupport.h"
#include "settings/DataFiles.h"

using namespace rufana;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StatusList list = parseStatusList(bytes);
    FUZZ_CHECK(list.lines.size() <= StatusList::kCapacity);
    for (std::size_t i = 0; i < list.lines.size(); ++i) {
        FUZZ_CHECK(!fuzz::hasLineBreak(list.lines[i]));
        // Any index inside the list returns the stored line.
        FUZZ_CHECK(list.text(i) == list.lines[i]);
    }
    // One past the end and the largest size_t both give an empty text.
    FUZZ_CHECK(list.text(list.lines.size()).empty());
    FUZZ_CHECK(list.text(static_cast<std::size_t>(-1)).empty());
    return 0;
}
