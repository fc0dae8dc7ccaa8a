#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace rufana {

QString Launcher::runnableFor(const QString& path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).isFile() ? path : QString();
#else
    QFileInfo info(path);
    if (info.suffix().compare(QLatin1String("bat"), Qt::CaseInsensitive) == 0) {
        const QString sh =
            info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1String(".sh");
        return QFileInfo(sh).isFile() ? sh : QString();
    }
    return info.isFile() ? path : QString();
#endif
}

bool ProcessLauncher::run(const QString& path, Show show)
{
    const QString target = runnableFor(path);
    if (target.isEmpty())
        return false;
    const QString dir = QFileInfo(target).absolutePath();
#ifdef Q_OS_WIN
    Q_UNUSED(show);
    return QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), target}, dir);
#else
    // Hidden or shown makes no difference for a shell script without a
    // terminal; companion programs open their own windows.
    Q_UNUSED(show);
    QProcess process;
    if (target.endsWith(QLatin1String(".sh"), Qt::CaseInsensitive)) {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments({target});
    } else {
        process.setProgram(target);
    }
    process.setWorkingDirectory(dir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
#endif
}

bool ProcessLauncher::openDocument(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool RecordingLauncher::run(const QString& path, Show show)
{
    m_calls.append({path, show, false});
    return !runnableFor(path).isEmpty();
}

bool RecordingLauncher::openDocument(const QString& path)
{
    m_calls.append({path, Show::Normal, true});
    return QFileInfo(path).isFile();
}

} // namespace rufana
