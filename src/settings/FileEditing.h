#pragma once

#include "settings/DataFiles.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana {

// The rules of the editor window frmeditor, in which the operator edits the
// data files of "INIsound" as plain text: which kind of file was chosen, the
// window's caption and measures, the record under the cursor, and whether an
// edited text may be saved. Texts are 1252 bytes unless said otherwise.

// What the editor makes of a chosen file, by its name alone (the station
// spells its files in varying case, so the name is compared without case).
enum class EditedFileKind
{
    NameList,     // feuer.dat, rdh.dat, Tor.dat, Person.dat: records can be tried
    SettingsFile, // ini.dat
    StationList,  // FAU.DAT, the siren-trigger stations
    Other,        // any other ".DAT": saved as text, nothing tried
};

struct EditedFile
{
    EditedFileKind kind = EditedFileKind::Other;
    // Tor.dat numbers its records without its blank lines.
    bool skipBlankLines = false;
};

// `path` may be a full path with '/' or '\'; only its last component counts.
EditedFile classifyEditedFile(std::string_view path);

// "Edit ...." followed by the last 20 characters of the chosen path, so the
// file's name shows even in the narrow window. UTF-8 in, UTF-8 out; counted
// in characters, not bytes.
std::string editorCaption(std::string_view pathUtf8);

// The window's measures for a file of `lineCount` lines: one line of the
// text box per line of the file, so every record is in view without
// scrolling. The window's outer measures are twips; the measures inside it
// are units of 15 twips (a pixel on the screens the window was drawn for).
struct EditorGeometry
{
    static constexpr int kTwipsPerUnit = 15;

    int windowWidthTwips = 0;
    int windowHeightTwips = 0; // with the system's height correction
    int textWidth = 0;         // edBez1 / edBez
    int textHeight = 0;
    int frameHeight = 0; // lbleditor, the frame around the text box
    int buttonsTop = 0;  // cmdEditor2 and cmdeditor3

    bool operator==(const EditorGeometry&) const = default;
};

EditorGeometry editorGeometry(int lineCount, int heightCorrection);

// The file's lines as the editor shows them: every line, however many (a
// list is never cut in the editor; what the station would not read is
// refused on saving instead).
std::vector<std::string> editorLines(std::string_view fileBytes);

// The bytes a saved text becomes: each of its lines ended by CR LF, the line
// end of every data file. A final line end of the text adds no empty line,
// so a file read into the editor and saved unchanged stays byte for byte.
std::string editedFileBytes(std::string_view text);

// Whether an edited text may replace its file: only when the station will
// read back everything it holds. `reason` (German, UTF-8) says what is wrong
// and where.
struct EditCheck
{
    bool ok = true;
    std::string reason;

    explicit operator bool() const { return ok; }
};

// Name lists: at most 60 records, each within its columns (column 20 blank,
// nothing after column 25). Station list: a heading and at most 20 stations.
// ini.dat: every setting line present and readable in its columns. Other
// files: anything.
EditCheck checkEditedText(const EditedFile& file, std::string_view text);

// The codes of the record on line `lineIndex` (0-based) of the text, by the
// same rule as a record chosen from a menu; none for a blank line or a line
// beyond the text.
std::optional<NameSelection> recordOnLine(std::string_view text, int lineIndex);

} // namespace rufana
