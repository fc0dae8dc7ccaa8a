#include "app/RemoteRequests.h"

#include "app/Text1252.h"
#include "platform/Prompter.h"
#include "settings/StationPaths.h"
#include "settings/Text.h"

#include <QDebug>
#include <filesystem>

namespace rufana {

namespace {

constexpr char kRequestFile[] = "ra-tx.dat";
// Lines longer than this are shown in the evaluator.
constexpr std::size_t kEvaluatorLineMin = 6;
// Of a refused line the message shows this much; the rest is "...".
constexpr int kShownCharacters = 40;

} // namespace

RemoteRequests::RemoteRequests(const StationPaths& paths, Prompter& prompter, Actions actions)
    : m_paths(paths), m_prompter(prompter), m_actions(std::move(actions))
{
}

bool RemoteRequests::take(std::string& line)
{
    const FileBytes file = m_paths.readFileBytes(kRequestFile);
    if (!file)
        return false;
    const signal::RemoteRequestLine next = signal::TakeRemoteRequestLine(file.bytes);
    std::string error;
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
    QString shown = fromCp1252(line);
    if (shown.size() > kShownCharacters)
        shown = shown.left(kShownCharacters) + QStringLiteral("...");
    // Control bytes of a garbled file are shown as "?".
    for (QChar& c : shown)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    m_prompter.inform(QStringLiteral("Fernauftrag aus ra-tx.dat abgewiesen, nichts gesendet:\r"
                                     "%1\r\rAuftrag: %2")
                          .arg(QString::fromStdString(reason), shown),
                      QStringLiteral("Rufana Hinweis"));
}

void RemoteRequests::checkRemoteRequest()
{
    if (m_actions.transmitterBusy && m_actions.transmitterBusy())
        return;
    std::string line;
    if (!take(line) || line.empty())
        return;
    const std::string trimmed = trim(line);
    if (trimmed.size() > kEvaluatorLineMin && m_actions.showInEvaluator)
        m_actions.showInEvaluator(trimmed);
    const signal::RemoteRequestResult parsed = signal::ParseRemoteRequest(line);
    if (!parsed.request) {
        refuse(line, parsed.error);
        return;
    }
    const signal::RemoteRequest& request = *parsed.request;
    switch (request.kind) {
    case signal::RemoteRequestKind::End:
        m_actions.end();
        break;
    case signal::RemoteRequestKind::ToneCall:
        m_actions.toneCall(request.toneCall);
        break;
    case signal::RemoteRequestKind::Fms:
        m_actions.fms(request);
        break;
    case signal::RemoteRequestKind::FiveTone:
        m_actions.fiveTone(request);
        break;
    }
}

} // namespace rufana
