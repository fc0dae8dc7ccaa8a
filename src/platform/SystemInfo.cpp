/*
 * Builds the station's system version from the Windows version on Windows and from the parsed
 * kernel release elsewhere, and formats it as text.
 */
#include "platform/SystemInfo.h"

#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>

namespace rufana {

QString SystemVersion::text() const
{
    // Minor is zero-padded to two digits: 6, 1 and 7601 give "6.01.7601", while a minor of 12
    // stays "12".
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor, 2, 10, QLatin1Char('0')).arg(build);
}

SystemVersion SystemVersion::fromKernelRelease(const QString& release)
{
    SystemVersion v;
    // Takes up to three leading dot-separated numbers, and a missing part gives 0:
    // "6.1.0-27-amd64" yields 6.1.0 and "5" yields 5.0.0. Text without a leading digit leaves all
    // three at 0.
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto m = re.match(release);
    if (m.hasMatch()) {
        v.major = m.captured(1).toInt();
        v.minor = m.captured(2).toInt();
        v.build = m.captured(3).toInt();
    }
    return v;
}

SystemVersion SystemVersion::current()
{
#ifdef Q_OS_WIN
    const auto os = QOperatingSystemVersion::current();
    SystemVersion v;
    v.major = os.majorVersion();
    v.minor = os.minorVersion();
    v.build = os.microVersion();
    v.windows = true;
    return v;
#else
    return fromKernelRelease(QSysInfo::kernelVersion());
#endif
}

} // namespace rufana
