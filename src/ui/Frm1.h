#pragma once

#include <QMainWindow>

namespace rufana {
class Station;
}

namespace rufana::ui {

// The main window: the encoder's face. Its controls carry the names the
// handlers use (edtext, cmd1, cmd2, lblCMDLQ, fr1, chk3, chk4); edits are
// pushed into the station's state as they happen, so writing the settings
// never has to read widgets.
class Frm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Frm1(Station& station);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Station& m_station;
};

} // namespace rufana::ui
