#pragma once

#include <QString>

namespace rufana {

// What the station reports as its system version: on Windows the system's
// own version; elsewhere the kernel release, read the same way (major, minor,
// patch). The major number also decides the FMS file tail (see signal/).
struct SystemVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;
    bool windows = false;

    // major, ".", minor as two digits, ".", build: "6.01.7601".
    QString text() const;
    // Only Windows before 10 needs the sound-card rate compensation.
    bool needsSampleRateCorrection() const { return windows && major < 10; }

    static SystemVersion current();
    // Parses a kernel release such as "6.1.0-27-amd64".
    static SystemVersion fromKernelRelease(const QString& release);
};

} // namespace rufana
