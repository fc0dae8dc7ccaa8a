#pragma once

#include <QString>
#include <optional>

namespace rufana {

// The operating-mode line: the caption of the evaluator window frm6, one
// sentence saying which evaluator and which encoder output are active and
// over which port, and the two indicators lblsoundAW (evaluation through the
// sound card) and lblAWUGA (evaluation through the serial box).
struct ModeLine
{
    // Indicator colours as 0xRRGGBB.
    static constexpr int kGreen =
        0x00FF80;                    // the station's 0x80FF00 (BGR): red 0, green 255, blue 128
    static constexpr int kGrey = -1; // the palette's button colour
    static constexpr int kRed = 0xFF0000;
    // The fault of a port that cannot be opened or failed: in the box modes
    // the box indicator turns red with it.
    static inline const QString kPortFault = QStringLiteral("Kein Anschluß");

    QString caption;
    // Sound card only, or keyed sound card, without the evaluator: the
    // evaluator window has nothing to show and is hidden.
    bool hideEvaluatorWindow = false;
    // Unset: the indicator keeps its colour (the decoder-service client
    // colours lblsoundAW by the connection state meanwhile).
    std::optional<int> soundAW;
    std::optional<int> awUGA;

    bool operator==(const ModeLine&) const = default;

    // mode: TxMode 0..3 (others are taken as the nearest); port: "COM" +
    // digit; fastLine: 19200 baud (MI-2000) instead of 4800 (UGA). fault:
    // what keeps the encoder off the air ("Kein Anschluß", "Keine
    // Tonausgabe"), put in front of the line while it lasts.
    static ModeLine compute(int mode, bool evaluatorOn, bool fastLine, const QString& port,
                            const QString& fault = {});
};

} // namespace rufana
