/*
 * Checks and carries out one remote request for both sources, through the RemoteRequestActions
 * callbacks.
 */
#include "app/RequestRunner.h"

#include "settings/Text.h"

namespace rufana {

namespace {

// Lines longer than this are shown in the evaluator.
constexpr std::size_t kEvaluatorLineMin = 6;
// Of a refused line the message shows this much; the rest is "...".
constexpr int kShownCharacters = 40;

} // namespace

bool RequestRunner::transmitterBusy() const
{
    // An action set without a transmitterBusy callback counts as never busy.
    return m_actions.transmitterBusy && m_actions.transmitterBusy();
}

signal::RemoteRequestResult RequestRunner::check(const std::string& line) const
{
    const std::string trimmed = trim(line);
    // Only lines of 7 or more characters after trimming are shown. Parsing still gets the
    // untrimmed line.
    if (trimmed.size() > kEvaluatorLineMin && m_actions.showInEvaluator)
        m_actions.showInEvaluator(trimmed);
    return signal::ParseRemoteRequest(line);
}

void RequestRunner::run(const signal::RemoteRequest& request) const
{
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

QString RequestRunner::shown(QString request)
{
    // A 45-character request becomes its first 40 characters plus "...", 43 in all.
    if (request.size() > kShownCharacters)
        request = request.left(kShownCharacters) + QStringLiteral("...");
    // Runs after the cut, so a CR or LF in the first 40 characters shows as "?" and cannot break
    // the message's lines.
    for (QChar& c : request)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    return request;
}

} // namespace rufana
