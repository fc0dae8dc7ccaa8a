// Filter.txt: the rows, the filter window's text, and the decision for a
// code taken from the front of the input.

#include "FuzzSupport.h"
#include "evaluation/Filter.h"

using namespace rufana;
using namespace rufana::evaluation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t switches = input.byte();
    const std::string_view rest = input.rest();
    const std::string_view code = rest.substr(0, switches % 12);
    const std::string_view file = rest.substr(code.size());

    const FilterList list = LoadFilter(file);
    for (const FilterRow& row : list.rows) {
        FUZZ_CHECK(row.fms.size() <= 11 && row.fiveTone.size() <= 5);
        FUZZ_CHECK(!fuzz::hasLineBreak(row.fms + row.fiveTone + row.designation));
    }

    // The window shows the same rows that the filter uses. (A row that
    // begins with the bytes of a UTF-8 byte-order mark loses them when it
    // comes first in a file; only a file whose first row does so is read
    // differently.)
    const std::string windowText = FilterWindowText(file);
    if (!windowText.starts_with("\xEF\xBB\xBF")) {
        FUZZ_CHECK(LoadFilter(windowText).rows == list.rows);
        FUZZ_CHECK(FilterWindowText(windowText) == windowText);
    }

    FilterSettings settings;
    settings.filePresent = input.flag(switches, 4);
    settings.supervisionActive = input.flag(switches, 5);
    settings.mode = FilterMode::Off;
    FUZZ_CHECK(PassFilter(list, code, settings));

    settings.mode = FilterMode::On;
    const bool on = PassFilter(list, code, settings);
    settings.mode = FilterMode::Inverted;
    const bool inverted = PassFilter(list, code, settings);
    const bool voltageReport = settings.supervisionActive && code.size() >= 10 && code[9] != ' ' &&
                               code.substr(0, 2) == "F8" && code[8] == 'F';
    if (voltageReport) {
        FUZZ_CHECK(on && inverted);
    } else if (!settings.filePresent) {
        FUZZ_CHECK(!on && !inverted);
    } else {
        // Inverted lets through exactly what On holds back.
        FUZZ_CHECK(on != inverted);
    }

    // A row of nothing but "x" lets every code through.
    FilterList all = list;
    all.rows.push_back({"xxxxxxxxxxx", "xxxxx", "alle"});
    settings.mode = FilterMode::On;
    settings.filePresent = true;
    FUZZ_CHECK(PassFilter(all, code, settings));
    return 0;
}
