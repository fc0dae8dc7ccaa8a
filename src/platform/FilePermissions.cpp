/*
 * Warns when a password file's read or write rights reach group or others. Windows and missing
 * files give no warning.
 */
#include "platform/FilePermissions.h"

#include <QFileInfo>

namespace rufana {

QString ownerOnlyProblem(const QString& path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return {};
#else
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Only the read and write bits of group and others count; execute bits are ignored.
    if (!(info.permissions() & others))
        return {};
    // Read rights win the wording: 0664 gives "lesbar", and 0622 gives "beschreibbar".
    const bool readable = info.permissions() & (QFile::ReadGroup | QFile::ReadOther);
    return QStringLiteral("%1 enthält ein Passwort und ist auch für andere Benutzer %2; "
                          "nur der Eigentümer sollte es lesen dürfen (chmod 600 %1)")
        .arg(path, readable ? QStringLiteral("lesbar") : QStringLiteral("beschreibbar"));
#endif
}

} // namespace rufana
