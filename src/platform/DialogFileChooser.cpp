/*
 * Asks the operator for one existing file through a modal Qt dialog and returns its path, or an
 * empty string on cancel.
 */
#include "platform/FileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace rufana {

QString DialogFileChooser::chooseExistingFile(const Request& request)
{
    QFileDialog dialog(m_parent, request.title, request.directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // ReadOnly keeps the dialog from offering to create, rename or delete files.
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Without QDir::CaseSensitive the dialog's model matches the name
    // filter regardless of case.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDot);
    dialog.setNameFilter(request.pattern);
    // exec blocks until the dialog closes, and any result other than Accepted counts as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selection also yields empty.
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace rufana
