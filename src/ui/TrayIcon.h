#pragma once

#include "app/views/TrayView.h"

#include <QObject>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace rufana::ui {

// The station's icon in the notification area while it runs without its
// main window: "Hauptfenster zeigen" and "Beenden".
class TrayIcon : public QObject, public TrayView
{
    Q_OBJECT
public:
    TrayIcon(std::function<void()> showMainWindow, std::function<void()> endProgram,
             QObject* parent = nullptr);
    ~TrayIcon() override;

    bool isAvailable() const override;
    void show() override;
    void hide() override;
    bool isShown() const;

private:
    std::function<void()> m_showMainWindow;
    std::function<void()> m_endProgram;
    QMenu* m_menu;
    QSystemTrayIcon* m_icon;
};

} // namespace rufana::ui
