/*
 * Shows a tray icon whose context menu has two entries, show main window and end, wired to the
 * callbacks given at construction. A single click or double click on the icon also shows the main
 * window. show, hide and isShown pass straight to the icon.
 */
#include "ui/TrayIcon.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

namespace rufana::ui {

TrayIcon::TrayIcon(std::function<void()> showMainWindow, std::function<void()> endProgram,
                   QObject* parent)
    : QObject(parent), m_showMainWindow(std::move(showMainWindow)),
      m_endProgram(std::move(endProgram)), m_menu(new QMenu), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("trayRufana"));
    m_icon->setIcon(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon));
    m_icon->setToolTip(QStringLiteral("RUFANA läuft im Hintergrund"));
    QAction* show = m_menu->addAction(QStringLiteral("Hauptfenster zeigen"));
    show->setObjectName(QStringLiteral("mnuHauptfenster"));
    QAction* end = m_menu->addAction(QStringLiteral("Beenden"));
    end->setObjectName(QStringLiteral("mnuBeenden"));
    connect(show, &QAction::triggered, this, [this] { m_showMainWindow(); });
    connect(end, &QAction::triggered, this, [this] { m_endProgram(); });
    // A click on the icon itself brings the window back, as desktops expect.
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other activations, such as the context click, leave the window alone and only
                // open the menu.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    m_showMainWindow();
            });
    m_icon->setContextMenu(m_menu);
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::isAvailable() const
{
    // Tells whether the desktop offers a tray at all, whether or not this icon is shown.
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::show()
{
    m_icon->show();
}

void TrayIcon::hide()
{
    m_icon->hide();
}

bool TrayIcon::isShown() const
{
    return m_icon->isVisible();
}

} // namespace rufana::ui
