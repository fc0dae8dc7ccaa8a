#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rufana {

// Starts batch files, companion programs and documents. Nothing waits for
// them: the station starts the decoder service's batch files and goes on.
class Launcher
{
public:
    enum class Show
    {
        // Batch files working in the background: no console window, their
        // output discarded.
        Hidden,
        // Programs the operator works with (the DTMF encoder, the radio
        // clock, the date and time settings): their window shows, and what
        // they print reaches the station's own output.
        Normal
    };

    virtual ~Launcher() = default;
    // Runs a program or batch file with its arguments. A missing file does
    // nothing and returns false, as the shell does on Windows.
    virtual bool run(const QString& path, const QStringList& arguments, Show show) = 0;
    bool run(const QString& path, Show show) { return run(path, {}, show); }
    // Opens a document (the manual) with the desktop's viewer.
    virtual bool openDocument(const QString& path) = 0;

    // What actually runs for a path: on systems without batch files, "x.bat"
    // is replaced by "x.sh" (run with /bin/sh). Empty when nothing exists.
    static QString runnableFor(const QString& path);

    // The full path of a program found on the search path (PATH), empty
    // when it is not installed.
    virtual QString findProgram(const QString& name) const = 0;
};

class ProcessLauncher final : public Launcher
{
public:
    using Launcher::run;
    bool run(const QString& path, const QStringList& arguments, Show show) override;
    bool openDocument(const QString& path) override;
    QString findProgram(const QString& name) const override;
};

// Test double: records every request; reports success for files that exist.
// Programs on the search path are the ones a test installs.
class RecordingLauncher final : public Launcher
{
public:
    struct Call
    {
        QString path;
        Show show;
        bool document;
        QStringList arguments;
    };

    using Launcher::run;
    bool run(const QString& path, const QStringList& arguments, Show show) override;
    bool openDocument(const QString& path) override;
    // "/usr/bin/<name>" for an installed name.
    QString findProgram(const QString& name) const override;
    void setInstalledPrograms(QStringList names) { m_installed = std::move(names); }
    const QList<Call>& calls() const { return m_calls; }

private:
    QList<Call> m_calls;
    QStringList m_installed;
};

} // namespace rufana
