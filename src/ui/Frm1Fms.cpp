// The main window as FmsView: the identifier fields ed3..ed13, the pop-ups
// ed14/ed15, the send key lblFMS, cmdKT and the boxes chk3/chk4.
#include "app/FmsControl.h"
#include "app/Station.h"
#include "ui/EncoderInputTap.h"
#include "ui/Frm1.h"
#include "ui/KeyLabel.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace rufana::ui {

namespace {

std::size_t indexOf(FmsField field)
{
    // The enumerator's value is the array position, so the order of FmsField must match
    // m_fmsFields (ed3..ed13). The same holds for FmsPopup and m_fmsPopups.
    return static_cast<std::size_t>(field);
}

std::size_t indexOf(FmsPopup popup)
{
    return static_cast<std::size_t>(popup);
}

bool isEnter(const QKeyEvent* key)
{
    // Covers both the main Return key and the keypad Enter.
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

bool isTab(const QKeyEvent* key)
{
    // Backtab is Shift+Tab, so both focus directions pass through.
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}

} // namespace

void Frm1::showField(FmsField field, const QString& text)
{
    m_fmsFields[indexOf(field)]->setText(text);
}

void Frm1::openPopup(FmsPopup popup, const QString& sample)
{
    QLineEdit* edit = m_fmsPopups[indexOf(popup)];
    edit->setText(sample);
    edit->setVisible(true);
    // The whole sample is selected so the first typed key replaces it.
    edit->selectAll();
}

void Frm1::showPopupText(FmsPopup popup, const QString& text)
{
    m_fmsPopups[indexOf(popup)]->setText(text);
}

void Frm1::closePopup(FmsPopup popup)
{
    // Only hides the pop-up; its text stays until the next openPopup or showPopupText.
    m_fmsPopups[indexOf(popup)]->setVisible(false);
}

void Frm1::setShortTextKeyEnabled(bool enabled)
{
    m_cmdKT->setEnabled(enabled);
}

void Frm1::setStageChecked(bool checked)
{
    m_chk3->setChecked(checked);
}

void Frm1::setKeypadChecked(bool checked)
{
    m_chk4->setChecked(checked);
}

void Frm1::watchFmsInput()
{
    FmsControl& fms = m_station.fms();
    for (std::size_t i = 0; i < m_fmsFields.size(); ++i) {
        // Casting the loop index relies on FmsField running from 0 to kFmsFieldCount - 1.
        const auto field = static_cast<FmsField>(i);
        new EncoderInputTap(m_fmsFields[i], [&fms, field](QEvent* event) {
            switch (event->type()) {
            case QEvent::KeyPress: {
                // Tab still moves the focus; Enter and Tab are never field
                // input, and the field's own editing never runs.
                auto* key = static_cast<QKeyEvent*>(event);
                if (isTab(key))
                    return false;
                // Enter and textless keys are swallowed without being reported. A letter is sent
                // to fieldKeyPress, and the field shows only what the controller writes back.
                if (!isEnter(key) && !key->text().isEmpty())
                    fms.fieldKeyPress(field, key->text());
                return true;
            }
            case QEvent::MouseButtonPress: {
                const bool left = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                // Direction reacts only to the left button, Tki to any button. Returning false
                // lets the line edit still take focus and place the cursor.
                if (field == FmsField::Direction && left)
                    fms.ed12_MouseDown();
                else if (field == FmsField::Tki)
                    fms.ed13_MouseDown();
                return false;
            }
            case QEvent::MouseButtonRelease:
                // Four fields report a release and none consumes it.
                if (field == FmsField::Tki)
                    fms.ed13_MouseUp();
                else if (field == FmsField::Vehicle1)
                    fms.ed7_MouseUp();
                else if (field == FmsField::Place1)
                    fms.ed5_MouseUp();
                else if (field == FmsField::Status)
                    fms.ed11_MouseUp();
                return false;
            default:
                return false;
            }
        });
    }
    for (FmsPopup popup : {FmsPopup::Vehicle, FmsPopup::Place}) {
        new EncoderInputTap(m_fmsPopups[indexOf(popup)], [&fms, popup](QEvent* event) {
            if (event->type() != QEvent::KeyPress)
                return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (isTab(key))
                return false;
            // Unlike the identifier fields, a pop-up forwards every key except Tab, including
            // Enter and keys with empty text, and leaves it to popupKeyPress to sort them.
            fms.popupKeyPress(popup, key->text(), isEnter(key));
            return true;
        });
    }
}

} // namespace rufana::ui
