/*
 * Decides from a chosen file's name which rules the text editor applies, and supplies the editor's
 * caption, window measures, lines, saved bytes and the check run before saving. classifyEditedFile
 * yields an EditedFile that checkEditedText switches on. Name lists are checked column by column
 * and the station list by count. ini.dat is turned into the bytes editedFileBytes produces and
 * passed through readIni, and the save is refused if any line would need repairing. recordOnLine
 * reads the line under the cursor with the same parser as a record chosen from a menu.
 */
#include "settings/FileEditing.h"

#include "settings/IniFile.h"
#include "settings/Text.h"

namespace rufana {

namespace {

// The largest size_t, passed to splitLines as its line limit so that no line of the text is
// dropped.
constexpr std::size_t kUnbounded = static_cast<std::size_t>(-1);

// The record's fixed columns (see DataFiles.h).
constexpr std::size_t kSeparatorColumn = 20;
// Columns are counted from 1 as in DataFiles.h, so column 20 is index 19, and anything from index
// 25 on lies past the record.
constexpr std::size_t kRecordWidth = 25;

// The narrow window of the editor: wide enough for a 25-character record in
// Courier.
constexpr int kWindowWidthTwips = 3510;
constexpr int kTwipsPerLine = 240;
constexpr int kWindowFrameTwips = 1350;
constexpr int kTextWidth = 220;
constexpr int kUnitsPerLine = 16;
constexpr int kFrameMargin = 31;
constexpr int kButtonsMargin = 35;
constexpr std::size_t kCaptionCharacters = 20;

// Either separator ends the directory part, and a path with none is returned whole:
// "C:\INIsound/feuer.dat" gives "feuer.dat".
std::string lastComponent(std::string_view path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Bytes of the form 10xxxxxx continue a UTF-8 sequence, so stepping back over them lands on the
// first byte of a character.
bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::string lineNumber(std::size_t index)
{
    return std::to_string(index + 1);
}

EditCheck refuse(std::string reason)
{
    return {false, std::move(reason)};
}

// Stops at the first misplaced line. A line shorter than 20 characters passes the separator test
// because it ends before column 20. A line longer than 25 passes if only blanks follow column 25.
// With skipBlankLines, blank lines are neither checked nor counted. Without it, a blank line
// passes but still counts toward the capacity. Reported line numbers are raw indexes, blank lines
// included.
EditCheck checkNameList(const EditedFile& file, const std::vector<std::string>& lines)
{
    std::size_t records = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (file.skipBlankLines && trim(line).empty())
            continue;
        ++records;
        if (line.size() >= kSeparatorColumn && line[kSeparatorColumn - 1] != ' ')
            return refuse("Zeile " + lineNumber(i) +
                          " ist verrutscht: Spalte 20 trennt FMS- und 5-Ton-Kennung und muss "
                          "leer bleiben (Name 1-10, FMS 11-19, 5-Ton 21-25).");
        if (line.size() > kRecordWidth && !trim(line.substr(kRecordWidth)).empty())
            return refuse("Zeile " + lineNumber(i) +
                          " ist länger als 25 Zeichen; was dahinter steht, würde nicht gelesen.");
    }
    if (records > NameList::kCapacity)
        return refuse("Die Liste hat " + std::to_string(records) +
                      " Einträge; gelesen werden höchstens 60. Bitte kürzen.");
    return {};
}

EditCheck checkStationList(const std::vector<std::string>& lines)
{
    // Blank lines are ignored entirely. The count includes the heading, so kCapacity + 1 non-blank
    // lines are allowed and the message reports kept - 1 stations.
    std::size_t kept = 0;
    for (const std::string& line : lines) {
        if (!trim(line).empty())
            ++kept;
    }
    // The first line that is not blank is the heading.
    if (kept > StationList::kCapacity + 1)
        return refuse("Die Liste hat " + std::to_string(kept - 1) +
                      " Stationen; gelesen werden höchstens 20. Bitte kürzen.");
    return {};
}

// Any line that readIni would fill in or replace refuses the save, and the reason is the same text
// describeRepairs builds.
EditCheck checkSettingsFile(std::string_view bytes)
{
    const IniLoad load = readIni(bytes);
    if (load.repairs.empty())
        return {};
    return refuse(describeRepairs(load.repairs));
}

} // namespace

// ini.dat is tried first, then the last component of kFauPath, then each name list's read path,
// all without case. Only the Tor list sets skipBlankLines, and an unmatched name is Other.
EditedFile classifyEditedFile(std::string_view path)
{
    const std::string name = lastComponent(path);
    if (equalsIgnoringAsciiCase(name, "ini.dat"))
        return {EditedFileKind::SettingsFile, false};
    if (equalsIgnoringAsciiCase(name, lastComponent(kFauPath)))
        return {EditedFileKind::StationList, false};
    for (const NameListInfo& info : nameListInfos()) {
        if (equalsIgnoringAsciiCase(name, lastComponent(info.readPath)))
            return {EditedFileKind::NameList, info.kind == NameListKind::Tor};
    }
    return {EditedFileKind::Other, false};
}

// Walks back one character at a time, skipping continuation bytes, until 20 characters are taken
// or the start is reached. "D:/INIsound/feuer.dat" has 21 characters, so its leading "D" is
// dropped and the caption is "Edit ....:/INIsound/feuer.dat". A shorter path is kept whole.
std::string editorCaption(std::string_view pathUtf8)
{
    std::size_t start = pathUtf8.size();
    std::size_t characters = 0;
    while (start > 0 && characters < kCaptionCharacters) {
        --start;
        while (start > 0 && isUtf8Continuation(pathUtf8[start]))
            --start;
        ++characters;
    }
    return "Edit ...." + std::string(pathUtf8.substr(start));
}

// A negative line count is treated as zero. For 10 lines and correction 0 the window is 10 * 240 +
// 1350 = 3750 twips high, the text box 160 units, the frame 191, and the buttons start at 195.
EditorGeometry editorGeometry(int lineCount, int heightCorrection)
{
    const int lines = std::max(0, lineCount);
    EditorGeometry g;
    g.windowWidthTwips = kWindowWidthTwips;
    g.windowHeightTwips = lines * kTwipsPerLine + kWindowFrameTwips + heightCorrection;
    g.textWidth = kTextWidth;
    g.textHeight = lines * kUnitsPerLine;
    g.frameHeight = g.textHeight + kFrameMargin;
    g.buttonsTop = g.textHeight + kButtonsMargin;
    return g;
}

std::vector<std::string> editorLines(std::string_view fileBytes)
{
    return splitLines(fileBytes, kUnbounded);
}

std::string editedFileBytes(std::string_view text)
{
    std::string out;
    // Every line, the last included, is re-ended with CR LF, so LF-only or mixed line ends in the
    // text all come out as CR LF.
    for (const std::string& line : splitLines(text, kUnbounded)) {
        out += line;
        out += kCrLf;
    }
    return out;
}

// Other files always pass. The settings check works on the bytes as they would be saved, so
// readIni sees CR LF line ends whatever the text box used.
EditCheck checkEditedText(const EditedFile& file, std::string_view text)
{
    switch (file.kind) {
    case EditedFileKind::NameList:
        return checkNameList(file, splitLines(text, kUnbounded));
    case EditedFileKind::StationList:
        return checkStationList(splitLines(text, kUnbounded));
    case EditedFileKind::SettingsFile:
        return checkSettingsFile(editedFileBytes(text));
    case EditedFileKind::Other:
        break;
    }
    return {};
}

// A negative index, an index past the last line, or a blank line gives nothing. Only lineIndex + 1
// lines are asked of splitLines, enough to reach the wanted one.
std::optional<NameSelection> recordOnLine(std::string_view text, int lineIndex)
{
    if (lineIndex < 0)
        return std::nullopt;
    const std::vector<std::string> lines =
        splitLines(text, static_cast<std::size_t>(lineIndex) + 1);
    if (static_cast<std::size_t>(lineIndex) >= lines.size())
        return std::nullopt;
    const std::string& line = lines[static_cast<std::size_t>(lineIndex)];
    if (trim(line).empty())
        return std::nullopt;
    return applyNameRecord(line);
}

} // namespace rufana
