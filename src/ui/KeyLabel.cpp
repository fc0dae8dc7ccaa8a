/*
 * Implements KeyLabel, a raised panel label that signals left-button press and release and every
 * mouse move. Also implements UpDown, two stacked auto-repeating arrow buttons that forward their
 * clicks.
 */
#include "ui/KeyLabel.h"

#include "ui/ControlNames.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace rufana::ui {

KeyLabel::KeyLabel(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
    // With tracking on, moves arrive without a button held, so mouseMove fires on hover too.
    setMouseTracking(true);
}

void KeyLabel::setPressed(bool pressed)
{
    m_pressed = pressed;
    // The pressed state changes only the frame's shadow and emits nothing.
    setFrameShadow(pressed ? QFrame::Sunken : QFrame::Raised);
}

void KeyLabel::mousePressEvent(QMouseEvent* event)
{
    // Other buttons still reach QLabel's handler but emit no signal.
    if (event->button() == Qt::LeftButton)
        emit mouseDown();
    QLabel::mousePressEvent(event);
}

void KeyLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit mouseUp();
    QLabel::mouseReleaseEvent(event);
}

void KeyLabel::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove();
    QLabel::mouseMoveEvent(event);
}

UpDown::UpDown(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setObjectName(names::upButton(name));
    up->setArrowType(Qt::UpArrow);
    // Auto-repeat keeps clicking while the button is held, so holding it gives a run of upClick
    // signals.
    up->setAutoRepeat(true);
    up->setFixedSize(20, 12);
    auto* down = new QToolButton(this);
    down->setObjectName(names::downButton(name));
    down->setArrowType(Qt::DownArrow);
    down->setAutoRepeat(true);
    down->setFixedSize(20, 12);
    layout->addWidget(up);
    layout->addWidget(down);
    connect(up, &QToolButton::clicked, this, &UpDown::upClick);
    connect(down, &QToolButton::clicked, this, &UpDown::downClick);
}

} // namespace rufana::ui
