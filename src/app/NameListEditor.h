#pragma once

#include "app/TransmitGuard.h"
#include "app/ViewRef.h"
#include "app/views/EditorView.h"
#include "app/views/WindowFrame.h"
#include "settings/FileEditing.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QTimer;

namespace rufana {

class FileChooser;
class Prompter;
class StationPaths;
struct WindowCorrections;

// The encoder's start codes as the editor keeps and restores them.
struct EncoderCodes
{
    std::string fiveTone; // five characters, as the code fields hold them
    std::string fms;      // eleven characters, ed3 to ed12 and the TKI

    bool operator==(const EncoderCodes&) const = default;
};

// The editor of the data files of "INIsound" (menu item "Dateien anpassen"):
// the file choice, the window frmeditor with the file as text, trying the
// record under the cursor as the encoder's codes, saving and closing.
//
// While it is open the main window is hidden and disabled and the repetition
// timer stands still, so trying records never transmits; the codes the
// encoder had are put back on saving and closing. A text is saved only when
// the station will read back all of it, atomically and with one ".bak" of
// the previous file.
//
// It touches the chosen file and its backup, the encoder's codes and the
// repetition timer through its deps, the prompter, and the editor and main
// windows through their views.
class NameListEditor
{
public:
    // What the editor asks of the encoder whose codes it tries out.
    class Encoder
    {
    public:
        virtual ~Encoder() = default;
        virtual EncoderCodes codes() const = 0;
        // Puts codes into the encoder's fields.
        virtual void showCodes(const EncoderCodes& codes) = 0;
        // The tone-parameter display of the main window.
        virtual void refreshToneDisplay() = 0;
        // The repetition (tmrRep) held while records are tried out, so that
        // none is sent; it runs again, if it ran, when the hold ends.
        [[nodiscard]] virtual PollingPause holdRepetition() = 0;
    };

    // What the editor asks of the station's settings.
    class StationSide
    {
    public:
        virtual ~StationSide() = default;
        // "ping.wav": ini.dat was saved.
        virtual void playPing() = 0;
        // Closing: every data file and the settings read again, the menu
        // built anew.
        virtual void reloadDataFiles() = 0;
        // ini.dat saved: read again and applied, so that the next write of
        // the settings keeps what the operator wrote.
        virtual void applySavedSettings() = 0;
        // ini.dat not saved: the settings read again.
        virtual void rereadSettings() = 0;
    };

    struct Deps
    {
        const StationPaths& paths;
        const WindowCorrections& corrections;
        Prompter& prompter;
        FileChooser& chooser;
        Encoder& encoder;
        StationSide& station;
    };
    struct Views
    {
        ViewRef<EditorView> view;
        ViewRef<WindowFrame> frame; // frmeditor
        ViewRef<WindowFrame> frm1;
    };

    NameListEditor(Deps deps, Views views);
    ~NameListEditor();

    // Menu item 17: the file choice, then the editor (cd1_OnHelp).
    void cd1_OnHelp();
    // A key released in edBez1 / edBez.
    void edBez1_KeyUp();
    void edBez_KeyUp();
    // Save (cmdeditor3) and close (cmdEditor2); closing the window by its
    // frame closes as cmdEditor2 does.
    void cmdeditor3_Click();
    void cmdEditor2_Click();

    bool isOpen() const { return m_open; }
    const QString& chosenFile() const { return m_chosen; }
    const EditedFile& editedFile() const { return m_file; }

private:
    bool open(const QString& path);
    void tryRecordUnderCursor();
    // Writes the box's text when the station will read it back; says why
    // not otherwise.
    bool save();
    bool showFile();
    void restoreCodes();
    void backToMainWindow();
    void inform(const QString& text);

    Deps m_deps;
    Views m_views;
    bool m_open = false;
    QString m_chosen;
    EditedFile m_file;
    EncoderCodes m_savedCodes;
    std::optional<PollingPause> m_repetitionHeld;
};

} // namespace rufana
