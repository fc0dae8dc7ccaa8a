#include "app/Shutdown.h"

#include "app/ServiceScripts.h"
#include "app/SirenStore.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QDebug>
#include <filesystem>
#include <system_error>
#include <utility>

namespace rufana {

namespace {

// Evaluator switch 10: the station's sound files are not kept between runs.
constexpr int kDeleteSoundFilesSwitch = 10;
// The last transmission; the sirens' files come from the siren table.
constexpr const char* kTransmitFile = "\\inisound\\ra.wav";

} // namespace

Shutdown::Shutdown(Deps deps, Views views) : m_deps(deps), m_views(std::move(views))
{
    m_deps.tmrinfo.setInterval(kInfoTickMs);
    connect(&m_deps.tmrinfo, &QTimer::timeout, this, &Shutdown::tmrinfo_Timer);
}

void Shutdown::requestClose()
{
    if (ending())
        return;
    // No remote request may end or key the station while the question is
    // open.
    m_deps.controllers.setPeriodicDutiesRunning(false);
    m_endFlag = false;
    const Prompter::Answer answer =
        m_deps.prompter.ask(QStringLiteral("Programm auch aus der Taskleiste entfernen?"),
                            QStringLiteral("RUFANA beenden?"), Prompter::Buttons::YesNoCancel, 1);
    // The question waits in its own event loop; a signal or a remote end
    // may have ended the station meanwhile.
    if (ending())
        return;
    switch (answer) {
    case Prompter::Answer::Yes:
        endProgram();
        return;
    case Prompter::Answer::No:
        keepRunningInBackground();
        return;
    case Prompter::Answer::Cancel:
    case Prompter::Answer::Ok:
        break;
    }
    m_deps.controllers.setPeriodicDutiesRunning(true);
}

void Shutdown::endWithoutQuestion()
{
    if (ending())
        return;
    m_deps.controllers.setPeriodicDutiesRunning(false);
    endProgram();
}

void Shutdown::showMainWindow()
{
    if (ending())
        return;
    m_views.frm1->show();
    m_views.frm1->raise();
    m_phase = Phase::Running;
}

void Shutdown::endProgram()
{
    m_phase = Phase::Ending;
    // Before anything that takes time: a transmitter left keyed through the
    // service scripts' waits would block the channel for seconds.
    m_deps.controllers.releaseTransmitter();
    m_deps.controllers.endServiceSession();
    hideIfLoaded(WindowId::frm3, m_views.frm3);
    hideIfLoaded(WindowId::frm4, m_views.frm4);
    m_deps.controllers.stopRepetition();
    m_deps.controllers.quiesce();

    // A missing script is no reason to stay: the launcher does nothing then.
    m_deps.launcher.run(QString::fromStdString(m_deps.paths.resolve("\\monitord\\_stop.bat")),
                        Launcher::Show::Hidden);
    m_deps.clock.wait(kServiceScriptWaitMs);
    m_deps.launcher.run(
        QString::fromStdString(m_deps.paths.resolve("\\monitord\\uninstall-service.bat")),
        Launcher::Show::Hidden);
    m_deps.clock.wait(kServiceScriptWaitMs);
    m_views.tray->hide();
    deleteSoundFiles();
    programm_ende();
}

void Shutdown::keepRunningInBackground()
{
    m_phase = Phase::Background;
    // The box keeps being polled, so its alarms still reach the evaluator.
    if (m_deps.controllers.boxPortChosen())
        m_deps.controllers.startBoxPolling();
    hideIfLoaded(WindowId::frm3, m_views.frm3);
    hideIfLoaded(WindowId::frm4, m_views.frm4);
    // Hidden only where the notification area offers the way back; else the
    // taskbar entry of the minimised window is that way.
    if (m_views.tray->isAvailable()) {
        m_views.tray->show();
        m_views.frm1->hide();
    } else {
        m_views.frm1->minimise();
    }
    m_endFlag = false;
    m_deps.controllers.stopRepetition();
    m_deps.controllers.setPeriodicDutiesRunning(true);
}

void Shutdown::programm_ende()
{
    m_endFlag = true;
    m_infoTicks = 0;
    // A file that cannot be written has been reported by the writer; the
    // program still ends.
    m_deps.controllers.writeSettings();
    m_deps.controllers.appendDayLog(m_deps.controllers.dateTimeText() +
                                    QStringLiteral(" - Programm manuell beendet"));
    m_deps.tmrinfo.setInterval(kInfoTickMs);
    m_deps.tmrinfo.start();
    m_views.frminfo->show();
    m_views.frminfo->raise();
    m_deps.controllers.setPeriodicDutiesRunning(false);
    m_deps.controllers.quiesce();
}

void Shutdown::tmrinfo_Timer()
{
    ++m_infoTicks;
    const std::pair<WindowId, const ViewRef<WindowFrame>*> locked[] = {
        {WindowId::frm1, &m_views.frm1},
        {WindowId::frm6, &m_views.frm6},
        {WindowId::FRM7, &m_views.frm7}};
    for (const auto& [id, frame] : locked) {
        if (m_views.isLoaded(id))
            (*frame)->setEnabled(false);
    }
    // Pending window events are still handled meanwhile; whatever they
    // started comes to rest again.
    m_deps.controllers.setPeriodicDutiesRunning(false);
    m_deps.controllers.quiesce();
    m_views.frminfo->raise();
    if (m_infoTicks < kInfoTicks)
        return;
    m_deps.tmrinfo.stop();
    m_views.frminfo->hide();
    if (m_endFlag) {
        recordOpenMessages();
        m_deps.controllers.quit();
    }
}

void Shutdown::recordOpenMessages()
{
    // A message nobody at the station read is not lost with its window: the
    // day log keeps it, and stderr (the service manager's journal) too, for
    // a log that cannot be written.
    for (const Prompter::Message& message : m_deps.prompter.closeOpenMessages()) {
        const QString text = Prompter::asLogText(message);
        qWarning().noquote() << "Meldung ohne Bestätigung geschlossen:" << text;
        m_deps.controllers.appendDayLog(
            m_deps.controllers.dateTimeText() +
            QStringLiteral(" - Meldung ohne Bestätigung geschlossen: ") + text);
    }
}

void Shutdown::hideIfLoaded(WindowId id, const ViewRef<WindowFrame>& frame)
{
    if (m_views.isLoaded(id))
        frame->hide();
}

bool Shutdown::evaluatorSwitchOn(int position) const
{
    return m_deps.settings.evaluatorSwitches[static_cast<std::size_t>(position)] == 1;
}

void Shutdown::deleteSoundFiles()
{
    // A siren made with a frequency offset, or made afresh, is made again at
    // the next start with the offset then current. With switch 10 on the
    // station keeps no sound files at all between runs.
    const bool all = evaluatorSwitchOn(kDeleteSoundFilesSwitch);
    if (all) {
        std::error_code ec;
        const std::filesystem::path file = m_deps.paths.resolve(kTransmitFile);
        if (std::filesystem::is_regular_file(file, ec))
            std::filesystem::remove(file, ec);
    }
    m_deps.sirens.removeAtEnd(all);
}

} // namespace rufana
