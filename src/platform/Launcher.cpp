/*
 * Maps batch-file paths to what runs on this system, and records launches for tests.
 */
#include "platform/Launcher.h"

#include <QFileInfo>

namespace rufana {

QString Launcher::runnableFor(const QString& path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isFile() ? path : QString();
#else
    QFileInfo info(path);
    // The suffix compares without case, and completeBaseName keeps inner dots: "/opt/a.b.BAT"
    // becomes "/opt/a.b.sh".
    if (info.suffix().compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0) {
        const QString sh =
            info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".sh");
        return QFileInfo(sh).isFile() ? sh : QString();
    }
    return info.isFile() ? path : QString();
#endif
}

bool RecordingLauncher::run(const QString& path, const QStringList& arguments, Show show)
{
    m_calls.append({path, show, false, arguments});
    // mid(9) strips the nine characters of "/usr/bin/", so a path that findProgram returned counts
    // as present.
    const bool installed =
        path.startsWith(QLatin1String("/usr/bin/")) && m_installed.contains(path.mid(9));
    return installed || !runnableFor(path).isEmpty();
}

QString RecordingLauncher::findProgram(const QString& name) const
{
    return m_installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
}

bool RecordingLauncher::openDocument(const QString& path)
{
    // A document is recorded with Show::Normal, no arguments and document set to true.
    m_calls.append({path, Show::Normal, true, {}});
    return QFileInfo(path).isFile();
}

} // namespace rufana
