#pragma once

#include "app/views/FiveToneView.h"
#include "app/views/FmsView.h"
#include "app/views/MainView.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/WorkshopView.h"

#include <QMainWindow>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;

namespace rufana {
class Station;
}

namespace rufana::ui {
class KeyLabel;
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
             public TransmitKeysView,
             public WorkshopView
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

    QWidget* m_fmsPanel = nullptr;
    QGroupBox* m_workshopFrame = nullptr;
    QLabel* m_acknowledgementSwitch = nullptr;
    class MenuBar* m_menuBar = nullptr;

public:
    // ---- end MainView ----

    // ---- FiveToneView (Frm1FiveTone.cpp) ----
    void showCode(const QString& code) override;
    void showDigit(int position, const QString& digit) override;
    QString codeFields() const override;
    QString digitField(int position) const override;
    void showLabel(const QString& text) override;
    void setOptionVisible(int option, bool visible) override;
    void selectOption(int option) override;
    void setRepeatBoxesVisible(bool visible) override;
    void showRepeatBox(RepeatBox box, bool checked, const QString& caption) override;
    void showSirenKey(const QString& text, SirenKeyLook look, const QString& toolTip) override;
    void setSirenKeyLook(SirenKeyLook look) override;
    void showFrameCaption(const QString& caption, bool plain) override;
    void showToneCallCaption(int n, const QString& caption) override;

private:
    // Taps the keys typed into the digit fields, the clicks into ed5Lk and
    // the mouse over the tone-call keys.
    void watchFiveToneInput(const std::array<QPushButton*, 2>& toneCallKeys);
    // A click into ed5Lk puts the focus there with both characters selected,
    // so the next two keys replace them.
    void ed5Lk_Click();

    QGroupBox* m_fr1 = nullptr;
    QLineEdit* m_ed5Lk = nullptr;
    std::array<QLineEdit*, 3> m_ed5Digits{}; // ed53..ed55
    QLineEdit* m_edtext = nullptr;
    std::array<QRadioButton*, 5> m_opt{};
    KeyLabel* m_lbl9 = nullptr;
    // cmd1, cmd2 (their pressed state is TransmitKeysView's).
    std::array<QPushButton*, 2> m_toneCallKeys{};
    QCheckBox* m_chk1 = nullptr;
    QCheckBox* m_chk2 = nullptr;

public:
    // ---- end FiveToneView ----

    // ---- FmsView (Frm1Fms.cpp) ----
    void showField(FmsField field, const QString& text) override;
    void openPopup(FmsPopup popup, const QString& sample) override;
    void showPopupText(FmsPopup popup, const QString& text) override;
    void closePopup(FmsPopup popup) override;
    void setShortTextKeyEnabled(bool enabled) override;
    void setStageChecked(bool checked) override;
    void setKeypadChecked(bool checked) override;

private:
    // Taps the keys and clicks of the identifier fields and pop-ups.
    void watchFmsInput();

    std::array<QLineEdit*, kFmsFieldCount> m_fmsFields{}; // ed3..ed13
    std::array<QLineEdit*, 2> m_fmsPopups{};              // ed14, ed15
    QPushButton* m_cmdKT = nullptr;
    QCheckBox* m_chk3 = nullptr;
    // The keypad switch, cleared as well when the workshop page closes.
    QCheckBox* m_chk4 = nullptr;

public:
    // ---- end FmsView ----

    // ---- TransmitKeysView (Frm1TransmitKeys.cpp) ----
    void setSendKeyPressed(bool pressed) override;
    bool isSendKeyPressed() const override;
    void setFmsKeyPressed(bool pressed) override;
    void setToneCallKeyDown(int n, bool down) override;

private:
    // The send keys of the five-tone and FMS panels; the tone-call keys are
    // the five-tone panel's m_toneCallKeys.
    KeyLabel* m_lblTXEIN = nullptr;
    KeyLabel* m_lblFMS = nullptr;

public:
    // ---- end TransmitKeysView ----

    // ---- WorkshopView (Frm1Workshop.cpp) ----
    void showLevel(int position, const QString& deviation, const QString& level) override;
    void setTestKeyPressed(int n, bool pressed) override;
    void showHints(const QStringList& lines) override;
    void hideHints() override;

private:
    // fr6: the workshop page's frame, the level and the test sounds.
    QGroupBox* buildWorkshopFrame(QWidget* parent);
    // The mouse over fr6 and its labels shows or hides the hints; true when
    // the event was the workshop's.
    bool workshopEvent(QObject* watched, QEvent* event);

    QSlider* m_slipegel = nullptr;
    QLabel* m_lblModAnz = nullptr;
    QLabel* m_lbldB = nullptr;
    std::array<KeyLabel*, 3> m_lblModTest{};
    QListWidget* m_lb2 = nullptr;
    // Labels whose hover shows the level hints.
    std::array<QLabel*, 4> m_levelLabels{};

public:
    // ---- end WorkshopView ----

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
