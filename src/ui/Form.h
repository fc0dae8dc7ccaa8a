#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rufana {

class Station;

namespace ui {

// Base of the station's secondary windows: a top-level widget named after
// the window, with small factories that give every control its objectName.
// The names are the ones operators' documentation, screenshots and the
// widget-level tests know the controls by; the station drives the controls
// through the typed views the windows implement.
class Form : public QWidget
{
    Q_OBJECT
public:
    Form(Station& station, const QString& name, const QString& caption);

protected:
    Station& station() { return m_station; }
    QLabel* makeLabel(const QString& name, const QString& text = {});
    QPushButton* makeButton(const QString& name, const QString& text);
    QRadioButton* makeOption(const QString& name, const QString& text);
    QCheckBox* makeCheck(const QString& name, const QString& text);
    QLineEdit* makeEdit(const QString& name, const QString& text = {});
    QGroupBox* makeFrame(const QString& name, const QString& title);

private:
    Station& m_station;
};

// Controls are created with an objectName and a parent; shared by Form and
// the main window, which is a QMainWindow.
template <typename T> T* named(QWidget* parent, const QString& name)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    return w;
}

} // namespace ui
} // namespace rufana
