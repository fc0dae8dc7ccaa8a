#pragma once

class QWidget;

namespace rufana::ui {

// The colour of the encoder's siren key lbl9 (the transmit keys are
// TransmitKeysView's). The value is kept in the dynamic property "backColor"
// (0xRRGGBB, kButtonFace for the system's button colour), where tests read
// it back; a style sheet paints it.
struct EncoderColour
{
    static constexpr int kButtonFace = -1;

    static void set(QWidget* widget, int rgb);
};

} // namespace rufana::ui
