#pragma once

#include "settings/StationPaths.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rufana {

// The station's small data files in "INIsound", all code page 1252 with CR LF:
//
// Name lists (feuer.dat, rdh.dat, Tor.dat, Person.dat), one record a line:
//   cols 1-10 name shown in the menu (blank-padded)
//   cols 11-19 FMS address and status characters
//   col 20 blank
//   cols 21-25 five-tone code
// A short record gives empty (or shortened) fields. Records are numbered by
// line from 1; Tor.dat alone skips lines that are blank after trimming, so the
// record after a blank line takes the next number.
//
// Status text lists (FMS-LST.TXT, FMS-RDH.TXT): one text a line, indexed from
// 0; the first line is empty, so status symbol n of the code list stands at
// index n + 1.
//
// Siren-trigger list (FAU.DAT): blank lines are skipped; the first line that
// is left is a heading, each further one a station, numbered from 1. It is
// never created; the supervision runs only when the file exists.
//
// Each list has a fixed capacity; lines beyond it are ignored.

// A name-list record as it stands in its file.
struct NameRecord
{
    int lineNumber = 0; // 1..60, the menu id is the list's base plus this number
    std::string text;   // the whole line, 1252 bytes

    std::string name() const;         // cols 1-10, untrimmed
    std::string fmsField() const;     // cols 11-19
    std::string fiveToneCode() const; // cols 21-25

    bool operator==(const NameRecord&) const = default;
};

// What choosing a record in a menu loads into the encoder.
struct NameSelection
{
    std::string edtext;       // the name field, cols 1-10
    std::string fmsStartCode; // cols 11-19 + "LI" when col 19 is a digit, else + "FI"
    std::string fiveToneCode; // cols 21-25

    bool operator==(const NameSelection&) const = default;
};

NameSelection applyNameRecord(std::string_view record);

enum class NameListKind
{
    Feuer,
    Rdh,
    Tor,
    Person
};

// Where a name list lives and which menu it fills.
struct NameListInfo
{
    NameListKind kind;
    std::string_view createdPath; // spelling used when writing the default
    std::string_view readPath;    // spelling used when reading
    std::string_view menuTitle;
    int menuBase; // menu id = base + line number
};

const std::array<NameListInfo, 4>& nameListInfos();
const NameListInfo& nameListInfo(NameListKind kind);

struct NameList
{
    static constexpr std::size_t kCapacity = 60;

    std::vector<NameRecord> records;

    std::size_t count() const { return records.size(); }
    // The record with this line number, or nullptr (menu ids reach base + 61,
    // beyond the capacity).
    const NameRecord* recordAt(int lineNumber) const;

    bool operator==(const NameList&) const = default;
};

// `skipBlankLines` for Tor.dat.
NameList parseNameList(std::string_view bytes, bool skipBlankLines);

struct StatusList
{
    static constexpr std::size_t kCapacity = 26;

    std::vector<std::string> lines; // index 0..25

    // The text at `index`, empty beyond the file.
    std::string text(std::size_t index) const;

    bool operator==(const StatusList&) const = default;
};

StatusList parseStatusList(std::string_view bytes);

struct StationList
{
    // Stations, not counting the heading.
    static constexpr std::size_t kCapacity = 20;

    std::string heading;
    std::vector<std::string> lines; // station k at index k - 1

    std::size_t count() const { return lines.size(); }
    // Station `number` (1..20), empty beyond the file.
    std::string station(int number) const;

    bool operator==(const StationList&) const = default;
};

StationList parseStationList(std::string_view bytes);

// Default contents, byte for byte (1252, CR LF).
std::string defaultNameList(NameListKind kind);
std::string defaultFmsStatusTexts();      // FMS-LST.TXT
std::string defaultFmsInstructionTexts(); // FMS-RDH.TXT
std::string defaultFilterList();          // filter.txt

inline constexpr std::string_view kFilterPath = "INIsound/Filter.txt";
inline constexpr std::string_view kFilterCreatePath = "Inisound/filter.txt";
inline constexpr std::string_view kFmsStatusPath = "INIsound/FMS-LST.TXT";
inline constexpr std::string_view kFmsInstructionPath = "INIsound/FMS-RDH.TXT";
inline constexpr std::string_view kFauPath = "INIsound/FAU.DAT";

struct DataFilesCreation
{
    std::vector<std::string> createdDirectories; // program spellings
    std::vector<std::string> createdFiles;       // program spellings, in creation order
    int statusListsCreated = 0;                  // the app waits 275 ms after each
    std::vector<std::string> errors;             // files or directories that could not be made

    bool ok() const { return errors.empty(); }
};

// The creation stage of ini_lesen: makes "AW", "AW\FK" and "INIsound" where
// they are not directories, then writes every missing default file (filter
// list, the four name lists, both status lists) in that order. No messages:
// a missing file is never an error. An existing file is never touched.
DataFilesCreation ensureDataFiles(const StationPaths& paths);

struct DataFiles
{
    NameList feuer;
    NameList rdh;
    NameList tor;
    NameList person;
    StatusList fmsStatusTexts;      // FMS-LST.TXT
    StatusList fmsInstructionTexts; // FMS-RDH.TXT
    bool fauPresent = false;        // FAU.DAT exists: the siren-trigger supervision runs
    StationList fauStations;
    std::vector<std::string> errors; // lists that exist but could not be read

    const NameList& nameList(NameListKind kind) const;
};

// Reads every list within its capacity. A missing list stays empty; FAU.DAT is
// read only when it exists.
DataFiles loadDataFiles(const StationPaths& paths);

} // namespace rufana
