// ini.dat as read from disk: whatever the bytes, the repaired table gives
// settings; the file the writer makes of them reads back with nothing left
// to repair, holds every value the station acts on unchanged, and is written
// again byte for byte.

#include "FuzzSupport.h"
#include "settings/IniFile.h"
#include "settings/Text.h"

using namespace rufana;

namespace {

// What the station acts on. Texts the writer normalises as it always has
// (blank one-column flags, the key line's default "RTS", the forced evaluator
// switches 11 and 13, the "Ton-Parameter" flag, tab names moved to column 1,
// the box address cut to four characters)
// are compared through the next rewrite instead.
void checkKept(const Settings& a, const Settings& b)
{
    FUZZ_CHECK(a.screenFlag == b.screenFlag && a.line01Tail == b.line01Tail);
    FUZZ_CHECK(trimRight(a.fiveToneStartCode) == trimRight(b.fiveToneStartCode));
    FUZZ_CHECK(a.edtext == b.edtext);
    FUZZ_CHECK(trimRight(a.fmsStartCode) == trimRight(b.fmsStartCode));
    FUZZ_CHECK(a.frm1 == b.frm1 && a.frm6 == b.frm6 && a.FRM7 == b.FRM7);
    FUZZ_CHECK(a.operatingMode == b.operatingMode && a.sampleRateHz == b.sampleRateHz);
    FUZZ_CHECK(a.acknowledgementState == b.acknowledgementState);
    FUZZ_CHECK(a.acknowledgementOn() == b.acknowledgementOn());
    // The writer has always cut the box address to its four characters.
    FUZZ_CHECK(trimRight(a.ugaAddress.substr(0, 4)) == b.ugaAddress);
    FUZZ_CHECK(a.toneSet == b.toneSet && a.tmr4IntervalMs == b.tmr4IntervalMs &&
               a.tmrA1IntervalMs == b.tmrA1IntervalMs);
    FUZZ_CHECK(a.ownToneFreqHz == b.ownToneFreqHz && a.ownToneDurationMs == b.ownToneDurationMs);
    FUZZ_CHECK(
        a.toneCall1FreqHz == b.toneCall1FreqHz && a.toneCall1DurationMs == b.toneCall1DurationMs &&
        a.toneCall2FreqHz == b.toneCall2FreqHz && a.toneCall2DurationMs == b.toneCall2DurationMs);
    FUZZ_CHECK(a.outputLevel == b.outputLevel && a.padFlag == b.padFlag &&
               a.plainTextFlag == b.plainTextFlag && a.constructionStage == b.constructionStage);
    for (int position = 1; position <= 13; ++position) {
        if (position != 11 && position != 13)
            FUZZ_CHECK(a.evaluatorSwitches[position] == b.evaluatorSwitches[position]);
    }
    FUZZ_CHECK(a.rspPins == b.rspPins && a.rspInversion == b.rspInversion);
    FUZZ_CHECK(a.systemType == b.systemType);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    static constexpr int kCorrections[] = {0, -90, -120, 150};
    const int correction = kCorrections[input.byte() % 4];
    const std::string_view bytes = input.rest();
    const LocalDateTime changed{2026, 12, 24, 18, 30, 5};

    const IniLoad first = readIni(bytes);
    FUZZ_CHECK(first.table.size() >= 51 && first.table.size() <= LineTable::kCapacity);
    FUZZ_CHECK(first.repairs.empty() == describeRepairs(first.repairs).empty());
    for (const std::string& line : first.table.lines())
        FUZZ_CHECK(!fuzz::hasLineBreak(line));

    Settings written = applyIni(first.table, correction);
    const std::string file = renderIni(written, first.table, changed, correction);

    const IniLoad second = readIni(file);
    FUZZ_CHECK(second.repairs.empty());
    Settings reread = applyIni(second.table, correction);
    checkKept(written, reread);

    // Written again, the file stays as it is.
    FUZZ_CHECK(renderIni(reread, second.table, changed, correction) == file);
    return 0;
}
