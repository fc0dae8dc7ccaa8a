#include "ui/Frmsound.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rufana::ui {

Frmsound::Frmsound(Station& station)
    : Form(station, QStringLiteral("frmsound"), QStringLiteral("Geber / Auswerter"))
{
    auto* layout = new QVBoxLayout(this);
    auto* mode = makeFrame(QStringLiteral("frMode"), QStringLiteral("Betriebsart"));
    auto* modeLayout = new QVBoxLayout(mode);
    modeLayout->addWidget(makeOption(QStringLiteral("optsound0"),
                                     QStringLiteral("nur Soundkarte, keine Sendertastung")));
    modeLayout->addWidget(
        makeOption(QStringLiteral("optSound"), QStringLiteral("Soundkarte mit Sendertastung (TX)")));
    modeLayout->addWidget(makeOption(QStringLiteral("optTXSound"),
                                     QStringLiteral("Sendertastung, Empfang über UGA (TX m. UGA-RX)")));
    modeLayout->addWidget(
        makeOption(QStringLiteral("optTXUGA"), QStringLiteral("UGA sendet und empfängt (UGA RX/TX)")));
    layout->addWidget(mode);

    auto* com = makeFrame(QStringLiteral("frxCOM"), QStringLiteral("Anschluss"));
    auto* comLayout = new QVBoxLayout(com);
    auto* cb = new QComboBox(com);
    cb->setObjectName(QStringLiteral("cb_COM"));
    cb->setEditable(true);
    comLayout->addWidget(cb);
    layout->addWidget(com);

    auto* baud = makeFrame(QStringLiteral("frxBAUD"), QStringLiteral("Baudrate"));
    auto* baudLayout = new QVBoxLayout(baud);
    baudLayout->addWidget(makeOption(QStringLiteral("opt4800"), QStringLiteral("4800 (UGA)")));
    baudLayout->addWidget(makeOption(QStringLiteral("opt19200"), QStringLiteral("19200 (MI-2000)")));
    layout->addWidget(baud);

    auto* sound = makeFrame(QStringLiteral("frxSound"), QStringLiteral("Soundausgabe"));
    new QVBoxLayout(sound);
    layout->addWidget(sound);

    layout->addWidget(makeCheck(QStringLiteral("chkMonitor"), QStringLiteral("Bildschirm EIN")));
    layout->addWidget(makeCheck(QStringLiteral("chkAWEIN"), QStringLiteral("Auswerter EIN")));
}

} // namespace rufana::ui
