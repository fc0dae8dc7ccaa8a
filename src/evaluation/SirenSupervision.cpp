/*
 * Works on the bytes of FAU.INI and FAU.DAT for siren-trigger supervision. Station lines are cut
 * into fields at fixed 1-based columns. SupervisionRows builds one row per line and then changes
 * each row's measured and state cells as queries go out, check boxes change and FMS voltage
 * reports arrive; clearStates restores the initial texts from a freshly read list. DailyTest and
 * the heartbeat functions turn the local time into once-a-day and once-per-half-minute decisions.
 * Rows are numbered 1..count(): row() throws std::out_of_range outside that range, while the
 * changing members check the number or loop inside it.
 */
#include "evaluation/SirenSupervision.h"

#include "settings/Text.h"

#include <cstdio>

namespace rufana::evaluation {

namespace {

// The match code is compared over the first five characters of a code:
// BOS, country, place and the first vehicle digit.
constexpr int kMatchWidth = 5;
// The time compared with the test time: hours, minutes, tens of the seconds.
constexpr std::size_t kTestTimePrefix = 7;
// The same text marks a query that is out and a voltage below the minimum; only StateLook tells
// the two apart.
constexpr std::string_view kPendingState = "???";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Month and day each stay below 100, so for non-negative years each date gives its own key.
int dayKey(const LocalDateTime& t)
{
    return t.year * 10000 + t.month * 100 + t.day;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day)
{
    // Counts from a year starting in March so the leap day falls last; 1970-01-01 gives y=1969,
    // era=4, yoe=369, mp=10, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = month > 2 ? month - 3 : month + 9;
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<long long>(era) * 146097 + doe - 719468;
}

// Rounds toward negative infinity where C++ division truncates: a=-7, b=30 gives q=0, remainder -7
// with differing signs, so -1.
long long floorDiv(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

std::string ParseFauIni(std::string_view bytes)
{
    const std::vector<std::string> lines = splitLines(bytes, 1);
    // Only the first line counts; bytes with no line give an empty directory.
    return lines.empty() ? std::string() : trim(lines.front());
}

std::string FauIniText(std::string_view netDirectory)
{
    return std::string(netDirectory) + std::string(kCrLf);
}

SirenStation ParseSirenStation(std::string_view line)
{
    SirenStation s;
    const std::string col1 = Mid(line, 1, 1);
    // An empty line has no column 1, so the receiver stays a blank.
    s.receiver = col1.empty() ? ' ' : col1.front();
    s.active = Mid(line, 2, 1) == "1";
    s.kept = Mid(line, 3, 6);
    s.name = trim(Mid(line, 7, 18));
    s.coding = Mid(line, 25, 12);
    // Trimmed before the cut so leading blanks in the field do not take up the five compared
    // characters.
    s.matchCode = Mid(trim(Mid(line, 37, 12)), 1, kMatchWidth);
    s.minimumTenths = LenientNumber(Mid(line, 49, 12));
    s.measuredText = trim(Mid(line, 61, 12));
    s.stateText = trim(Mid(line, 72, 12));
    s.extra = trim(Mid(line, 85, 10));
    s.testTime = trim(Mid(line, 94, 10));
    return s;
}

std::string ReceiverLabel(const SirenStation& station)
{
    return std::string("FK ") + station.receiver;
}

std::string MinimumVoltageText(int tenths)
{
    const bool negative = tenths < 0;
    // Negated as long long so the lowest int cannot overflow; -5 gives "-,5".
    const long long magnitude = negative ? -static_cast<long long>(tenths) : tenths;
    const long long volts = magnitude / 10;
    std::string text = negative ? "-" : "";
    // "##,#": no leading zero before the comma.
    if (volts != 0)
        text += std::to_string(volts);
    text += ',';
    text += static_cast<char>('0' + magnitude % 10);
    return text;
}

std::optional<VoltageReading> ReadVoltage(std::string_view filterCode)
{
    if (filterCode.size() < 8)
        return std::nullopt;
    // Index 5 is the 1-based position 6; the code "F8123115…" gives "115", tenths 115 and "UB =
    // 11,5 V".
    const std::string_view digits = filterCode.substr(5, 3);
    for (char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
    }
    VoltageReading reading;
    reading.tenths = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    reading.text = "UB = " + std::string(digits.substr(0, 2)) + "," + digits[2] + " V";
    return reading;
}

bool IsVoltageReportOf(const SirenStation& station, std::string_view filterCode)
{
    // Index 8 is the status at 1-based position 9, so shorter codes can never match.
    if (filterCode.size() < 9 || station.matchCode.empty())
        return false;
    const char status = filterCode[8];
    return (status == '9' || status == 'F') && Mid(filterCode, 1, kMatchWidth) == station.matchCode;
}

SupervisionRows::SupervisionRows(const StationList& list)
{
    for (const std::string& line : list.lines) {
        SupervisionRow row;
        row.station = ParseSirenStation(line);
        row.active = row.station.active;
        // An inactive row shows "-" instead of the file's measured text.
        row.measured = row.active ? row.station.measuredText : "-";
        row.state = row.station.stateText;
        m_rows.push_back(std::move(row));
    }
    // Only the first station line carries the test time; the others' fields are ignored here.
    if (!m_rows.empty())
        m_testTime = m_rows.front().station.testTime;
}

const SupervisionRow& SupervisionRows::row(int k) const
{
    return m_rows.at(static_cast<std::size_t>(k - 1));
}

bool SupervisionRows::query(int k)
{
    // An invalid or inactive row is left untouched, and false tells the caller to send no query.
    if (!valid(k) || !at(k).active)
        return false;
    SupervisionRow& r = at(k);
    r.state = kPendingState;
    r.look = StateLook::Pending;
    return true;
}

void SupervisionRows::setActive(int k, bool on)
{
    if (!valid(k))
        return;
    SupervisionRow& r = at(k);
    r.active = on;
    if (on) {
        r.measured = "UB = ";
        r.state = kPendingState;
        r.look = StateLook::Normal;
    } else {
        r.measured = "-";
    }
}

std::vector<int> SupervisionRows::checkVoltageReport(std::string_view filterCode)
{
    std::vector<int> changed;
    const std::optional<VoltageReading> reading = ReadVoltage(filterCode);
    if (!reading)
        return changed;
    // Several active rows sharing one match code are all updated by the same report.
    for (int k = 1; k <= count(); ++k) {
        SupervisionRow& r = at(k);
        if (!r.active || !IsVoltageReportOf(r.station, filterCode))
            continue;
        r.measured = reading->text;
        // Equal to the minimum is still good.
        if (reading->tenths < r.station.minimumTenths) {
            r.state = kPendingState;
            r.look = StateLook::Alarm;
        } else {
            r.state = "OK";
            r.look = StateLook::Ok;
        }
        changed.push_back(k);
    }
    return changed;
}

std::vector<int> SupervisionRows::clearStates(const StationList& list)
{
    std::vector<int> reset;
    for (int k = 1; k <= count(); ++k) {
        SupervisionRow& r = at(k);
        // A station line removed meanwhile keeps the data the row was built
        // with; the rows themselves are made once.
        if (static_cast<std::size_t>(k) <= list.lines.size())
            r.station = ParseSirenStation(list.station(k));
        if (!r.active)
            continue;
        r.measured = r.station.measuredText;
        r.state = r.station.stateText;
        r.look = StateLook::Normal;
        reset.push_back(k);
    }
    return reset;
}

std::string TestTimeLabel(std::string_view testTime)
{
    return "Testzeit: tgl. " + std::string(testTime);
}

DailyTest::DailyTest(std::string testTime) : m_testTime(std::move(testTime)) {}

bool DailyTest::due(const LocalDateTime& now)
{
    // A test time shorter than the compared part names no time of day.
    if (m_testTime.size() < kTestTimePrefix)
        return false;
    // With a test time of "06:30:15", every time from 06:30:10 to 06:30:19 matches.
    if (now.formatTime().compare(0, kTestTimePrefix, m_testTime, 0, kTestTimePrefix) != 0)
        return false;
    // A second match on the same date returns false; a new date makes the test due again.
    if (m_lastDay == dayKey(now))
        return false;
    m_lastDay = dayKey(now);
    return true;
}

long long HeartbeatSlot(const LocalDateTime& now)
{
    const long long seconds = daysFromCivil(now.year, now.month, now.day) * 86400LL +
                              now.hour * 3600LL + now.minute * 60LL + now.second;
    // Shifting by 10 puts the slot borders at :10 and :40. On day 0, 00:00:10 and 00:00:39 give
    // slot 0, 00:00:40 gives 1, and 00:00:05 gives -1.
    return floorDiv(seconds - 10, 30);
}

std::string HeartbeatText(const LocalDateTime& now)
{
    char buffer[16];
    // The % 100 keeps each field to two digits, so the text is always four digits plus CR LF.
    std::snprintf(buffer, sizeof buffer, "%02d%02d", now.minute % 100, now.second % 100);
    return std::string(buffer) + std::string(kCrLf);
}

std::string HeartbeatFailureText(std::string_view heartbeatFile)
{
    return "Meldung: Keine Verbindung zu:  [" + std::string(heartbeatFile) + "]";
}

} // namespace rufana::evaluation
