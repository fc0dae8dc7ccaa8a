/*
 * Takes the "ra-tx.dat" requests one line per tick: the first line is cut out of the file, the
 * rest is written back or the file is removed, and the line then goes through RequestRunner's
 * checks. A refused line is shown to the operator, and nothing is sent for it.
 */
#include "app/RemoteRequests.h"

#include "app/Text1252.h"
#include "platform/Prompter.h"
#include "settings/StationPaths.h"

#include <QDebug>
#include <filesystem>

namespace rufana {

namespace {

constexpr char kRequestFile[] = "ra-tx.dat";

} // namespace

RemoteRequests::RemoteRequests(const StationPaths& paths, Prompter& prompter, Actions actions)
    : m_paths(paths), m_prompter(prompter), m_runner(std::move(actions))
{
}

bool RemoteRequests::take(std::string& line)
{
    // With no file to read, there is nothing waiting and the tick ends quietly.
    const FileBytes file = m_paths.readFileBytes(kRequestFile);
    if (!file)
        return false;
    const signal::RemoteRequestLine next = signal::TakeRemoteRequestLine(file.bytes);
    std::string error;
    // The taken line leaves the file before it runs, so a line whose removal failed is never
    // returned and sent again on the next tick.
    if (next.rest.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_paths.resolve(kRequestFile), ec);
        if (ec)
            error = ec.message();
    } else if (const FileResult r = m_paths.writeFileAtomically(kRequestFile, next.rest); !r) {
        error = r.error;
    }
    if (!error.empty()) {
        qWarning("ra-tx.dat: %s", error.c_str());
        // The notice comes once per run of failures; the flag is cleared at the next successful
        // change, so a later failure is reported again.
        if (!m_fileErrorShown)
            m_prompter.inform(QStringLiteral("Die Datei ra-tx.dat lässt sich nicht ändern: %1\r"
                                             "Fernaufträge werden nicht ausgeführt, bis sie "
                                             "wieder geändert werden kann; sonst ginge derselbe "
                                             "Auftrag bei jedem Takt hinaus.")
                                  .arg(QString::fromStdString(error)),
                              QStringLiteral("Rufana Hinweis"));
        m_fileErrorShown = true;
        return false;
    }
    m_fileErrorShown = false;
    line = next.line;
    return true;
}

void RemoteRequests::refuse(const std::string& line, const std::string& reason)
{
    const QString shown = RequestRunner::shown(fromCp1252(line));
    m_prompter.inform(QStringLiteral("Fernauftrag aus ra-tx.dat abgewiesen, nichts gesendet:\r"
                                     "%1\r\rAuftrag: %2")
                          .arg(QString::fromStdString(reason), shown),
                      QStringLiteral("Rufana Hinweis"));
}

void RemoteRequests::checkRemoteRequest()
{
    // Checked before take(), so while a call holds the transmitter the line stays in the file and
    // waits.
    if (m_runner.transmitterBusy())
        return;
    std::string line;
    // An empty line is removed from the file without a message or any action.
    if (!take(line) || line.empty())
        return;
    const signal::RemoteRequestResult checked = m_runner.check(line);
    if (!checked.request) {
        refuse(line, checked.error);
        return;
    }
    m_runner.run(*checked.request);
}

} // namespace rufana
