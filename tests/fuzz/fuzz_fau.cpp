// FAU.DAT and FAU.INI: the station list, each station read by its columns,
// the rows of the supervision built from them, a voltage report taken from
// the front of the input, and the daily test time.

#include "FuzzSupport.h"
#include "evaluation/SirenSupervision.h"
#include "settings/DataFiles.h"

using namespace rufana;
using namespace rufana::evaluation;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t switches = input.byte();
    const std::string_view rest = input.rest();
    const std::string_view code = rest.substr(0, 11);
    const std::string_view bytes = rest.substr(code.size());

    const std::string netDirectory = ParseFauIni(bytes);
    FUZZ_CHECK(!fuzz::hasLineBreak(netDirectory));

    const StationList list = parseStationList(bytes);
    FUZZ_CHECK(list.count() <= StationList::kCapacity);
    FUZZ_CHECK(!fuzz::hasLineBreak(list.heading));

    SupervisionRows rows(list);
    FUZZ_CHECK(rows.count() == static_cast<int>(list.count()));
    for (int k = 1; k <= rows.count(); ++k) {
        const SirenStation& station = rows.row(k).station;
        FUZZ_CHECK(station == ParseSirenStation(list.station(k)));
        FUZZ_CHECK(station.matchCode.size() <= 5);
        FUZZ_CHECK(!fuzz::hasLineBreak(MinimumVoltageText(station.minimumTenths)));
        FUZZ_CHECK(ReceiverLabel(station).size() == 4);
        if (input.flag(switches, k % 8))
            rows.setActive(k, !rows.row(k).active);
        FUZZ_CHECK(rows.query(k) == rows.row(k).active);
    }
    FUZZ_CHECK(!rows.query(0) && !rows.query(rows.count() + 1));

    if (const std::optional<VoltageReading> reading = ReadVoltage(code)) {
        FUZZ_CHECK(reading->tenths >= 0 && reading->tenths <= 999);
        FUZZ_CHECK(reading->text.size() == 11);
    }
    for (const int k : rows.checkVoltageReport(code)) {
        FUZZ_CHECK(k >= 1 && k <= rows.count());
        FUZZ_CHECK(rows.row(k).active && IsVoltageReportOf(rows.row(k).station, code));
        FUZZ_CHECK(rows.row(k).look == StateLook::Ok || rows.row(k).look == StateLook::Alarm);
    }
    for (const int k : rows.clearStates(list))
        FUZZ_CHECK(rows.row(k).look == StateLook::Normal);

    // The test runs once a day, whatever the time in the file says.
    DailyTest test(rows.testTime());
    const LocalDateTime now{2026, 12, 12, switches % 24, switches % 60, switches % 60};
    test.due(now);
    FUZZ_CHECK(!test.due(now));
    FUZZ_CHECK(!fuzz::hasLineBreak(TestTimeLabel(rows.testTime())));
    return 0;
}
