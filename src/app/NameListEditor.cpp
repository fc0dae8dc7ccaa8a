/*
 * Edits a chosen "INIsound" data file in the editor window. cd1_OnHelp hides the main window and
 * asks for a file. open then shows the file's text and, only after that succeeds, disables the
 * main window, keeps the encoder's codes and holds the repetition. In a name list, each released
 * key tries the record under the cursor as the encoder's codes. Saving restores the kept codes,
 * then checks and writes the text. A name list then closes, while ini.dat asks whether to apply or
 * discard. Closing restores the codes, reloads the data files and ends the hold last.
 */
#include "app/NameListEditor.h"

#include "app/Text1252.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QStringList>
#include <filesystem>

namespace rufana {

namespace {

const QString kTitle = QStringLiteral("Rufana Hinweis");
const QString kRestartNote = QStringLiteral("Änderungen werden nach einem Neustart wirksam");
// Saved settings are read again and applied at once, so the question says
// so: a restart is not needed, and "Nein" loses the edits.
const QString kSettingsQuestion =
    QStringLiteral("Änderungen werden beim Speichern sofort wirksam, sonst verworfen.\r\r\r"
                   "wollen Sie speichern?");

std::filesystem::path fileSystemPath(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

// Each line is decoded from Windows-1252 and the lines are joined with '\n', the form the editor
// box shows.
QString textOfLines(const std::vector<std::string>& lines)
{
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        shown << fromCp1252(line);
    return shown.join(QLatin1Char('\n'));
}

} // namespace

NameListEditor::NameListEditor(Deps deps, Views views)
    : m_deps(std::move(deps)), m_views(std::move(views))
{
}

NameListEditor::~NameListEditor() = default;

void NameListEditor::cd1_OnHelp()
{
    // A second menu call while editing only brings the editor to the front.
    if (m_open) {
        m_views.frame->raise();
        return;
    }
    // The main window is hidden before the choice and is shown again only if no file ends up open.
    m_views.frm1->hide();
    const QString chosen = m_deps.chooser.chooseExistingFile({
        .title = QStringLiteral("Datei zum Anpassen auswählen"),
        .directory = QString::fromStdString(m_deps.paths.resolve("INIsound").string()),
        .pattern = QStringLiteral("*.DAT"),
    });
    // A cancelled choice leaves nothing open: the main window comes back.
    if (chosen.trimmed().isEmpty() || !open(chosen)) {
        m_views.frm1->show();
        return;
    }
}

bool NameListEditor::open(const QString& path)
{
    m_chosen = path;
    m_file = classifyEditedFile(path.toStdString());
    // A file that cannot be read leaves everything as it was: the main window stays enabled and no
    // hold is taken.
    if (!showFile())
        return false;

    m_views.frm1->setEnabled(false);
    // Kept before any record is tried, so that saving and closing can put back the codes the
    // encoder had.
    m_savedCodes = m_deps.encoder.codes();
    // Trying records must not send them: the repetition waits until the
    // editor is closed.
    m_repetitionHeld.emplace(m_deps.encoder.holdRepetition());
    m_open = true;
    m_views.frame->show();
    m_views.frame->raise();
    return true;
}

bool NameListEditor::showFile()
{
    const FileBytes file = readFileBytes(fileSystemPath(m_chosen));
    if (!file) {
        inform(QStringLiteral("Die Datei kann nicht bearbeitet werden:\r") +
               QString::fromStdString(file.error));
        return false;
    }
    const std::vector<std::string> lines = editorLines(file.bytes);
    // ini.dat goes into its own text box under the plain caption "Editor"; only a name list gets
    // column headings.
    const bool settings = m_file.kind == EditedFileKind::SettingsFile;
    if (settings) {
        m_views.frame->setCaption(QStringLiteral("Editor"));
        m_views.view->showHeadings({}, {}, {});
    } else {
        m_views.frame->setCaption(QString::fromStdString(editorCaption(m_chosen.toStdString())));
        if (m_file.kind == EditedFileKind::NameList)
            m_views.view->showHeadings(QStringLiteral("Bezeichner"), QStringLiteral("FMS"),
                                       QStringLiteral("5-Ton"));
        else
            m_views.view->showHeadings({}, {}, {});
    }
    m_views.view->showText(settings ? EditorView::Box::Settings : EditorView::Box::NameList,
                           textOfLines(lines));

    const EditorGeometry g =
        editorGeometry(static_cast<int>(lines.size()), m_deps.corrections.heightCorrection);
    m_views.frame->resizeTwips(g.windowWidthTwips, g.windowHeightTwips);
    m_views.view->placeControls({
        .textWidth = g.textWidth,
        .textHeight = g.textHeight,
        .frameHeight = g.frameHeight,
        .buttonsTop = g.buttonsTop,
    });
    return true;
}

void NameListEditor::edBez1_KeyUp()
{
    if (m_open && m_file.kind == EditedFileKind::NameList)
        tryRecordUnderCursor();
}

void NameListEditor::edBez_KeyUp()
{
    // ini.dat's lines are settings, not records: nothing is tried.
}

void NameListEditor::tryRecordUnderCursor()
{
    // The box text is encoded back to Windows-1252 so the record parser sees the bytes the file
    // would hold.
    const std::optional<NameSelection> record =
        recordOnLine(toCp1252(m_views.view->text()), m_views.view->cursorLine());
    // A cursor line with no record leaves the encoder's codes as they are.
    if (!record)
        return;
    m_deps.encoder.showCodes({record->fiveToneCode, record->fmsStartCode});
}

void NameListEditor::restoreCodes()
{
    m_deps.encoder.showCodes(m_savedCodes);
}

void NameListEditor::cmdeditor3_Click()
{
    if (!m_open)
        return;
    // Tried codes are withdrawn before any save, so the saved file, not a trial, decides what the
    // encoder keeps.
    restoreCodes();
    if (m_file.kind != EditedFileKind::SettingsFile) {
        // A failed save keeps the editor open with the edits, after the reason has been shown.
        if (!save())
            return;
        inform(kRestartNote);
        // After a name list is saved, the editor closes.
        cmdEditor2_Click();
        return;
    }

    const Prompter::Answer answer =
        m_deps.prompter.ask(kSettingsQuestion, kTitle, Prompter::Buttons::YesNo);
    // Yes keeps the editor open: the settings are applied at once, with a ping as confirmation.
    if (answer == Prompter::Answer::Yes) {
        if (!save())
            return;
        m_deps.station.playPing();
        m_deps.station.applySavedSettings();
        // The codes of the saved file are the encoder's now; closing keeps
        // them.
        m_savedCodes = m_deps.encoder.codes();
        return;
    }
    // The edits are discarded: the settings and the box as the file has them.
    m_deps.station.rereadSettings();
    // Reloads the text from disk, replacing the discarded edits in the box.
    showFile();
}

bool NameListEditor::save()
{
    std::size_t replaced = 0;
    const std::string text = utf8ToCp1252(m_views.view->text().toStdString(), &replaced);
    // Any character Windows-1252 cannot hold blocks the save, and the message gives the count.
    if (replaced > 0) {
        inform(QStringLiteral("Die Datei wird nicht gespeichert: %1 Zeichen des Textes kann "
                              "die Datei nicht aufnehmen (Zeichensatz Windows-1252).")
                   .arg(replaced));
        return false;
    }
    const EditCheck check = checkEditedText(m_file, text);
    if (!check) {
        inform(QStringLiteral("Die Datei wird nicht gespeichert:\r") +
               QString::fromStdString(check.reason));
        return false;
    }
    // Written only after both checks pass; the previous file is kept as a backup.
    const FileResult written = writeFileWithBackup(fileSystemPath(m_chosen), editedFileBytes(text));
    if (!written) {
        inform(QStringLiteral("Die Datei konnte nicht gespeichert werden:\r") +
               QString::fromStdString(written.error));
        return false;
    }
    return true;
}

void NameListEditor::cmdEditor2_Click()
{
    if (!m_open)
        return;
    // Cleared first, so a second close call does nothing.
    m_open = false;
    restoreCodes();
    m_deps.station.reloadDataFiles();
    m_views.frame->hide();
    backToMainWindow();
}

void NameListEditor::backToMainWindow()
{
    m_views.frm1->setEnabled(true);
    m_deps.encoder.refreshToneDisplay();
    m_views.frm1->show();
    // The hold ends last, after the main window is back; only then can the repetition send again.
    m_repetitionHeld.reset();
}

void NameListEditor::inform(const QString& text)
{
    m_deps.prompter.inform(text, kTitle);
}

} // namespace rufana
