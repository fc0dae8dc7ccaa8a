#pragma once

#include <QList>
#include <QString>

namespace rufana {

// The serial devices the system has, for the port list of the sound/COM
// window. On Linux these are the UARTs and USB adapters that the kernel
// reports (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, ...); pseudo-terminals are
// never listed, so the window also takes a typed device path.
struct SerialPortEntry
{
    QString device;      // what to open and store: "/dev/ttyUSB0", "COM3"
    QString description; // what the user sees beside it, may be empty
};

class SerialPorts
{
public:
    // Sorted by device, numbers in names compared as numbers (ttyS2 before
    // ttyS10).
    static QList<SerialPortEntry> available();
    // The order of that list.
    static bool lessByName(const QString& a, const QString& b);
};

} // namespace rufana
