#pragma once

// Message lines that the station's logs give back: FMS telegrams whose
// vehicle identifier is a serial number, spread over the service channels 0
// to 3, which keep logs of their own. A test sends serials and finds each one
// in the logs again.

#include "support/FakeDecoderService.h"

#include <QList>
#include <QRegularExpression>
#include <optional>

namespace rufana::test {

inline constexpr int kBurstChannels = 4;

inline int burstChannel(int serial)
{
    return serial % kBurstChannels;
}

inline QByteArray burstLine(int serial)
{
    return FakeDecoderService::fmsLine(
        burstChannel(serial), "6" + QByteArray::number(serial).rightJustified(7, '0'), '2', 0, 1);
}

// The serial of a logged burst line; nothing for any other line. The line
// is taken without its line end.
inline std::optional<int> loggedSerial(const QByteArray& line)
{
    // "SK2: 6 0 00 01-22 2 L ..." or, without the vehicle dash, "... 0122 2 L".
    static const QRegularExpression fms(QStringLiteral(
        "^SK([0-3]): 6 (\\d) (\\d\\d) (\\d\\d)-?(\\d\\d) 2 L .*\\d\\d:\\d\\d:\\d\\d$"));
    const QRegularExpressionMatch m = fms.match(QString::fromLatin1(line));
    if (!m.hasMatch())
        return std::nullopt;
    const int serial = (m.captured(2) + m.captured(3) + m.captured(4) + m.captured(5)).toInt();
    if (burstChannel(serial) != m.captured(1).toInt())
        return std::nullopt;
    return serial;
}

// The three lines of the start entry every station writes to the day log.
inline bool isStartEntry(const QByteArray& line)
{
    return line.contains(" - Programmstart ") || line.startsWith("WIN: ") ||
           line == QByteArray(52, '-');
}

// A log file as the station wrote it.
struct BurstLog
{
    QList<int> serials;      // of the burst lines, in the file's order
    QList<QByteArray> other; // every other line
    bool halfLine = false;   // a line, or the file, does not end with CR LF
};

inline BurstLog readBurstLog(const QByteArray& bytes)
{
    BurstLog log;
    log.halfLine = !bytes.isEmpty() && !bytes.endsWith("\r\n");
    for (QByteArray line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.endsWith('\r')) {
            log.halfLine = true;
            continue;
        }
        line.chop(1);
        if (const std::optional<int> serial = loggedSerial(line))
            log.serials.append(*serial);
        else
            log.other.append(line);
    }
    return log;
}

} // namespace rufana::test
