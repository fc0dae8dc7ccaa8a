#pragma once

#include <QString>

namespace rufana {

// The five-tone panel fr1 of the main window and the keys that belong to it:
// the code fields ed5Lk and ed53..ed55, the call types opt1..opt5, the siren
// key lbl9, the name field edtext, the captions of the tone-call keys and
// the repetition boxes chk1 (five-tone) and chk2 (FMS).
class FiveToneView
{
public:
    // The two "Rep." boxes: chk1 repeats the five-tone call, chk2 the FMS send.
    enum class RepeatBox
    {
        FiveTone,
        Fms,
    };
    // How lbl9 looks: the plain call types, a siren call type, or a siren
    // being computed.
    enum class SirenKeyLook
    {
        Plain,
        Siren,
        Computing,
    };

    virtual ~FiveToneView() = default;

    // Positions 1-2 in ed5Lk, 3-5 in ed53..ed55.
    virtual void showCode(const QString& code) = 0;
    // One digit field, position 3..5.
    virtual void showDigit(int position, const QString& digit) = 0;
    // ed5Lk, ed53, ed54 and ed55 joined, as they stand: this is what is sent.
    virtual QString codeFields() const = 0;
    // One digit field as it stands, position 3..5.
    virtual QString digitField(int position) const = 0;
    virtual void showLabel(const QString& text) = 0;

    // Call type option 1..5 (opt1..opt5).
    virtual void setOptionVisible(int option, bool visible) = 0;
    virtual void selectOption(int option) = 0;

    virtual void setRepeatBoxesVisible(bool visible) = 0;
    virtual void showRepeatBox(RepeatBox box, bool checked, const QString& caption) = 0;

    virtual void showSirenKey(const QString& text, SirenKeyLook look, const QString& toolTip) = 0;
    virtual void setSirenKeyLook(SirenKeyLook look) = 0;
    // The caption of fr1; plain: the standard parameters (dark blue), else
    // changed ones (red).
    virtual void showFrameCaption(const QString& caption, bool plain) = 0;

    // Tone-call key n = 1 (cmd1) or 2 (cmd2); whether it is held down is
    // TransmitKeysView's, as for the send key lblTXEIN.
    virtual void showToneCallCaption(int n, const QString& caption) = 0;
};

} // namespace rufana
