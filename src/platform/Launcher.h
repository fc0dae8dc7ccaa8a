#pragma once

#include <QList>
#include <QString>

namespace rufana {

// Starts batch files, companion programs and documents. Nothing waits for
// them: the station starts the decoder service's batch files and goes on.
class Launcher
{
public:
    enum class Show
    {
        Hidden,
        Normal
    };

    virtual ~Launcher() = default;
    // Runs a program or batch file. A missing file does nothing and returns
    // false, as the shell does on Windows.
    virtual bool run(const QString& path, Show show) = 0;
    // Opens a document (the manual) with the desktop's viewer.
    virtual bool openDocument(const QString& path) = 0;

    // What actually runs for a path: on systems without batch files, "x.bat"
    // is replaced by "x.sh" (run with /bin/sh). Empty when nothing exists.
    static QString runnableFor(const QString& path);
};

class ProcessLauncher final : public Launcher
{
public:
    bool run(const QString& path, Show show) override;
    bool openDocument(const QString& path) override;
};

// Test double: records every request; reports success for files that exist.
class RecordingLauncher final : public Launcher
{
public:
    struct Call
    {
        QString path;
        Show show;
        bool document;
    };

    bool run(const QString& path, Show show) override;
    bool openDocument(const QString& path) override;
    const QList<Call>& calls() const { return m_calls; }

private:
    QList<Call> m_calls;
};

} // namespace rufana
