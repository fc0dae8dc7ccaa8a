/*
 * Builds the one-line record of the last own transmission from a transmit command and the local
 * time. The command's fourth character picks a receive-style prefix and a payload slice, and a
 * ddmmyyhhmmss stamp sits between them.
 */
#include "evaluation/TransmitRecord.h"

#include "settings/Text.h"

#include <cstdio>

namespace rufana::evaluation {

std::optional<std::string> TransmitRecordLine(std::string_view txCommand, const LocalDateTime& when)
{
    if (txCommand.size() < 4)
        return std::nullopt;
    std::string prefix;
    std::string payload;
    switch (txCommand[3]) {
    case 'm':
        prefix = "$1RX5";
        payload = Mid(txCommand, 5, 10);
        break;
    case 't':
        prefix = "$1RX3";
        payload = Mid(txCommand, 6, 5);
        break;
    case 'e':
        prefix = "$1RX2";
        payload = Mid(txCommand, 5, 1);
        break;
    default:
        return std::nullopt;
    }
    char stamp[32];
    // Each field is taken modulo 100 so that it prints as exactly two digits. For example, year
    // 2026 prints as "26", which keeps the stamp at twelve characters.
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d", when.day % 100, when.month % 100,
                  when.year % 100, when.hour % 100, when.minute % 100, when.second % 100);
    return prefix + stamp + payload;
}

} // namespace rufana::evaluation
