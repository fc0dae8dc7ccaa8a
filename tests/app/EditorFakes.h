#pragma once

// The editor window as its controller drives it: the shown box with its
// text and cursor line, the headings and the measures.

#include "app/views/EditorView.h"

#include <QStringList>
#include <optional>

namespace rufana::test {

struct FakeEditorView : EditorView
{
    std::optional<Box> box;
    QString shownText;
    int cursor = 0;
    QStringList headings;
    Layout layout;

    void showText(Box b, const QString& t) override { box = b, shownText = t; }
    QString text() const override { return shownText; }
    int cursorLine() const override { return cursor; }
    void showHeadings(const QString& name, const QString& fms, const QString& fiveTone) override
    {
        headings = QStringList{name, fms, fiveTone};
    }
    void placeControls(const Layout& l) override { layout = l; }
};

} // namespace rufana::test
