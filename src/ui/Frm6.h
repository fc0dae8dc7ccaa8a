#pragma once

#include "app/views/EvaluatorView.h"
#include "ui/Form.h"

class QLabel;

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
    explicit Frm6(Station& station);

protected:
    // The tabs and switch labels are plain labels: presses and releases
    // reach the evaluator from here, with the button that was used.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeKeyLabel(const QString& name, const QString& text);
};

} // namespace rufana::ui
