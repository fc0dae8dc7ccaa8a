/*
 * Derives frm6's caption and the colours of the two mode indicators from the operating mode, the
 * evaluator switch, the line rate, the transmit port and any fault text, and marks when the
 * evaluator window should be hidden. compute only builds a value: fields a branch does not set
 * keep the ModeLine defaults, and the fault text is put in front of the caption last.
 */
#include "app/ModeLine.h"

#include <algorithm>

namespace rufana {

ModeLine ModeLine::compute(int mode, bool evaluatorOn, bool fastLine, const QString& port,
                           const QString& fault)
{
    const QString& p = port;
    // fastLine picks both the rate and the box name: true gives "19200" and "MI-2000-x", false
    // gives "4800" and "UGA".
    const QString b = fastLine ? QStringLiteral("19200") : QStringLiteral("4800");
    const QString box = fastLine ? QStringLiteral("MI-2000-x") : QStringLiteral("UGA");
    ModeLine m;
    // Only the text is chosen from the clamped mode, so -1 reads as 0 and 7 as 3; the fault check
    // below uses the unclamped mode.
    switch (std::clamp(mode, 0, 3)) {
    case 0:
        if (evaluatorOn) {
            m.caption = QStringLiteral(" Auswerter und Geber über Soundkarte. Keine Sendertastung");
            m.soundAW = kGreen;
        } else {
            m.caption =
                QStringLiteral(" Kein Auswerter, Geber über Soundkarte. Keine Sendertastung");
            m.hideEvaluatorWindow = true;
            m.soundAW = kGrey;
            m.awUGA = kGrey;
        }
        break;
    // Mode 1 never sets awUGA, in either branch.
    case 1:
        if (evaluatorOn) {
            m.caption = QStringLiteral(" Auswerter und Geber über Soundkarte. Tastung: ") + p;
            m.soundAW = kGreen;
        } else {
            m.caption = QStringLiteral(" Kein Auswerter, Geber über Soundkarte, Tastung: ") + p;
            m.hideEvaluatorWindow = true;
            m.soundAW = kGrey;
        }
        break;
    case 2:
        if (evaluatorOn) {
            // Example: mode 2, evaluator on, slow line, port "COM1" gives " Auswerter: Soundkarte
            // u. UGA, COM1, 4800 Baud, Geber an COM1".
            m.caption = QStringLiteral(" Auswerter: Soundkarte u. ") + box + QStringLiteral(", ") +
                        p + QStringLiteral(", ") + b + QStringLiteral(" Baud, Geber an ") + p;
            m.soundAW = kGreen;
        } else {
            m.caption = QStringLiteral(" Auswerter an ") + box + QStringLiteral(", ") + p +
                        QStringLiteral(", ") + b + QStringLiteral(" Baud, Geber an Soundkarte");
            m.soundAW = kGrey;
        }
        break;
    default:
        if (evaluatorOn) {
            // Two blanks and no comma before the port: the line as operators
            // know it.
            m.caption = QStringLiteral(" Auswerter: Soundkarte u. ") + box + QStringLiteral("  ") +
                        p + QStringLiteral(", ") + b + QStringLiteral(" Baud, Geber an ") + box;
            m.awUGA = kGreen;
            if (fastLine)
                m.soundAW = kGreen;
        } else {
            m.caption = QStringLiteral(" Auswerter an ") + box + QStringLiteral(", ") + p +
                        QStringLiteral(", ") + b + QStringLiteral(" Baud, Geber an ") + box;
            m.awUGA = kGreen;
            // With the evaluator off the sound-card indicator goes grey at
            // either line rate; left alone it could stay green from before.
            m.soundAW = kGrey;
        }
        break;
    }
    // Red is set only for modes 2 and above, whose captions name the box, and only when the fault
    // equals kPortFault exactly; other faults leave awUGA as the switch set it.
    if (fault == kPortFault && mode >= 2)
        m.awUGA = kRed;
    // The caption already starts with a blank, so a fault "F" gives " F: Auswerter ..." for any
    // mode.
    if (!fault.isEmpty())
        m.caption = QStringLiteral(" ") + fault + QLatin1Char(':') + m.caption;
    return m;
}

} // namespace rufana
