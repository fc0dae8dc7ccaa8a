#pragma once

#include <QLabel>

namespace rufana::ui {

// A label that serves as a key (lblTXEIN, lbl9, lblFMS): it reports mouse
// down, up and move separately, because the station keys the transmitter on
// the press and sends on the release. Its pressed state is a property the
// handlers set; the frame shows it sunken.
class KeyLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool pressed READ isPressed WRITE setPressed)
public:
    explicit KeyLabel(QWidget* parent = nullptr);
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);

signals:
    void mouseDown();
    void mouseUp();
    void mouseMove();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// An up-down control (udnS, udnF, udnT, udnW): two arrow buttons.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    // Named `name`; its buttons are `name` + "Up" and `name` + "Down".
    UpDown(const QString& name, QWidget* parent);

signals:
    void upClick();
    void downClick();
};

} // namespace rufana::ui
