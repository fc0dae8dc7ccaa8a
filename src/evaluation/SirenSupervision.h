#pragma once

#include "settings/DataFiles.h"
#include "settings/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// Siren-trigger supervision: siren triggers in the field answer a query with
// an FMS telegram whose vehicle digits carry their battery voltage. This is
// the logic of the supervision window frm400 on the bytes of its two files;
// the app reads and writes them and drives the window.
//
// "FAU.INI" in the station directory: line 1 is the network directory the
// heartbeat file "FAU.ZT" is written to (`NetDirectory`).
//
// "INIsound/FAU.DAT" (read by the settings library as a StationList: blank
// lines skipped, a heading, then at most 20 stations). Columns of a station
// line, 1-based; some fields overlap and are read exactly so, because the
// files in use were laid out for these ranges:
//   1        receiver number, shown as "FK " + this character
//   2        "1": the station is active (its check box ticked)
//   3-8      kept with the station, not shown
//   7-24     name (trimmed): caption of the station's button
//   25-36    coding: the FMS identifier a query is sent to
//   37-48    match code (trimmed, five characters used): compared with the
//            first five characters of a received FMS code
//   49-60    minimum voltage in tenths of a volt
//   61-72    initial text of the measured-value cell
//   72-83    initial text of the state cell
//   85-94    kept with the station (trimmed)
//   94-103   first station line only: the daily test time, hh:mm:ss
//
//   "11Nord Sirene      F8123456    F8123       115         UB =        ???"

inline constexpr std::string_view kFauIniPath = "FAU.INI";
inline constexpr std::string_view kHeartbeatFileName = "FAU.ZT";

// `NetDirectory`: line 1 of FAU.INI without surrounding blanks.
std::string ParseFauIni(std::string_view bytes);
// FAU.INI holding one directory (1252 bytes, CR LF).
std::string FauIniText(std::string_view netDirectory);

struct SirenStation
{
    char receiver = ' ';      // col 1
    bool active = false;      // col 2 is "1"
    std::string kept;         // cols 3-8
    std::string name;         // cols 7-24, trimmed
    std::string coding;       // cols 25-36 as they stand
    std::string matchCode;    // cols 37-48, trimmed, at most five characters
    int minimumTenths = 0;    // cols 49-60
    std::string measuredText; // cols 61-72, trimmed
    std::string stateText;    // cols 72-83, trimmed
    std::string extra;        // cols 85-94, trimmed
    std::string testTime;     // cols 94-103, trimmed

    bool operator==(const SirenStation&) const = default;
};

SirenStation ParseSirenStation(std::string_view line);

// "FK " + the receiver number.
std::string ReceiverLabel(const SirenStation& station);
// The minimum in volts with one decimal, "##,#": 115 gives "11,5", 5 ",5".
std::string MinimumVoltageText(int tenths);

struct VoltageReading
{
    int tenths = 0;   // positions 6-8 of the code
    std::string text; // "UB = 12,5 V"

    bool operator==(const VoltageReading&) const = default;
};

// The voltage a filter code carries in its vehicle digits 6-8; nothing unless
// all three are decimal digits (a vehicle number such as "1A3F" is no
// voltage).
std::optional<VoltageReading> ReadVoltage(std::string_view filterCode);
// Whether the 11-character FMS filter code (BOS, country, place, vehicle,
// status at position 9) is a voltage report of this station: positions 1-5
// equal its match code and the status is "9" or "F".
bool IsVoltageReportOf(const SirenStation& station, std::string_view filterCode);

// How the state cell looks; the window chooses the colours.
enum class StateLook
{
    Normal,  // as built or cleared
    Pending, // "???" on yellow: a query is out
    Ok,      // "OK" in green: the voltage is at or above the minimum
    Alarm,   // "???" in red-violet on the alarm background: below the minimum
};

struct SupervisionRow
{
    SirenStation station;
    bool active = false;  // chk_Aktiv
    std::string measured; // lbl_RX
    std::string state;    // lbl_AN
    StateLook look = StateLook::Normal;

    bool operator==(const SupervisionRow&) const = default;
};

// The rows of frm400, one per station, numbered from 1 as the window's
// control arrays are. Rows are made once; their cells change with queries,
// reports, the check boxes and the clearing of the states.
class SupervisionRows
{
public:
    explicit SupervisionRows(const StationList& list);

    int count() const { return static_cast<int>(m_rows.size()); }
    // Row k (1..count()).
    const SupervisionRow& row(int k) const;
    // The daily test time from the first station line; empty without one.
    const std::string& testTime() const { return m_testTime; }

    // `QueryStation`: an active row shows "???" pending and the query goes
    // out (true); an inactive row is left alone and not queried.
    bool query(int k);
    // `chk_Aktiv`: unticked shows "-" as measured value; ticked shows "UB = "
    // and "???".
    void setActive(int k, bool on);
    // `CheckVoltageReport`: every active row the code reports to gets the
    // voltage and "OK" or "???"; returns the rows that changed. A code that
    // carries no voltage changes nothing.
    std::vector<int> checkVoltageReport(std::string_view filterCode);
    // `ClearStationStates` on release: the station data from the list read
    // again; every active row back to its initial texts and normal look.
    // Returns the rows that were reset.
    std::vector<int> clearStates(const StationList& list);

private:
    SupervisionRow& at(int k) { return m_rows[static_cast<std::size_t>(k - 1)]; }
    bool valid(int k) const { return k >= 1 && k <= count(); }

    std::vector<SupervisionRow> m_rows;
    std::string m_testTime;
};

// Caption of lblAlarmzeit.
std::string TestTimeLabel(std::string_view testTime);

// The daily test: due when the first seven characters of the time
// (hours, minutes, tens of the seconds) equal those of the test time, and
// only once a day, however many ticks fall into those ten seconds. The
// day's mark is the date of the test, so the midnight reset needs no tick at
// 00:00:0x (a handler blocking over midnight cannot skip it).
class DailyTest
{
public:
    explicit DailyTest(std::string testTime);
    // True once per day while the time matches; marks the day as tested.
    bool due(const LocalDateTime& now);

private:
    std::string m_testTime;
    std::optional<int> m_lastDay; // yyyymmdd of the last test
};

// Heartbeat: the file is replaced at seconds 10 and 40. The half minute that
// began at the last :10 or :40 numbers the beat, so a beat is written at the
// first tick on or after its second even when a tick came late, and only
// once however many ticks fall into it.
long long HeartbeatSlot(const LocalDateTime& now);
// The one line of "FAU.ZT": minutes and seconds, four digits, then CR LF.
std::string HeartbeatText(const LocalDateTime& now);
// What the window's information area shows when the file could not be
// written; `heartbeatFile` as the operator knows the path.
std::string HeartbeatFailureText(std::string_view heartbeatFile);

} // namespace rufana::evaluation
