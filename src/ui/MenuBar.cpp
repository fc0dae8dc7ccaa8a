/*
 * Turns MainWindowControl's menu model into Qt menus and actions and passes each triggered
 * action's id back to the control. show rebuilds everything and keeps the actions by id. choose
 * reports the command, then takes the check mark from the model.
 */
#include "ui/MenuBar.h"

#include "app/MainWindowControl.h"
#include "ui/ControlNames.h"

#include <QMenu>
#include <QMenuBar>

namespace rufana::ui {

namespace {

// Names from the name lists may contain "&", which a menu would take as the
// mark of a shortcut letter.
QString menuText(const QString& text)
{
    QString t = text;
    // "Funk & Co" becomes "Funk && Co", which the menu shows with a plain ampersand.
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

MenuBar* MenuBar::attach(QMenuBar* bar, MainWindowControl& control)
{
    // Only direct children count, so attach gives a bar one builder at most.
    if (auto* existing = bar->findChild<MenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new MenuBar(bar, control);
}

MenuBar::MenuBar(QMenuBar* bar, MainWindowControl& control)
    : QObject(bar), m_bar(bar), m_control(control)
{
    setObjectName(names::frm1::menuBuilder);
    // A menu built before the window existed.
    show(control.menu());
}

QAction* MenuBar::action(int id) const
{
    return m_actions.value(id);
}

void MenuBar::show(const MenuModel& model)
{
    m_bar->clear();
    // QPointer skips menus already deleted; deleteLater waits for the event loop.
    for (const QPointer<QMenu>& menu : m_menus) {
        if (menu)
            menu->deleteLater();
    }
    m_menus.clear();
    // Cleared before fill, so no id keeps pointing to an action of an old menu.
    m_actions.clear();
    for (const MenuTitle& title : model) {
        auto* menu = new QMenu(menuText(title.title), m_bar);
        fill(menu, title.items);
        m_bar->addMenu(menu);
        m_menus.append(menu);
    }
}

void MenuBar::fill(QMenu* menu, const QList<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Kind::Popup: {
            auto* sub = new QMenu(menuText(item.text), menu);
            // Recursion builds submenus of any depth, each a child of its parent menu, so deleting
            // the top menu removes them too.
            fill(sub, item.items);
            menu->addMenu(sub);
            break;
        }
        case MenuItem::Kind::Command: {
            QAction* a = menu->addAction(menuText(item.text));
            a->setData(item.id);
            a->setCheckable(item.checkable);
            a->setChecked(item.checked);
            a->setEnabled(item.enabled);
            const int id = item.id;
            connect(a, &QAction::triggered, this, [this, id] { choose(id); });
            // A duplicate id replaces the earlier action here, so action and setChecked reach only
            // the last one, though both still report the id.
            m_actions.insert(id, a);
            break;
        }
        }
    }
}

void MenuBar::choose(int id)
{
    // Held as a QPointer: the mark is skipped if the action is gone by the time frm1_MenuEvent
    // returns.
    const QPointer<QAction> a = m_actions.value(id);
    m_control.frm1_MenuEvent(id);
    // The menu toggled the mark itself; the model decides.
    if (a && a->isCheckable())
        a->setChecked(m_control.isChecked(id));
}

void MenuBar::setChecked(int id, bool checked)
{
    if (QAction* a = m_actions.value(id))
        a->setChecked(checked);
}

} // namespace rufana::ui
