#pragma once

#include "decoder/Reports.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::decoder {

// multimon-ng's lines read as the service's messages. The service decodes
// everything itself; multimon-ng is the independent decoder the tests and the
// quality benchmark hold its results against, and its lines must give the
// same message values as the service's own demodulators (it once ran it as
//   multimon-ng -q -j -c -a FMSFSK -a POCSAG512 -a POCSAG1200 -a POCSAG2400 -t raw -
// on 16-bit mono samples at 22050 Hz). Its lines, and what is taken from them:
//
//   "FMS: 34931300668d CRC correct"
//       (-j: the hex form only) the 48 received bits from the last to the
//       first: read backwards, each digit is one nibble of the telegram as
//       sent, least significant bit first, then the check bits and the
//       closing bit. The check bits are computed again here with the
//       station's own FMS code (signal/FmsTelegram.h); a line that says
//       anything but "CRC correct", or that multimon-ng repaired ("AFTER
//       SWAPPING"), is never reported, so a damaged telegram cannot come out
//       as a different, valid one.
//   "POCSAG1200: Address: 1234567  Function: 3  Alpha:   Hallo Welt<NUL>"
//   "POCSAG1200: Address:     123  Function: 1 "              (tone only)
//   "POCSAG512: Address:      42  Function: 0  Numeric: 6 27-U 270"
//       address 0 to 2097151, function 0-3, the text as printed, with the
//       <NUL> padding of the last code word removed (control characters
//       other than that stay in the demodulator's <EOT>, <ETX> form, which
//       the evaluator knows how to cut).
// Anything else (statistics, warnings) is ignored.

std::optional<DecodedMessage> parseMultimonLine(std::string_view line, int channel);

// The FMS telegram of twelve hex digits as multimon-ng prints them with -j,
// only when its check bits are right.
std::optional<FmsReport> fmsFromHex(std::string_view hex, int channel);

// The forty data bits and the check bits of an FMS block as "0"/"1" text in
// sending order, from the ten nibble values; for tests and the generator of
// test signals.
std::string fmsBitsOf(const std::vector<int>& nibbles);

} // namespace rufana::decoder
