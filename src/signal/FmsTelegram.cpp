#include "signal/FmsTelegram.h"

namespace rufana::signal {

std::string fmsDataBits(const FmsIdentifier& identifier)
{
    std::string bits;
    bits.reserve(40);
    for (int value : identifier.nibbles)
        bits += NibbleBits(value);
    return bits;
}

std::string fmsCheckBits(std::string_view dataBits)
{
    // The register of the station: the data followed by seven zeros; at every
    // "1" from the left the generator is added (exclusive-or) under it. What
    // is left in the last seven places is the remainder.
    std::string reg;
    reg.reserve(dataBits.size() + 7);
    for (char c : dataBits)
        reg += c == '1' ? '1' : '0';
    reg.append(7, '0');
    for (std::size_t p = 0; p < dataBits.size(); ++p) {
        if (reg[p] != '1')
            continue;
        for (std::size_t k = 0; k < kFmsGenerator.size(); ++k)
            reg[p + k] = reg[p + k] == kFmsGenerator[k] ? '0' : '1';
    }
    return reg.substr(dataBits.size());
}

std::string fmsTelegramBits(const FmsIdentifier& identifier)
{
    const std::string data = fmsDataBits(identifier);
    std::string telegram;
    telegram.reserve(kFmsTelegramBits);
    telegram += kFmsPreamble;
    telegram += kFmsSyncWord;
    telegram += data;
    telegram += fmsCheckBits(data);
    telegram += '0';
    return telegram;
}

} // namespace rufana::signal
