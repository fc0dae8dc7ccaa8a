#pragma once

#include "signal/FmsIdentifier.h"

#include <string>
#include <string_view>

namespace rufana::signal {

// The bit layer of FMS: data bits, check bits and the 68-bit telegram, as
// texts of "0"/"1" characters in sending order.
//
// Telegram layout (bits 1-68):
//   1-12  preamble "111111111111"
//  13-20  synchronisation word "00011010"
//  21-60  data: `NibbleBits` of positions 1-10 (BOS, Land, Ort 2, Fahrzeug 4,
//         status/command, control nibble), least significant bit first
//  61-67  check bits of bits 21-60
//  68     "0"

inline constexpr std::string_view kFmsPreamble = "111111111111";
inline constexpr std::string_view kFmsSyncWord = "00011010";
// Generator x^7 + x^6 + x^2 + 1, highest power first.
inline constexpr std::string_view kFmsGenerator = "11000101";
inline constexpr int kFmsTelegramBits = 68;

// The 40 data bits of an identifier.
std::string fmsDataBits(const FmsIdentifier& identifier);

// The 7 check bits of a block of data bits (40 in every FMS block): the
// remainder of data x^7 divided by the generator, highest power first, no
// initial value and no final inversion. Any character other than "1" counts
// as "0".
std::string fmsCheckBits(std::string_view dataBits);

// The 68-bit telegram of an identifier.
std::string fmsTelegramBits(const FmsIdentifier& identifier);

} // namespace rufana::signal
