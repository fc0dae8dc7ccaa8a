/*
 * Maps code page 1252 text onto the FMS 7-bit set and back, and spells one character as bits with
 * a parity bit. Sending and receiving search the same kGermanLetters table, so a change to it acts
 * on both. Line breaks are not symmetric: sending turns a carriage return into kFmsLineBreakCode,
 * while receiving turns "#" into a carriage return.
 */
#include "signal/FmsCharset.h"

#include "settings/Hex.h"

#include <array>
#include <utility>

namespace rufana::signal {

namespace {

constexpr char kCarriageReturn = '\r';

// 1252 letter and its 7-bit code.
constexpr std::array<std::pair<unsigned char, char>, 7> kGermanLetters = {{
    {0xE4, 0x7B}, // ä
    {0xF6, 0x7C}, // ö
    {0xFC, 0x7D}, // ü
    {0xDF, 0x7E}, // ß
    {0xC4, 0x5B}, // Ä
    {0xD6, 0x5C}, // Ö
    {0xDC, 0x5D}, // Ü
}};

} // namespace

Fms7BitResult toFms7Bit(std::string_view text1252)
{
    std::string out;
    out.reserve(text1252.size());
    for (std::size_t i = 0; i < text1252.size(); ++i) {
        const char c = text1252[i];
        const auto code = static_cast<unsigned char>(c);
        // "#" is dropped before the ASCII pass-through, so it is never sent.
        if (c == '#')
            continue;
        if (c == kCarriageReturn) {
            out += kFmsLineBreakCode;
            continue;
        }
        if (code < 0x80) {
            out += c;
            continue;
        }
        bool found = false;
        for (const auto& [letter, sent] : kGermanLetters) {
            if (letter == code) {
                out += sent;
                found = true;
                break;
            }
        }
        if (!found) {
            // The partial output is discarded; the position counts from 1, as i + 1.
            return {std::nullopt, "Kurztext: Zeichen 0x" + byteHex(code) + " an Stelle " +
                                      std::to_string(i + 1) +
                                      " hat keinen 7-Bit-Code (erlaubt: ASCII, Umlaute, Eszett)"};
        }
    }
    return {out, {}};
}

char fromFms7Bit(char code)
{
    if (code == '#')
        return kCarriageReturn;
    for (const auto& [letter, sent] : kGermanLetters) {
        if (sent == code)
            return static_cast<char>(letter);
    }
    // Codes outside the table, kFmsLineBreakCode among them, come back unchanged.
    return code;
}

std::string CharBits(char c)
{
    const auto code = static_cast<unsigned char>(c);
    std::string bits;
    bits.reserve(8);
    int ones = 0;
    for (int i = 0; i < 7; ++i) {
        const bool one = (code >> i) & 1U;
        ones += one ? 1 : 0;
        bits += one ? '1' : '0';
    }
    // The parity bit makes the eight bits hold an even number of "1": 'A' (0x41) gives "1000001"
    // and then "0". Bit 7 of c is never read.
    bits += (ones % 2 == 0) ? '0' : '1';
    return bits;
}

} // namespace rufana::signal
