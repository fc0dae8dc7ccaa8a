#include "app/SettingsStore.h"

#include "app/StationLog.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"

namespace rufana {

namespace {

// A status list just written is given a moment before it is read back, as
// the station always has: slow network shares show a new file late.
constexpr int kStatusListSettleMs = 275;
// The release and box timers stand still this long before ini.dat is
// rewritten, so that a release or poll already under way completes before
// the write blocks the window thread.
constexpr int kIniWriteSettleMs = 110;

} // namespace

SettingsStore::SettingsStore(Deps deps) : m_deps(deps), m_settings(defaultSettings(0)) {}

void SettingsStore::applyCorrections(const WindowCorrections& corrections)
{
    m_corrections = corrections;
    m_settings = applyIni(m_lines, m_corrections.heightCorrection);
}

void SettingsStore::read()
{
    const LocalDateTime t = m_deps.log.now();
    // Directories and sample data files first: the settings refer to them.
    const DataFilesCreation created = ensureDataFiles(m_deps.paths);
    for (int i = 0; i < created.statusListsCreated; ++i)
        m_deps.clock.wait(kStatusListSettleMs);
    for (const std::string& e : created.errors)
        qWarning("%s", e.c_str());
    m_data = loadDataFiles(m_deps.paths);

    IniLoad load = loadIni(m_deps.paths, t);
    m_lines = std::move(load.table);
    if (load.created)
        m_deps.running.firstStart();
    m_settings = applyIni(m_lines, m_corrections.heightCorrection);
    if (!load.error.empty())
        qWarning("%s", load.error.c_str());
    if (load.keepFile) {
        // Whatever stands there (a file without read permission, a
        // directory) is the operator's; the defaults must not replace it.
        m_writable = false;
        startupNotice(QStringLiteral("Die Einstellungen konnten nicht gelesen werden:\r") +
                      QString::fromStdString(load.error) +
                      QStringLiteral("\r\rEs gelten die Grundeinstellungen. Die Datei wird nicht "
                                     "überschrieben, Änderungen werden nicht gespeichert."));
    } else if (!load.repairs.empty()) {
        startupNotice(QString::fromStdString(describeRepairs(load.repairs)));
    }
}

void SettingsStore::startupNotice(const QString& text)
{
    // A station restarted after a power cut may have nobody at the desk: the
    // message holds nothing up, and the day log keeps what it said.
    const Prompter::Message message{text, QStringLiteral("Rufana Hinweis")};
    m_deps.prompter.inform(message.text, message.title);
    m_deps.log.append(m_deps.log.dateTimeText() + QStringLiteral(" - ") +
                      Prompter::asLogText(message));
}

bool SettingsStore::write()
{
    m_deps.running.showModeLine();
    if (!m_writable) {
        qWarning("ini.dat was not readable at start: not overwritten");
        return false;
    }
    if (m_deps.running.runTimeValuesShown()) {
        for (const RunTimeSettings* part : m_parts)
            part->contribute(m_settings);
    }
    FileResult r;
    {
        const std::vector<PollingPause> paused = m_deps.running.pauseForWrite();
        m_deps.clock.wait(kIniWriteSettleMs);
        r = writeIni(m_deps.paths, m_settings, m_lines, m_deps.log.now(),
                     m_corrections.heightCorrection);
    }
    if (r) {
        m_errorShown = false;
        return true;
    }
    qWarning("%s", r.error.c_str());
    // Said once until a write succeeds again: every settings change and the
    // end of the program write the file, and the reason is the same each time.
    if (!m_errorShown) {
        m_errorShown = true;
        m_deps.prompter.inform(
            QStringLiteral("Die Einstellungen konnten nicht gespeichert werden:\r") +
                QString::fromStdString(r.error),
            QStringLiteral("Rufana Hinweis"));
    }
    return false;
}

} // namespace rufana
