/*
 * Builds the sound and port settings window and wires each control's click to the matching
 * SoundSettings handler. The show and set methods only display state the handlers pass back. The
 * four mode buttons stand for mode numbers 0 to 3. The port combo takes typed device paths, and
 * the sound combo keeps each device's id as item data. Refilling a list blocks the combo's
 * signals, so it never looks like a user's choice. Closing commits typed port text before the
 * handlers hear of the close.
 */
#include "ui/Frmsound.h"

#include "app/SoundSettings.h"
#include "app/Station.h"
#include "app/views/WindowFrame.h"
#include "ui/ControlNames.h"
#include "ui/KeyColour.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace rufana::ui {

Frmsound::Frmsound(Station& station)
    : Form(station, windowName(WindowId::frmsound), QStringLiteral("Geber / Auswerter"))
{
    SoundSettings& handlers = station.soundSettings();
    auto* layout = new QVBoxLayout(this);

    auto* mode = makeFrame(names::frmsound::frMode, QStringLiteral("Betriebsart"));
    auto* modeLayout = new QVBoxLayout(mode);
    // The array index is the mode number that optMode_Click receives and showMode checks, so this
    // order fixes what 0 to 3 mean.
    const std::pair<const QString&, const char*> modes[] = {
        {names::frmsound::optsound0, "nur Soundkarte, keine Sendertastung"},
        {names::frmsound::optSound, "Soundkarte mit Sendertastung (TX)"},
        {names::frmsound::optTXSound, "Sendertastung, Empfang über UGA (TX m. UGA-RX)"},
        {names::frmsound::optTXUGA, "UGA sendet und empfängt (UGA RX/TX)"},
    };
    for (int i = 0; i < 4; ++i) {
        QRadioButton* o = makeOption(modes[i].first, QString::fromUtf8(modes[i].second));
        modeLayout->addWidget(o);
        // i is captured by value, so each button reports its own index.
        connect(o, &QRadioButton::clicked, this, [&handlers, i] { handlers.optMode_Click(i); });
        m_modes[static_cast<std::size_t>(i)] = o;
    }
    layout->addWidget(mode);

    m_portFrame =
        makeFrame(names::frmsound::frxCOM, QStringLiteral("Anschluss (Sendertastung / UGA)"));
    auto* comLayout = new QVBoxLayout(m_portFrame);
    m_port = named<QComboBox>(m_portFrame, names::frmsound::cb_COM);
    m_port->setEditable(true);
    // A typed device is taken as typed, not added to the list.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(QStringLiteral("COM0 = ohne Anschluss; ein Gerätepfad (/dev/...) kann "
                                      "eingetippt werden"));
    // textActivated covers a pick from the list; editingFinished covers text typed into the edit
    // field, once Enter is pressed or focus leaves it.
    connect(m_port, &QComboBox::textActivated, this,
            [&handlers](const QString& text) { handlers.cb_COM_Click(text); });
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, &Frmsound::commitPortText);
    comLayout->addWidget(m_port);
    m_portDevice = named<QLabel>(m_portFrame, names::frmsound::lblCOMDevice);
    comLayout->addWidget(m_portDevice);
    layout->addWidget(m_portFrame);

    m_rateFrame = makeFrame(names::frmsound::frxBAUD, QStringLiteral("Baudrate"));
    auto* baudLayout = new QHBoxLayout(m_rateFrame);
    m_slow = makeOption(names::frmsound::opt4800, QStringLiteral("4800 (UGA)"));
    m_fast = makeOption(names::frmsound::opt19200, QStringLiteral("19200 (MI-2000)"));
    baudLayout->addWidget(m_slow);
    baudLayout->addWidget(m_fast);
    connect(m_slow, &QRadioButton::clicked, this, [&handlers] { handlers.optBaud_Click(false); });
    connect(m_fast, &QRadioButton::clicked, this, [&handlers] { handlers.optBaud_Click(true); });
    layout->addWidget(m_rateFrame);

    m_soundFrame = makeFrame(names::frmsound::frxSound, QStringLiteral("Soundausgabe"));
    auto* soundLayout = new QVBoxLayout(m_soundFrame);
    m_sound = named<QComboBox>(m_soundFrame, names::frmsound::cbSound);
    // The handler gets the item's data, the device id, not the shown description.
    connect(m_sound, &QComboBox::activated, this, [this, &handlers](int index) {
        handlers.cbSound_Click(m_sound->itemData(index).toString());
    });
    soundLayout->addWidget(m_sound);
    layout->addWidget(m_soundFrame);

    m_monitor = makeCheck(names::frmsound::chkMonitor, QStringLiteral("Bildschirm EIN"));
    connect(m_monitor, &QCheckBox::clicked, this,
            [&handlers](bool checked) { handlers.chkMonitor_MouseUp(checked); });
    layout->addWidget(m_monitor);

    auto* evaluator = new QHBoxLayout;
    m_evaluator = makeCheck(names::frmsound::chkAWEIN, QStringLiteral("Auswerter EIN"));
    connect(m_evaluator, &QCheckBox::clicked, this,
            [&handlers](bool checked) { handlers.chkAWEIN_Click(checked); });
    evaluator->addWidget(m_evaluator);
    evaluator->addStretch();
    // Makes a sunken panel label in the evaluator row; setIndicator colours it later.
    auto makeIndicator = [&](const QString& name, const QString& text) {
        QLabel* l = makeLabel(name, text);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMargin(2);
        evaluator->addWidget(l);
        return l;
    };
    m_soundIndicator = makeIndicator(names::frmsound::lblsoundAW, QStringLiteral("Soundkarte"));
    m_boxIndicator = makeIndicator(names::frmsound::lblAWUGA, QStringLiteral("UGA"));
    layout->addLayout(evaluator);

    auto* ok = makeButton(names::frmsound::cmdOK, QStringLiteral("OK"));
    // close(), unlike hide(), goes through closeEvent, so OK also commits the typed port and calls
    // frmsound_Close.
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 0, Qt::AlignRight);
}

