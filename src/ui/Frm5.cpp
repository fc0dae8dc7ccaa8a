/*
 * Shows a fixed circuit diagram of the radio interface. The sound card output reaches the radio's
 * audio input through a resistor divider, and a serial-port line keys the radio's PTT through a
 * transistor.
 */
#include "ui/Frm5.h"

#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

Frm5::Frm5(Station& station)
    : Form(station, windowName(WindowId::frm5), QStringLiteral("Schaltbild"))
{
    auto* layout = new QVBoxLayout(this);
    auto* diagram = makeLabel(
        names::frm5::lblSchaltbild,
        QStringLiteral("<pre>"
                       "  Soundkarte  Ausgang ----[ 10k ]----+---- NF-Eingang Funkgerät\n"
                       "                                     |\n"
                       "                                   [ 1k ]\n"
                       "                                     |\n"
                       "  Soundkarte  Masse   ---------------+---- Masse Funkgerät\n"
                       "\n"
                       "  COM  DTR (oder RTS) --[ 4k7 ]--B  BC547  C---- PTT Funkgerät\n"
                       "                                  E\n"
                       "  COM  GND (Pin 5)   ------------+--------------- Masse Funkgerät\n"
                       "</pre>"));
    // Rich text keeps the <pre> block, so the spacing and line breaks of the drawing survive.
    diagram->setTextFormat(Qt::RichText);
    layout->addWidget(diagram);
}

} // namespace rufana::ui
