#pragma once

#include "app/MenuDefinition.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

namespace rufana {
class MainWindowControl;
}

namespace rufana::ui {

// Shows MainWindowControl's menu model in a window's menu bar and hands the
// chosen command ids to frm1_MenuEvent. The main window passes on what the
// controller shows (a rebuilt model, a changed check mark).
//
// Old menus are deleted on a rebuild (QMenuBar::clear() only removes them),
// and later rather than at once: a command may rebuild the menu from inside
// the very menu's signal.
class MenuBar : public QObject
{
    Q_OBJECT
public:
    // Attaches to the bar once; a second call returns the builder already
    // there. The builder lives as long as the bar.
    static MenuBar* attach(QMenuBar* bar, MainWindowControl& control);

    // The action of a command id, for tests and tooltips; nullptr if none.
    QAction* action(int id) const;

    // Replaces every menu by the model's.
    void show(const MenuModel& model);
    void setChecked(int id, bool checked);

private:
    MenuBar(QMenuBar* bar, MainWindowControl& control);
    void fill(QMenu* menu, const QList<MenuItem>& items);
    void choose(int id);

    QMenuBar* m_bar;
    MainWindowControl& m_control;
    QList<QPointer<QMenu>> m_menus;
    QHash<int, QPointer<QAction>> m_actions;
};

} // namespace rufana::ui
