// The main window as FiveToneView: the five-tone panel fr1, the send key
// lblTXEIN and the repetition boxes.
#include "app/FiveToneEncoder.h"
#include "app/Station.h"
#include "ui/ControlNames.h"
#include "ui/EncoderInputTap.h"
#include "ui/Frm1.h"
#include "ui/KeyColour.h"
#include "ui/KeyLabel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace rufana::ui {

namespace {

constexpr int kLightGrey = 0xC0C0C0;
constexpr int kDarkBlue = 0x000080;
constexpr int kRed = 0xFF0000;

int colourOf(FiveToneView::SirenKeyLook look)
{
    switch (look) {
    case FiveToneView::SirenKeyLook::Siren:
        return kLightGrey;
    case FiveToneView::SirenKeyLook::Computing:
        return kRed;
    case FiveToneView::SirenKeyLook::Plain:
        break;
    }
    return KeyColour::kButtonFace;
}

} // namespace

// Splits a five-character code across the fields: "12345" puts "12" into ed5Lk and "3", "4", "5"
// into ed53..ed55. A shorter code leaves the missing fields empty, because left and mid return
// empty strings past the end. Characters beyond the fifth are dropped.
void Frm1::showCode(const QString& code)
{
    m_ed5Lk->setText(code.left(2));
    for (int position = 3; position <= 5; ++position)
        showDigit(position, code.mid(position - 1, 1));
}

// The position is the digit's place in the five-character code, so 3..5 map to m_ed5Digits[0..2].
// Any other position is ignored.
void Frm1::showDigit(int position, const QString& digit)
{
    if (position >= 3 && position <= 5)
        m_ed5Digits[static_cast<std::size_t>(position - 3)]->setText(digit);
}

// Joins the fields in the same order showCode split them. The length of the result is the sum of
// the fields' lengths, so it is five only when each field holds its share.
QString Frm1::codeFields() const
{
    QString code = m_ed5Lk->text();
    for (const QLineEdit* digit : m_ed5Digits)
        code += digit->text();
    return code;
}

QString Frm1::digitField(int position) const
{
    // Out-of-range positions read as an empty string rather than indexing past the array.
    if (position < 3 || position > 5)
        return {};
    return m_ed5Digits[static_cast<std::size_t>(position - 3)]->text();
}

void Frm1::showLabel(const QString& text)
{
    m_edtext->setText(text);
}

// Options are numbered 1..5 and map to m_opt[0..4]. Any other number changes nothing; selectOption
// uses the same mapping.
void Frm1::setOptionVisible(int option, bool visible)
{
    if (option >= 1 && option <= 5)
        m_opt[static_cast<std::size_t>(option - 1)]->setVisible(visible);
}

void Frm1::selectOption(int option)
{
    if (option >= 1 && option <= 5)
        m_opt[static_cast<std::size_t>(option - 1)]->setChecked(true);
}

void Frm1::setRepeatBoxesVisible(bool visible)
{
    m_chk1->setVisible(visible);
    m_chk2->setVisible(visible);
}

void Frm1::showRepeatBox(RepeatBox box, bool checked, const QString& caption)
{
    // Any box other than FiveTone goes to chk2.
    QCheckBox* chk = box == RepeatBox::FiveTone ? m_chk1 : m_chk2;
    chk->setChecked(checked);
    chk->setText(caption);
}

void Frm1::showSirenKey(const QString& text, SirenKeyLook look, const QString& toolTip)
{
    m_lbl9->setText(text);
    m_lbl9->setToolTip(toolTip);
    // The colour goes through setSirenKeyLook, so this call and a later look-only change colour
    // the key the same way.
    setSirenKeyLook(look);
}

void Frm1::setSirenKeyLook(SirenKeyLook look)
{
    KeyColour::setBack(m_lbl9, colourOf(look));
}

void Frm1::showFrameCaption(const QString& caption, bool plain)
{
    m_fr1->setTitle(caption);
    // The selector names fr1 by its object name, so group boxes with other names are not
    // recoloured. The colour is padded to six hex digits: dark blue 0x000080 becomes "000080", not
    // "80".
    m_fr1->setStyleSheet(QStringLiteral("QGroupBox#%1 { color: #%2; }")
                             .arg(names::frm1::fr1)
                             .arg(plain ? kDarkBlue : kRed, 6, 16, QLatin1Char('0')));
}

void Frm1::showToneCallCaption(int n, const QString& caption)
{
    if (n == 1 || n == 2)
        m_toneCallKeys[static_cast<std::size_t>(n - 1)]->setText(caption);
}

void Frm1::ed5Lk_Click()
{
    // The focus comes first, then the selection, so the next two typed keys replace both
    // characters.
    m_ed5Lk->setFocus(Qt::MouseFocusReason);
    m_ed5Lk->selectAll();
}

// Each EncoderInputTap's callback returns true to keep an event from its widget and false to let
// it through. The callbacks hold a reference to the station's encoder, so they rely on the station
// outliving these widgets.
void Frm1::watchFiveToneInput(const std::array<QPushButton*, 2>& toneCallKeys)
{
    FiveToneEncoder& encoder = m_station.fiveTone();
    new EncoderInputTap(m_ed5Lk, [this](QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonDblClick)
            return false;
        // Only left presses and double clicks are taken; other buttons reach the line edit.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // The field takes the click itself: the line edit would otherwise put
        // the cursor between the characters, and a second click into the
        // selection would start a drag and drop the selection on release.
        ed5Lk_Click();
        return true;
    });
    for (int position = 3; position <= 5; ++position) {
        new EncoderInputTap(m_ed5Digits[static_cast<std::size_t>(position - 3)],
                            [&encoder, position](QEvent* event) {
                                if (event->type() != QEvent::KeyPress)
                                    return false;
                                // The digit fields take digits and Enter only; every
                                // other key leaves them unchanged. Navigation keys
                                // still move the focus.
                                auto* key = static_cast<QKeyEvent*>(event);
                                const bool enter =
                                    key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
                                // Keys without text, such as arrows or Tab, pass through unless
                                // they are Enter. A key with text, or Enter, goes to the encoder
                                // and is consumed, so the field never edits itself.
                                if (key->text().isEmpty() && !enter)
                                    return false;
                                encoder.edDigit_KeyPress(position, key->text(), enter);
                                return true;
                            });
    }
    for (int n = 1; n <= 2; ++n) {
        new EncoderInputTap(toneCallKeys[static_cast<std::size_t>(n - 1)],
                            [&encoder, n](QEvent* event) {
                                // Moves over the tone-call keys are reported but never consumed,
                                // so the buttons keep their own mouse handling.
                                if (event->type() == QEvent::MouseMove)
                                    encoder.cmdToneCall_MouseMove(n);
                                return false;
                            });
    }
}

} // namespace rufana::ui
