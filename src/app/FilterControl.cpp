#include "app/FilterControl.h"

#include "app/Text1252.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

namespace rufana {

namespace {

// Read as "\iniSound\Filter.txt", written as "\inisound\Filter.txt": the
// path resolution folds case, so both reach the file that exists.
constexpr std::string_view kFilterWritePath = "\\inisound\\Filter.txt";
// Line 35 position 12: the filter mode.
constexpr std::size_t kModePosition = 12;

} // namespace

FilterControl::FilterControl(Deps deps) : m_deps(std::move(deps)) {}

void FilterControl::prepare()
{
    LoadFilter();
    m_mode = evaluation::FilterModeFromSettings(m_deps.settings.evaluatorSwitches[kModePosition],
                                                m_inverted);
    showMode();
}

void FilterControl::LoadFilter()
{
    m_list = evaluation::LoadFilterFile(m_deps.paths);
}

evaluation::FilterSettings FilterControl::settings() const
{
    evaluation::FilterSettings s;
    s.mode = m_mode;
    // With the filter on, a file deleted while the station runs suppresses
    // every code, so its presence is asked at each decision.
    s.filePresent =
        m_mode == evaluation::FilterMode::Off || evaluation::FilterFilePresent(m_deps.paths);
    s.supervisionActive = m_deps.supervisionActive && m_deps.supervisionActive();
    return s;
}

void FilterControl::showMode()
{
    const QString text = QString::fromStdString(std::string(evaluation::FilterModeLabel(m_mode)));
    const bool on = m_mode != evaluation::FilterMode::Off;
    m_deps.evaluatorView->showFilterMode(text, on);
    m_deps.view->showFilterMode(text, on);
}

void FilterControl::ToggleFilter()
{
    m_mode = evaluation::ToggleFilter(m_mode, m_inverted);
    m_deps.settings.evaluatorSwitches[kModePosition] = evaluation::FilterModeSwitch(m_mode);
    showMode();
    m_deps.saveSettings();
}

void FilterControl::chkFilter_Click(bool checked)
{
    m_inverted = checked;
    m_mode = evaluation::ChkFilterClicked(m_mode, m_inverted);
    showMode();
}

void FilterControl::OpenFilterWindow()
{
    const FileBytes file = m_deps.paths.readFileBytes(kFilterPath);
    const std::string text = evaluation::FilterWindowText(file.ok ? file.bytes : std::string());
    m_deps.view->showPatterns(fromCp1252(text));
    LoadFilter();
    showMode();
    m_deps.frame->show();
    m_deps.frame->raise();
}

void FilterControl::cmd5_MouseDown()
{
    // The edit field keeps lines with LF; the file has CR LF like every data
    // file of the station.
    QString text = m_deps.view->patterns();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const FileResult written = m_deps.paths.writeFileAtomically(kFilterWritePath, toCp1252(text));
    if (!written)
        m_deps.prompter.inform(
            QStringLiteral("Die Filterliste konnte nicht gespeichert werden:\r") +
                QString::fromStdString(written.error),
            QStringLiteral("Rufana Hinweis"));
}

void FilterControl::cmd5_MouseUp()
{
    LoadFilter();
}

} // namespace rufana
