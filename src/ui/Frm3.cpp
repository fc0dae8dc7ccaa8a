/*
 * Builds the FMS keypad window: a row of seven sunken labels mirroring the identifier fields,
 * above a four-by-four grid of sixteen keys. Presses and releases on a key go to FmsControl with
 * the key's number. FmsControl drives the display back through the view methods, which set the
 * mirror texts, the last-key caption, the key captions and the pressed look.
 */
#include "ui/Frm3.h"

#include "app/FmsControl.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/KeyLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rufana::ui {

namespace {

// Places in m_mirror, in the order the labels stand.
enum Mirrored
{
    kBos,
    kLand,
    kPlace,
    kVehicle,
    kLastKey,
    kDirection,
    kTki,
};

} // namespace

Frm3::Frm3(Station& station) : Form(station, windowName(WindowId::frm3), QStringLiteral("FMS"))
{
    FmsControl& fms = station.fms();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    resize(240, 188);

    // Mirror of the identifier fields: BOS, Land, Ort, Fahrzeug, the last
    // key, direction and TKI.
    auto* mirror = new QHBoxLayout;
    namespace name = names::frm3;
    const QString mirrorNames[] = {name::lblSt1, name::lblSt2,  name::lblSt34, name::lblSt5678,
                                   name::lblST9, name::lblST10, name::lblSt11};
    // m_mirror and mirrorNames both hold seven entries, so index i names the label that Mirrored
    // value i addresses.
    for (std::size_t i = 0; i < m_mirror.size(); ++i) {
        auto* l = makeLabel(mirrorNames[i]);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(22);
        l->setFixedHeight(20);
        m_mirror[i] = l;
        mirror->addWidget(l);
    }
    layout->addLayout(mirror);

    auto* keys = new QGridLayout;
    keys->setSpacing(3);
    for (int n = 0; n < 16; ++n) {
        auto* key = named<KeyLabel>(this, name::keypadKey(n));
        key->setMinimumSize(36, 24);
        QFont f = key->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.2);
        key->setFont(f);
        connect(key, &KeyLabel::mouseDown, &fms, [&fms, n] { fms.lblZ_MouseDown(n); });
        connect(key, &KeyLabel::mouseUp, &fms, [&fms, n] { fms.lblZ_MouseUp(n); });
        m_keys[static_cast<std::size_t>(n)] = key;
        // Keys are placed row by row: key 6 lands in row 1, column 2.
        keys->addWidget(key, n / 4, n % 4);
    }
    layout->addLayout(keys);
}

void Frm3::showMirror(const Mirror& mirror)
{
    // The last-key place is left untouched here; only showLastKey writes it.
    m_mirror[kBos]->setText(mirror.bos);
    m_mirror[kLand]->setText(mirror.land);
    m_mirror[kPlace]->setText(mirror.place);
    m_mirror[kVehicle]->setText(mirror.vehicle);
    m_mirror[kDirection]->setText(mirror.direction);
    m_mirror[kTki]->setText(mirror.tki);
}

void Frm3::showLastKey(const QString& caption)
{
    m_mirror[kLastKey]->setText(caption);
}

void Frm3::labelKeys(const QString& captions)
{
    // Key n takes character n of captions. QString::mid past the end gives an empty string, so a
    // caption string shorter than sixteen leaves the later keys blank.
    for (std::size_t n = 0; n < m_keys.size(); ++n)
        m_keys[n]->setText(captions.mid(static_cast<qsizetype>(n), 1));
}

void Frm3::setKeyPressed(int key, bool pressed)
{
    // Key numbers outside 0 to 15 are ignored.
    if (key >= 0 && key < static_cast<int>(m_keys.size()))
        m_keys[static_cast<std::size_t>(key)]->setPressed(pressed);
}

} // namespace rufana::ui
