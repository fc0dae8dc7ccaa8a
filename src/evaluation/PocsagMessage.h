#pragma once

#include "evaluation/MessageFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// POCSAG message ("320:" line, see MessageFormat.h).
//
// Output, all lines on the message's channel:
//   "     Pocsag (" + kind + ")"        kind by the line's length with its
//                                        CR LF: 29 "Beep", 39 "Num", more
//                                        than 40 "Alpha", otherwise empty
//   "SK0: Adr. 1234567/A" + 9 blanks + date + " - " + time
//                                        function 0-3 shown as A-D
//   date + " " + time + " - 127 ist aufgetreten"   once per code 127
//   "     " + text in pieces of 44 characters
//   "     ---------------------------------"
// An address starting with six zeros gives no output at all.

// The function letter: the hexadecimal digit of (function + 10).
char PocsagFunctionLetter(char functionDigit);

// The message kind by the length of the line including its CR LF.
std::string_view PocsagKind(std::size_t lengthWithLineEnd);

struct PocsagText
{
    std::string text;     // decoded, control codes dropped, cut before "<EM>", "<EOT>" or "<FF>"
    int code127Count = 0; // each code 127 gives its own line and is dropped
};

// Decodes the hexadecimal text: only codes above 31 are kept; the text is
// cut before the first "<EM>", else before the first "<EOT>", else before the
// first "<FF>" (the pager's end marks as the service spells them).
PocsagText DecodePocsagText(std::string_view hex);

FormattedMessage FormatPocsag(std::string_view line, const FormatContext& context);

} // namespace rufana::evaluation
