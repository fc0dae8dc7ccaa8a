#pragma once

#include <QString>

namespace rufana {

// The editor window frmeditor: a file as plain text in a fixed-pitch box,
// edBez1 for a name list (with the column headings lbl5, lbl12 and lbl13
// over it) or edBez for ini.dat, inside the frame lbleditor, with the keys
// cmdEditor2 (close) and cmdeditor3 (save) under it. Each key release in a
// box reports to the controller, which asks for the cursor's line.
class EditorView
{
public:
    enum class Box
    {
        NameList, // edBez1
        Settings, // edBez
    };

    // The inside of the window, in units of 15 twips.
    struct Layout
    {
        int textWidth = 0;
        int textHeight = 0;
        int frameHeight = 0;
        int buttonsTop = 0;
    };

    virtual ~EditorView() = default;

    // Shows this box with the text (lines separated by "\n") and hides the
    // other one; the text may be as long as the file is.
    virtual void showText(Box box, const QString& text) = 0;
    // The shown box's text, lines separated by "\n".
    virtual QString text() const = 0;
    // The line (0-based) that holds the cursor in the shown box.
    virtual int cursorLine() const = 0;
    // lbl5, lbl12, lbl13; empty texts hide them.
    virtual void showHeadings(const QString& name, const QString& fms, const QString& fiveTone) = 0;
    virtual void placeControls(const Layout& layout) = 0;
};

} // namespace rufana
