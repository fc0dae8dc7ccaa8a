/*
 * Creates and parses the station's INIsound lists. ensureDataFiles makes the directories and
 * writes each missing default built by fileOf. loadDataFiles reads each list through StationPaths
 * into a parse function that caps it at its type's capacity. Name records keep the raw 1252 line
 * and cut their fields out by column. applyNameRecord turns one into what the encoder loads.
 * Defaults written by ensureDataFiles appear only to a later loadDataFiles.
 */
#include "settings/DataFiles.h"

#include "settings/Cp1252.h"
#include "settings/Text.h"

#include <initializer_list>

namespace rufana {

namespace {

// Kept as UTF-8 here for legibility; the files hold 1252 bytes.
std::string fileOf(std::initializer_list<std::string_view> utf8Lines)
{
    // Every line, the last included, gets CR LF. A character such as the ö in "Pförtner" becomes
    // one 1252 byte, so the fixed columns line up in the file.
    std::string out;
    for (const std::string_view line : utf8Lines) {
        out += utf8ToCp1252(line);
        out += kCrLf;
    }
    return out;
}

constexpr std::string_view kFmsStatusReadPath = "INIsound/FMS-lst.TXT";
constexpr std::string_view kFmsInstructionReadPath = "INIsound/FMS-RDH.TXT";
constexpr std::string_view kFauReadPath = "INIsound/Fau.dat";
constexpr std::string_view kFauTestPath = "INISound/FAU.DAT";

// Line bound for splitting: Tor.dat may hold blank lines between its records,
// so it is cut by records after splitting rather than by lines.
constexpr std::size_t kNoLineBound = static_cast<std::size_t>(-1);

} // namespace

std::string NameRecord::name() const
{
    return Mid(text, 1, 10);
}

std::string NameRecord::fmsField() const
{
    return Mid(text, 11, 9);
}

std::string NameRecord::fiveToneCode() const
{
    return Mid(text, 21, 5);
}

NameSelection applyNameRecord(std::string_view record)
{
    NameSelection selection;
    selection.edtext = Mid(record, 1, 10);
    // Column 19 picks the suffix. In "F-Sued    123456789 12345" it is '9', giving "123456789LI";
    // "F-Nord    34567890A 34567" has 'A' and gives "34567890AFI". A record that does not reach
    // column 19 fails the size check and gets "FI".
    const std::string col19 = Mid(record, 19, 1);
    const bool digit = col19.size() == 1 && col19[0] >= '0' && col19[0] <= '9';
    selection.fmsStartCode = Mid(record, 11, 9) + (digit ? "LI" : "FI");
    selection.fiveToneCode = Mid(record, 21, 5);
    return selection;
}

const std::array<NameListInfo, 4>& nameListInfos()
{
    static const std::array<NameListInfo, 4> kInfos = {{
        {NameListKind::Feuer, "INIsound/feuer.dat", "INIsound/feuer.dat", "Feuerwehren", 110},
        {NameListKind::Rdh, "INIsound/rdh.dat", "INIsound/rdh.dat", "Rettungsdienste", 310},
        {NameListKind::Tor, "INIsound/Tor.dat", "INIsound/tor.dat", "Torsteuerungen", 440},
        {NameListKind::Person, "INIsound/Person.dat", "INIsound/Person.dat", "Sonstige", 1440},
    }};
    return kInfos;
}

const NameListInfo& nameListInfo(NameListKind kind)
{
    return nameListInfos()[static_cast<std::size_t>(kind)];
}

const NameRecord* NameList::recordAt(int lineNumber) const
{
    // Searches by the stored number. A number outside 1..count(), such as a menu id's base + 61,
    // gives nullptr.
    for (const NameRecord& record : records) {
        if (record.lineNumber == lineNumber)
            return &record;
    }
    return nullptr;
}

NameList parseNameList(std::string_view bytes, bool skipBlankLines)
{
    NameList list;
    // Without skipping, splitLines stops at the capacity. With skipping, no line bound is set
    // because blank lines do not count, and the check below stops at 60 kept records.
    const std::vector<std::string> lines =
        splitLines(bytes, skipBlankLines ? kNoLineBound : NameList::kCapacity);
    for (const std::string& line : lines) {
        if (list.records.size() == NameList::kCapacity)
            break;
        if (skipBlankLines && trim(line).empty())
            continue;
        // Numbers follow the records kept, so in Tor.dat a record after a blank line takes the
        // next number rather than its file line. In the other lists a blank line stays as a record
        // with empty fields.
        list.records.push_back({static_cast<int>(list.records.size()) + 1, line});
    }
    return list;
}

std::string StatusList::text(std::size_t index) const
{
    return index < lines.size() ? lines[index] : std::string();
}

StatusList parseStatusList(std::string_view bytes)
{
    return StatusList{splitLines(bytes, StatusList::kCapacity)};
}

std::string StationList::station(int number) const
{
    // Stations are numbered from 1: 0, negatives and numbers past count() return an empty string.
    if (number < 1 || static_cast<std::size_t>(number) > lines.size())
        return {};
    return lines[static_cast<std::size_t>(number) - 1];
}

StationList parseStationList(std::string_view bytes)
{
    StationList list;
    bool headingSeen = false;
    // Blank lines do not count, so the bound is applied to what is kept.
    for (std::string& line : splitLines(bytes, kNoLineBound)) {
        if (trim(line).empty())
            continue;
        // The first non-blank line becomes the uncounted heading. For example, the lines "Title",
        // blank, "A", "B" give heading Title, station 1 A and station 2 B.
        if (!headingSeen) {
            list.heading = std::move(line);
            headingSeen = true;
            continue;
        }
        // Only stations are bounded: the heading plus 20 stations are kept, and later lines are
        // dropped.
        if (list.lines.size() == StationList::kCapacity)
            break;
        list.lines.push_back(std::move(line));
    }
    return list;
}

std::string defaultNameList(NameListKind kind)
{
    switch (kind) {
    case NameListKind::Feuer:
        return fileOf({"Fl-A K468 D8669711C 60123", "F-Sued    123456789 12345",
                       "F-West    234567890 23456", "F-Nord    34567890A 34567",
                       "F-Ost     4567890A1 45678"});
    case NameListKind::Rdh:
        return fileOf({"R-Mitte   912345678 00000", "R-Sued    987654321 99999",
                       "R-West    876543210 88888", "R-Nord    76543210A 77777",
                       "R-Ost     6543210A9 66666"});
    case NameListKind::Tor:
        return fileOf({"Tor-alle  111111111 12340", "Tor-1     222222222 12341",
                       "Tor-2     333333333 12342", "Tor-3     123456783 23456",
                       "Tor-4     123456784 78901"});
    case NameListKind::Person:
        return fileOf({"WachleiterC00710653 98765", "Pförtner  D86647123 87654",
                       "Hausm. 1  D86647133 76123", "Hausm. 2  123456789 12345",
                       "Hausm. 3  234567890 12346"});
    }
    // This is reached only for a value outside the enum; every listed kind returns above.
    return {};
}

std::string defaultFmsStatusTexts()
{
    // The leading empty line shifts each status one index up, so " (3) - Einsatz" sits at index 4.
    return fileOf({"", " (0) - Notruf", " (1) - Funk besetzt", " (2) - auf Wache", " (3) - Einsatz",
                   " (4) - EinsatzOrt erreicht", " (5) - Sprechwunsch", " (6) - Außer Dienst",
                   " (7) - Patient aufgenommen", " (8) - Ziel erreicht", " (9) - OK", " (A) -",
                   " (B) -", " (C) -", " (D) -", " (E) -", " (F) -"});
}

std::string defaultFmsInstructionTexts()
{
    return fileOf({"", " (0) - Statusabfrage ", " (A) - Betrieblicher Sammelruf",
                   " (E) - Einrücken ", " (C) - Neuauftrag bestätigen ",
                   " (F) - Kommen Sie über Draht ", " (H) - Fahren Sie die Wache an ",
                   " (J) - Sprechaufforderung ", " (L) - Geben Sie Lagemeldung ",
                   " (P) - Anweisung P", " (U) - Anweisung U", " (c) - Anweisung c",
                   " (d) - Anweisung d", " (h) - Anweisung h", " (o) - Anweisung o",
                   " (u) - Anweisung u", " (x) - 15"});
}

std::string defaultFilterList()
{
    return fileOf(
        {"F8xxxxxxxxx  60xxx  FL XX", "D866xxxxxxx  63xxx  RD Xx", "6876xxxxxxx  60xxx  Fl Xx"});
}

DataFilesCreation ensureDataFiles(const StationPaths& paths)
{
    DataFilesCreation creation;
    // Parents come before children, because AW must exist before AW/FK. A failure is recorded and
    // the loop goes on, so files in a missing directory may fail later and add their own errors.
    for (const std::string_view dir : {"AW", "AW/FK", "INIsound"}) {
        const FileResult made = paths.ensureDirectory(dir);
        if (!made)
            creation.errors.push_back(made.error);
        else if (made.created)
            creation.createdDirectories.emplace_back(dir);
    }

    // Checks one spelling and writes another, as for the filter list. It returns true only when it
    // wrote, so an existing file and a failed write both give false.
    const auto create = [&](std::string_view testPath, std::string_view createPath,
                            const std::string& bytes) {
        if (paths.exists(testPath))
            return false;
        const FileResult written = paths.writeFileAtomically(createPath, bytes);
        if (!written) {
            creation.errors.push_back(written.error);
            return false;
        }
        creation.createdFiles.emplace_back(createPath);
        return true;
    };

    // The order of these calls is the order of createdFiles.
    create(kFilterPath, kFilterCreatePath, defaultFilterList());
    for (const NameListInfo& info : nameListInfos())
        create(info.createdPath, info.createdPath, defaultNameList(info.kind));
    // statusListsCreated ends at 0, 1 or 2, counting only the status lists written in this run.
    if (create(kFmsStatusPath, kFmsStatusPath, defaultFmsStatusTexts()))
        ++creation.statusListsCreated;
    if (create(kFmsInstructionPath, kFmsInstructionPath, defaultFmsInstructionTexts()))
        ++creation.statusListsCreated;
    return creation;
}

const NameList& DataFiles::nameList(NameListKind kind) const
{
    switch (kind) {
    case NameListKind::Feuer:
        return feuer;
    case NameListKind::Rdh:
        return rdh;
    case NameListKind::Tor:
        return tor;
    case NameListKind::Person:
        break;
    }
    // Person, and any value outside the enum, fall through to person.
    return person;
}

DataFiles loadDataFiles(const StationPaths& paths)
{
    DataFiles files;
    // A list that is missing stays empty; one that exists but cannot be read is
    // reported, because the menus would otherwise silently lose their entries.
    const auto read = [&](std::string_view path) -> std::string {
        // Empty bytes make every parser return an empty list. A failed read therefore looks like a
        // missing file to the caller, apart from the added error.
        if (!paths.exists(path))
            return {};
        FileBytes bytes = paths.readFileBytes(path);
        if (!bytes) {
            files.errors.push_back(bytes.error);
            return {};
        }
        return std::move(bytes.bytes);
    };

    // Presence is decided by this spelling alone, so fauPresent stays true even when the read
    // spelling yields no bytes and the station list is empty.
    if (paths.isFile(kFauTestPath)) {
        files.fauPresent = true;
        files.fauStations = parseStationList(read(kFauReadPath));
    }
    files.feuer = parseNameList(read(nameListInfo(NameListKind::Feuer).readPath), false);
    files.rdh = parseNameList(read(nameListInfo(NameListKind::Rdh).readPath), false);
    files.tor = parseNameList(read(nameListInfo(NameListKind::Tor).readPath), true);
    files.person = parseNameList(read(nameListInfo(NameListKind::Person).readPath), false);
    files.fmsStatusTexts = parseStatusList(read(kFmsStatusReadPath));
    files.fmsInstructionTexts = parseStatusList(read(kFmsInstructionReadPath));
    return files;
}

} // namespace rufana
