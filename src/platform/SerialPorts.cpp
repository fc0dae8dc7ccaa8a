/*
 * Lists the system's serial ports, each with a description that folds in the manufacturer, sorted
 * by device name so that numbered devices come in numeric order.
 */
#include "platform/SerialPorts.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace rufana {

// Runs of digits compare by value, so ttyS2 comes before ttyS10. Written out
// because QCollator's numeric mode is missing without ICU.
bool SerialPorts::lessByName(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros are skipped but the last digit is kept, so "007" compares as "7" and
            // "00" as "0".
            qsizetype zeroA = startA;
            while (zeroA < i - 1 && a[zeroA] == QLatin1Char('0'))
                ++zeroA;
            qsizetype zeroB = startB;
            while (zeroB < j - 1 && b[zeroB] == QLatin1Char('0'))
                ++zeroB;
            const QStringView digitsA = QStringView(a).mid(zeroA, i - zeroA);
            const QStringView digitsB = QStringView(b).mid(zeroB, j - zeroB);
            // With the zeros gone, the longer run is the larger number: "10" beats "2", and no run
            // is converted, so long runs cannot overflow.
            if (digitsA.size() != digitsB.size())
                return digitsA.size() < digitsB.size();
            // Same length compares digit by digit; equal values go on with the next character.
            if (const int c = digitsA.compare(digitsB); c != 0)
                return c < 0;
            continue;
        }
        // Other characters compare by UTF-16 code unit, so case matters.
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one name is used up, the one with fewer characters left comes first; equal remainders
    // give false, so no name is less than itself.
    return a.size() - i < b.size() - j;
}

QList<SerialPortEntry> SerialPorts::available()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        QString description = info.description();
        // The manufacturer is appended in parentheses unless the description already contains it;
        // with no description it stands alone.
        if (!info.manufacturer().isEmpty() && !description.contains(info.manufacturer()))
            description = description.isEmpty() ? info.manufacturer()
                                                : description + QStringLiteral(" (") +
                                                      info.manufacturer() + QLatin1Char(')');
        ports.append({info.systemLocation(), description});
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return lessByName(a.device, b.device);
    });
    return ports;
}

} // namespace rufana
