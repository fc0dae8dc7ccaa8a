/*
 * Starts programs and scripts as detached processes in the target's own directory, with standard
 * input from the null device, and opens documents in the desktop's default application. run()
 * resolves the path with runnableFor first; an empty result means there is nothing to start and
 * ends with false.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace rufana {

bool ProcessLauncher::run(const QString& path, const QStringList& arguments, Show show)
{
    const QString target = runnableFor(path);
    if (target.isEmpty())
        return false;
    const QString dir = QFileInfo(target).absolutePath();
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    // Batch files run through cmd.exe /c, followed by the caller's arguments.
    const bool script = target.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive) ||
                        target.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive);
    if (script) {
        process.setProgram(QStringLiteral("cmd.exe"));
        process.setArguments(QStringList{QStringLiteral("/c"), target} + arguments);
    } else {
        process.setProgram(target);
        process.setArguments(arguments);
    }
    if (show == Show::Hidden) {
        // CREATE_NO_WINDOW keeps a console program from opening a console window.
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
    }
#else
    // Run through /bin/sh, so the script needs no execute permission.
    if (target.endsWith(QLatin1String(".sh"), Qt::CaseInsensitive)) {
        process.setProgram(QStringLiteral("/bin/sh"));
        process.setArguments(QStringList{target} + arguments);
    } else {
        process.setProgram(target);
        process.setArguments(arguments);
    }
    // A program with a window opens it on the operator's desktop either way;
    // a background script stays silent.
    if (show == Show::Hidden) {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
#endif
    // The started process outlives this QProcess object; false only if it could not be started.
    return process.startDetached();
}

QString ProcessLauncher::findProgram(const QString& name) const
{
    return QStandardPaths::findExecutable(name);
}

bool ProcessLauncher::openDocument(const QString& path)
{
    // Only an existing regular file: directories and missing paths answer false.
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace rufana
