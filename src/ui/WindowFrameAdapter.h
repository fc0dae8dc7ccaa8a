#pragma once

#include "app/views/WindowFrame.h"

#include <QPointer>
#include <QWidget>

namespace rufana::ui {

// WindowFrame over any of the station's top-level widgets. Stored positions
// are those of the outer frame, as Qt's pos() is.
class WindowFrameAdapter : public WindowFrame
{
public:
    WindowFrameAdapter(QWidget* window, double twipsPerPixel)
        : m_window(window), m_twipsPerPixel(twipsPerPixel)
    {
    }

    void show() override;
    void hide() override;
    void raise() override;
    void minimise() override;
    bool isVisible() const override;
    QString caption() const override;
    void setCaption(const QString& text) override;
    void setEnabled(bool on) override;
    void setBusy(bool busy) override;
    int leftTwips() const override;
    int topTwips() const override;
    int widthTwips() const override;
    int heightTwips() const override;
    void moveTwips(int left, int top) override;
    void resizeTwips(int width, int height) override;

private:
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    QPointer<QWidget> m_window;
    double m_twipsPerPixel;
};

} // namespace rufana::ui