void Frmsound::showMode(int mode)
{
    // Modes outside 0 to 3 are clamped, so -1 checks the first button and 7 the last.
    m_modes[static_cast<std::size_t>(std::clamp(mode, 0, 3))]->setChecked(true);
}

// The other rate button unchecks itself, because both radio buttons sit in the rate frame.
void Frmsound::showLineRate(bool fastLine)
{
    (fastLine ? m_fast : m_slow)->setChecked(true);
}

void Frmsound::setScreenSwitch(bool on)
{
    m_monitor->setChecked(on);
}

void Frmsound::setEvaluatorSwitch(bool on)
{
    m_evaluator->setChecked(on);
}

void Frmsound::showFrames(bool port, bool lineRate, bool sound)
{
    m_portFrame->setVisible(port);
    m_rateFrame->setVisible(lineRate);
    m_soundFrame->setVisible(sound);
}

void Frmsound::showPorts(const QStringList& choices, const QString& current,
                         const QString& deviceNote)
{
    // While the blocker lives, the combo emits no signals, so refilling it does not reach
    // cb_COM_Click.
    const QSignalBlocker block(m_port);
    m_port->clear();
    m_port->addItems(choices);
    // On an editable combo this puts current into the edit field even when it is not among
    // choices, such as a typed device path.
    m_port->setCurrentText(current);
    m_portDevice->setText(deviceNote);
}

void Frmsound::showSoundDevices(const QList<SoundOutput::Device>& devices, const QString& currentId)
{
    const QSignalBlocker block(m_sound);
    m_sound->clear();
    m_sound->addItem(QStringLiteral("Standardausgabe des Systems"), QString());
    // Each device shows its description, or its id when the description is empty, and keeps the id
    // as data.
    for (const SoundOutput::Device& d : devices)
        m_sound->addItem(d.description.isEmpty() ? d.id : d.description, d.id);
    // findData compares with each item's data; -1 means no listed item has currentId.
    const int current = m_sound->findData(currentId);
    if (current >= 0) {
        m_sound->setCurrentIndex(current);
    } else {
        // A stored device that is not connected now stays chosen.
        m_sound->addItem(currentId + QStringLiteral(" (nicht vorhanden)"), currentId);
        // The added entry is last, so with the default entry and two devices it becomes index 3.
        m_sound->setCurrentIndex(m_sound->count() - 1);
    }
}

void Frmsound::setIndicator(ModeIndicator which, int rgb)
{
    // Any value other than SoundCard colours the UGA label.
    KeyColour::setBack(which == ModeIndicator::SoundCard ? m_soundIndicator : m_boxIndicator, rgb);
}

void Frmsound::commitPortText()
{
    station().soundSettings().cb_COM_Click(m_port->currentText());
}

void Frmsound::closeEvent(QCloseEvent* event)
{
    // A device typed without Enter still counts.
    commitPortText();
    // The close is always accepted; frmsound_Close runs after commitPortText, so it sees the
    // committed port.
    event->accept();
    station().soundSettings().frmsound_Close();
}

} // namespace rufana::ui
