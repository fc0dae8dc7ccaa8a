#pragma once

#include "app/views/EvaluatorView.h"
#include "ui/Form.h"

#include <array>

class QLabel;
class QListView;
class QPushButton;

namespace rufana::ui {

// Evaluator window: the tabs lblAnzAlle and lblAnz1..lblAnz6 over the list
// of all received lines (lbRX) and the per-channel lists lbAnz1..lbAnz6, the
// switch labels of ini.dat line 35, the filter switch, the indicators of the
// operating-mode line and the key that opens the log viewer. The window's
// caption is the operating-mode line.
class Frm6 : public Form, public EvaluatorView
{
    Q_OBJECT
public:
    // The tabs' tooltip: the right mouse button shows what a tab holds.
    static const QString kTabHint;

    explicit Frm6(Station& station);

    // EvaluatorView.
    void setTabCaption(int tab, const QString& caption) override;
    void setTabVisible(int tab, bool visible) override;
    void selectTab(int tab) override;
    void showTabInfo(int tab, const QString& text) override;
    void showSwitch(int position, bool on) override;
    void showFilterMode(const QString& text, bool on) override;
    void setIndicator(ModeIndicator indicator, int rgb) override;
    void showNetworkState(int rgb, const QString& tooltip) override;
    void showRspIndicators(const std::array<bool, 4>& lit) override;
    void showPollInterval(int ms) override;
    void setLogViewerKeyEnabled(bool on) override;

protected:
    // The tabs and switch labels are plain labels: presses and releases
    // reach the evaluator from here, with the button that was used.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeKeyLabel(const QString& name, const QString& text);
    QLabel* tab(int n) const;

    std::array<QLabel*, kTabCount> m_tabs{};
    std::array<QListView*, kTabCount> m_lists{};
    std::array<QLabel*, 9> m_switches{}; // positions 1..8
    QLabel* m_filter = nullptr;
    QLabel* m_soundCard = nullptr;
    QLabel* m_box = nullptr;
    QLabel* m_network = nullptr;
    std::array<QLabel*, 4> m_rsp{};
    QLabel* m_interval = nullptr;
    QPushButton* m_viewLog = nullptr;
};

} // namespace rufana::ui
