#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rufana::decoder {

// Hex texts of the decoder-service protocol: two digits per byte, first the
// high digit. Message texts travel in capitals, the information block in
// small letters, as clients of the protocol have always received them.

std::string upperHex(std::string_view bytes);
std::string lowerHex(std::string_view bytes);

// Strict reading of what a client sends: an even number of hex digits in
// either case. Anything else gives nothing, so a malformed field can never
// turn into a different valid one.
std::optional<std::string> decodeHex(std::string_view hex);

} // namespace rufana::decoder
