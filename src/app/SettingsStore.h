#pragma once

#include "app/RunTimeSettings.h"
#include "app/TransmitGuard.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QString>
#include <vector>

namespace rufana {

class Clock;
class Prompter;
class StationLog;
class StationPaths;

// ini.dat and the data files behind it: read (creating defaults, putting
// missing and broken lines right, with a notice that holds nothing up) and
// rewritten with what the controllers contribute. A write that fails is
// reported to the operator once until a write succeeds again.
class SettingsStore
{
public:
    // What reading and writing ask of the running station.
    class Running
    {
    public:
        virtual ~Running() = default;
        // No ini.dat was there: this is the station's first start.
        virtual void firstStart() = 0;
        // The fields holding the run-time values are up; before that the
        // settings read from the file are what is stored.
        virtual bool runTimeValuesShown() const = 0;
        // The mode line shows the state about to be stored.
        virtual void showModeLine() = 0;
        // The timers that stand still while the file is written (the
        // release and the box's poll), restarted if they ran.
        virtual std::vector<PollingPause> pauseForWrite() = 0;
    };

    struct Deps
    {
        const StationPaths& paths;
        Clock& clock;
        Prompter& prompter;
        const StationLog& log;
        Running& running;
    };

    explicit SettingsStore(Deps deps);

    // The controllers whose run-time values the writer takes.
    void addRunTimeSettings(const RunTimeSettings& part) { m_parts.push_back(&part); }

    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    const LineTable& lines() const { return m_lines; }
    // The menu changes the encoder page in the table itself.
    LineTable& lines() { return m_lines; }
    const DataFiles& data() const { return m_data; }
    const WindowCorrections& corrections() const { return m_corrections; }
    // The window corrections of the chosen system: stored heights read
    // before the correction was known are read again with it.
    void applyCorrections(const WindowCorrections& corrections);

    // Reads the data files and ini.dat.
    void read();
    // Rewrites ini.dat; false when it was not written.
    bool write();

private:
    // A notice of the start-up (ini.dat lines missing or broken): shown
    // without holding anything up, and written to the day log.
    void startupNotice(const QString& text);

    Deps m_deps;
    Settings m_settings;
    LineTable m_lines;
    DataFiles m_data;
    WindowCorrections m_corrections;
    std::vector<const RunTimeSettings*> m_parts;
    bool m_writable = true;
    bool m_errorShown = false;
};

} // namespace rufana
