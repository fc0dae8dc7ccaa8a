#pragma once

#include <QObject>
#include <QString>
#include <QList>

namespace rufana {

class Station;

// One menu of the main window's menu bar as the window layer builds it.
struct MenuItem
{
    enum class Kind { Command, Separator, Popup };
    Kind kind = Kind::Command;
    int id = 0;          // command id handed to frm1_MenuEvent
    QString text;
    bool checkable = false;
    bool checked = false;
    bool enabled = true; // false: shown greyed
    QList<MenuItem> items; // Popup only
};

struct MenuTitle
{
    QString title;
    QList<MenuItem> items;
};

using MenuModel = QList<MenuTitle>;

// The main window's behaviour: the menu and its dispatcher, the encoder page
// toggles, the operating-mode line (caption of frm6 with its indicators),
// the acknowledgement display switch and the companion-window placement.
class MainWindowControl : public QObject
{
    Q_OBJECT
public:
    explicit MainWindowControl(Station& station);

    // Builds the menu from the definition and the four name lists; the
    // window layer shows it (menuChanged).
    void buildMenu();
    const MenuModel& menu() const { return m_menu; }
    // Applies the encoder page stored in ini.dat line 01 column 1.
    void applyEncoderPage();
    void refreshModeLine();

public slots:
    void frm1_MenuEvent(int id);
    void lblCMDLQ_Click();
    void frm1_Moved();

signals:
    void menuChanged();

private:
    Station& m_station;
    MenuModel m_menu;
};

} // namespace rufana
