#include "support/Multimon.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace rufana::test {

namespace {

constexpr int kTimeoutMs = 60000;

bool runTool(const QString& program, const QStringList& args, QString& out, QString& error)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        error = program + " not found";
        return false;
    }
    QProcess process;
    process.start(path, args);
    if (!process.waitForFinished(kTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        error = program + " failed: " + QString::fromLocal8Bit(process.readAllStandardError());
        process.kill();
        process.waitForFinished();
        return false;
    }
    out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return true;
}

} // namespace

MultimonResult runMultimon(const QString& wavPath, const QString& demod)
{
    MultimonResult result;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = "no temporary directory";
        return result;
    }
    const QString raw = dir.filePath("signal.raw");
    QString ignored;
    // No dither: sox seeds it from the clock, and now and then its noise made
    // multimon-ng report a second, broken FMS telegram after the right one,
    // so a check could fail by chance. Without it the same file always gives
    // the same decoder input.
    if (!runTool("sox",
                 {"-D", "-V1", wavPath, "-t", "raw", "-e", "signed-integer", "-b", "16", "-c", "1",
                  "-r", "22050", raw, "pad", "0", "0.5"},
                 ignored, result.error))
        return result;
    if (!runTool("multimon-ng", {"-q", "-c", "-a", demod, "-t", "raw", raw}, result.output,
                 result.error))
        return result;
    result.ran = true;
    return result;
}

} // namespace rufana::test
