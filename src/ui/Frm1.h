#pragma once

#include "app/views/FiveToneView.h"
#include "app/views/FmsView.h"
#include "app/views/MainView.h"
#include "app/views/TransmitKeysView.h"

#include <QMainWindow>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace rufana {
class Station;
}

namespace rufana::ui {

// The main window: the encoder's face. Its controls carry the names the
// handlers use (ed5Lk, ed53..ed55, opt1..opt5, lblTXEIN, cmd1, cmd2, chk1,
// chk2, lbl9, edtext, fr1 ...); every event goes straight to the station's
// handler of that name, and edits are pushed into the station's state as
// they happen, so writing the settings never has to read widgets.
class Frm1 : public QMainWindow,
             public MainView,
             public FiveToneView,
             public FmsView,
             public TransmitKeysView
{
    Q_OBJECT
public:
    explicit Frm1(Station& station);

    // ---- MainView (Frm1Main.cpp) ----
    void showPage(EncoderPage page) override;
    void clearDigitPadSwitch() override;
    void setAcknowledgementText(const QString& text) override;
    void setAcknowledgementColour(int rgb) override;
    void setAcknowledgementVisible(bool visible) override;
    void showMenu(const MenuModel& menu) override;
    void setMenuItemChecked(int id, bool checked) override;
    int outerHeightTwips() const override;

private:
    // lblCMDLQ: a label the operator clicks to switch the acknowledgement.
    QLabel* buildAcknowledgementSwitch(QWidget* parent);
    // fr6: the workshop page's frame.
    QGroupBox* buildWorkshopFrame(QWidget* parent);

    QWidget* m_fmsPanel = nullptr;
    QGroupBox* m_workshopFrame = nullptr;
    QLabel* m_acknowledgementSwitch = nullptr;
    QCheckBox* m_digitPadSwitch = nullptr;
    class MenuBar* m_menuBar = nullptr;

public:
    // ---- end MainView ----


    // ---- FiveToneView (Frm1FiveTone.cpp) ----

    // ---- end FiveToneView ----


    // ---- FmsView (Frm1Fms.cpp) ----

    // ---- end FmsView ----


    // ---- TransmitKeysView (Frm1TransmitKeys.cpp) ----
    void setSendKeyPressed(bool pressed) override;
    bool isSendKeyPressed() const override;
    void setFmsKeyPressed(bool pressed) override;
    void setToneCallKeyDown(int n, bool down) override;

private:
    // Finds the keys once the window is built (lblTXEIN, lblFMS, cmd1, cmd2).
    void bindTransmitKeys();
    class KeyLabel* m_lblTXEIN = nullptr;
    class KeyLabel* m_lblFMS = nullptr;
    QPushButton* m_cmdToneCall[2] = {nullptr, nullptr};

public:
    // ---- end TransmitKeysView ----

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFiveTonePanel(QWidget* parent);
    QWidget* buildSendColumn(QWidget* parent);
    QWidget* buildFmsPanel(QWidget* parent);

    Station& m_station;
};

} // namespace rufana::ui
