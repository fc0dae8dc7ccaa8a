#pragma once

// A window frame for controller tests: records what the controller did to
// the window, so a test reads visibility, caption and geometry without
// widgets.

#include "app/views/WindowFrame.h"

#include <QList>

namespace rufana::test {

struct FakeFrame : WindowFrame
{
    bool visible = false;
    bool enabled = true;
    bool busy = false;
    int raised = 0;
    bool minimised = false;
    QString title;
    int left = 0, top = 0, width = 0, height = 0;
    // Every setEnabled in order: a window locked during a transmission
    // shows as false, true.
    QList<bool> enabledHistory;

    void show() override { visible = true; }
    void hide() override { visible = false; }
    void raise() override { ++raised; }
    void minimise() override { minimised = true; }
    bool isVisible() const override { return visible; }
    QString caption() const override { return title; }
    void setCaption(const QString& text) override { title = text; }
    void setEnabled(bool on) override
    {
        enabled = on;
        enabledHistory.append(on);
    }
    void setBusy(bool on) override { busy = on; }
    int leftTwips() const override { return left; }
    int topTwips() const override { return top; }
    int widthTwips() const override { return width; }
    int heightTwips() const override { return height; }
    void moveTwips(int l, int t) override { left = l, top = t; }
    void resizeTwips(int w, int h) override { width = w, height = h; }
};

} // namespace rufana::test
