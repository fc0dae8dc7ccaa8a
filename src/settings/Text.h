#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rufana {

// Column and number helpers for the station's fixed-column text files. All
// texts are 1252 bytes, so a column is a byte position.

// 1-based substring in the manner of the files' original reader: a start
// beyond the end gives an empty text, a length reaching past the end gives the
// rest. A start below 1 is taken as 1 and a negative length means "to the
// end", so no column arithmetic on a short line can fail.
std::string Mid(std::string_view s, int col, int len = -1);

// Lenient number of a fixed-column field: leading blanks and tabs are skipped,
// one optional sign, then decimal digits up to the first character that does
// not belong to them. Empty or non-numeric text gives 0. Every number in the
// files is an integer, so a decimal point or comma simply ends the number
// ("12.5" gives 12). Values beyond the int range saturate.
int LenientNumber(std::string_view s);

// Blanks only, as the files are padded with blanks; tabs are content.
std::string trim(std::string_view s);
std::string trimRight(std::string_view s);

// Left-aligned in a field of `width` blanks; a longer text is kept whole.
std::string padRight(std::string_view s, std::size_t width);
// Right-aligned in a field of `width`; a longer text is kept whole.
std::string rightAlign(std::string_view s, std::size_t width);
std::string rightAlign(long long value, std::size_t width);

// ASCII-only upper-case folding, enough for file names and codes.
std::string asciiUpper(std::string_view s);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Splits file bytes into lines. CR LF, a bare LF and a bare CR each end a line;
// a missing final line end still yields the last line, a final line end does
// not add an empty one. UTF-8 byte-order marks at the very start (left by
// editors that save as UTF-8) are dropped so that they do not become part of
// the first field. At most `maxLines` lines are returned; the rest is ignored.
std::vector<std::string> splitLines(std::string_view bytes, std::size_t maxLines);

// The station's line end.
inline constexpr std::string_view kCrLf = "\r\n";
// What an editor that saves as UTF-8 puts before the first line.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

} // namespace rufana
