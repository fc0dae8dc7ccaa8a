/*
 * Implements the station's window-frame interface on a QWidget, passing visibility, title and
 * enabling straight through. Every stored geometry value is converted between twips and pixels
 * with one factor fixed at construction, and positions are the widget's pos(), so they are the
 * outer frame's corner.
 */
#include "ui/WindowFrameAdapter.h"

#include <QVariant>
#include <cmath>

namespace rufana::ui {

void WindowFrameAdapter::show()
{
    m_window->show();
}

void WindowFrameAdapter::hide()
{
    m_window->hide();
}

void WindowFrameAdapter::raise()
{
    // To the front means out of the taskbar too: a minimised window that is
    // only raised stays down.
    if (m_window->isMinimized())
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->raise();
}

void WindowFrameAdapter::minimise()
{
    m_window->showMinimized();
}

bool WindowFrameAdapter::isVisible() const
{
    return m_window->isVisible();
}

QString WindowFrameAdapter::caption() const
{
    return m_window->windowTitle();
}

void WindowFrameAdapter::setCaption(const QString& text)
{
    m_window->setWindowTitle(text);
}

void WindowFrameAdapter::setEnabled(bool on)
{
    m_window->setEnabled(on);
}

void WindowFrameAdapter::setBusy(bool busy)
{
    // A property, so the window decides how it shows it (frm1: wait cursor).
    m_window->setProperty("busy", busy);
}

int WindowFrameAdapter::toPixels(int twips) const
{
    // Rounds to the nearest pixel. At 15 twips per pixel, 1500 twips give 100; at 12, a value of
    // 1000 twips gives 83.33, so 83.
    return static_cast<int>(std::lround(twips / m_twipsPerPixel));
}

int WindowFrameAdapter::toTwips(int pixels) const
{
    // Reading back is rounded too, so a round trip can drift: 83 pixels at 12 come back as 996
    // twips, not the 1000 that were stored.
    return static_cast<int>(std::lround(pixels * m_twipsPerPixel));
}

int WindowFrameAdapter::leftTwips() const
{
    return toTwips(m_window->pos().x());
}

int WindowFrameAdapter::topTwips() const
{
    return toTwips(m_window->pos().y());
}

int WindowFrameAdapter::widthTwips() const
{
    return toTwips(m_window->size().width());
}

int WindowFrameAdapter::heightTwips() const
{
    return toTwips(m_window->size().height());
}

void WindowFrameAdapter::moveTwips(int left, int top)
{
    m_window->move(toPixels(left), toPixels(top));
}

void WindowFrameAdapter::resizeTwips(int width, int height)
{
    m_window->resize(toPixels(width), toPixels(height));
}

} // namespace rufana::ui
