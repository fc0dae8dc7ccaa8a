#pragma once

#include "signal/WavFile.h"

#include <QString>

namespace rufana {

// What the station reports as its system version: on Windows the system's
// own version; elsewhere the kernel release, read the same way (major, minor,
// patch). Windows and its major number decide the FMS file tail.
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
    // A kernel's major number is no Windows version: only Windows looks at it.
    signal::FmsTail fmsTail() const { return signal::fmsTailFor(windows, major); }
    // The window-size type the first start's choice offers selected, 0 for
    // none. The types are named after Windows versions; elsewhere type 3,
    // the one without a height correction, is the right one, so OK is enough.
    int preselectedSystemType() const { return windows ? 0 : 3; }

    static SystemVersion current();
    // Parses a kernel release such as "6.1.0-27-amd64".
    static SystemVersion fromKernelRelease(const QString& release);
};

} // namespace rufana
