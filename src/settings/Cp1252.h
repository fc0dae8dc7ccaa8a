#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rufana {

// Windows code page 1252, the encoding of every text file the station reads
// and writes. The core keeps texts as 1252 bytes so that fixed columns are byte
// positions; conversion happens only at the window boundary, through this one
// table (Qt has no 1252 codec).

// Every byte maps to one character. The five bytes that 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as
// Windows itself does, so that any file survives a round trip unchanged.
std::string cp1252ToUtf8(std::string_view cp1252);

// Characters without a 1252 byte, and malformed UTF-8 sequences, become '?';
// `replacedCount` (when given) receives how many were replaced, so a window can
// warn that a text cannot be stored as typed.
std::string utf8ToCp1252(std::string_view utf8, std::size_t* replacedCount = nullptr);

// The Unicode code point of one 1252 byte.
char32_t cp1252ToCodePoint(unsigned char byte);

} // namespace rufana
