/*
 * Answers scripted paths in order and records each request, even when the script is empty.
 */
#include "platform/FileChooser.h"

namespace rufana {

QString ScriptedFileChooser::chooseExistingFile(const Request& request)
{
    m_requests.append(request);
    return m_script.isEmpty() ? QString() : m_script.takeFirst();
}

} // namespace rufana
