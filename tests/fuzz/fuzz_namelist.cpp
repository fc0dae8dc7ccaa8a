// The name lists (feuer.dat, rdh.dat, Tor.dat, Person.dat): records within
// the capacity, numbered by line, and what choosing one loads into the
// encoder.

#include "FuzzSupport.h"
#include "settings/DataFiles.h"

using namespace rufana;

namespace {

// Checks what choosing a record loads into the encoder: each field stays within its width, and the
// name is the record's first ten characters, or the whole record when it is shorter.
void checkSelection(std::string_view record)
{
    const NameSelection selection = applyNameRecord(record);
    FUZZ_CHECK(selection.edtext.size() <= 10);
    FUZZ_CHECK(selection.fiveToneCode.size() <= 5);
    FUZZ_CHECK(selection.fmsStartCode.size() <= 11);
    FUZZ_CHECK(selection.edtext == record.substr(0, 10));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    // The first byte chooses whether blank lines are skipped, so both ways of reading a list get
    // fuzzed.
    const bool skipBlankLines = input.flag(input.byte(), 0);
    const std::string_view bytes = input.rest();

    const NameList list = parseNameList(bytes, skipBlankLines);
    FUZZ_CHECK(list.count() <= NameList::kCapacity);
    int previous = 0;
    for (std::size_t i = 0; i < list.records.size(); ++i) {
        const NameRecord& record = list.records[i];
        // Line numbers rise strictly and stay within kCapacity, so recordAt can find each record
        // by the number it carries.
        FUZZ_CHECK(record.lineNumber > previous);
        FUZZ_CHECK(record.lineNumber <= static_cast<int>(NameList::kCapacity));
        // When blank lines are kept, every line counts, so record i sits on line i + 1.
        if (!skipBlankLines)
            FUZZ_CHECK(record.lineNumber == static_cast<int>(i) + 1);
        previous = record.lineNumber;
        FUZZ_CHECK(!fuzz::hasLineBreak(record.text));
        FUZZ_CHECK(list.recordAt(record.lineNumber) == &record);
        FUZZ_CHECK(record.name() == std::string_view(record.text).substr(0, 10));
        checkSelection(record.text);
    }
    // Neither 0 nor 61 may find a record, whatever the bytes.
    FUZZ_CHECK(list.recordAt(0) == nullptr);
    FUZZ_CHECK(list.recordAt(61) == nullptr);

    // The raw rest, line breaks and all, is also taken as one record.
    checkSelection(bytes);
    return 0;
}
