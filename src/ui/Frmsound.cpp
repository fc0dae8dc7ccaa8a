#include "ui/Frmsound.h"

#include "app/SoundSettings.h"
#include "app/Station.h"
#include "app/Transmitter.h"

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
    : Form(station, QStringLiteral("frmsound"), QStringLiteral("Geber / Auswerter"))
{
    SoundSettings& handlers = station.soundSettings();
    auto* layout = new QVBoxLayout(this);

    auto* mode = makeFrame(QStringLiteral("frMode"), QStringLiteral("Betriebsart"));
    auto* modeLayout = new QVBoxLayout(mode);
    const std::pair<const char*, const char*> modes[] = {
        {"optsound0", "nur Soundkarte, keine Sendertastung"},
        {"optSound", "Soundkarte mit Sendertastung (TX)"},
        {"optTXSound", "Sendertastung, Empfang über UGA (TX m. UGA-RX)"},
        {"optTXUGA", "UGA sendet und empfängt (UGA RX/TX)"},
    };
    for (int i = 0; i < 4; ++i) {
        QRadioButton* o = makeOption(QLatin1String(modes[i].first), QString::fromUtf8(modes[i].second));
        modeLayout->addWidget(o);
        connect(o, &QRadioButton::clicked, &handlers, [&handlers, i] { handlers.optMode_Click(i); });
    }
    layout->addWidget(mode);

    auto* com = makeFrame(QStringLiteral("frxCOM"), QStringLiteral("Anschluss (Sendertastung / UGA)"));
    auto* comLayout = new QVBoxLayout(com);
    m_port = named<QComboBox>(com, QStringLiteral("cb_COM"));
    m_port->setEditable(true);
    // A typed device is taken as typed, not added to the list.
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setToolTip(QStringLiteral("COM0 = ohne Anschluss; ein Gerätepfad (/dev/...) kann "
                                      "eingetippt werden"));
    connect(m_port, &QComboBox::textActivated, &handlers, &SoundSettings::cb_COM_Click);
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, &Frmsound::commitPortText);
    comLayout->addWidget(m_port);
    comLayout->addWidget(named<QLabel>(com, QStringLiteral("lblCOMDevice")));
    layout->addWidget(com);

    auto* baud = makeFrame(QStringLiteral("frxBAUD"), QStringLiteral("Baudrate"));
    auto* baudLayout = new QHBoxLayout(baud);
    QRadioButton* slow = makeOption(QStringLiteral("opt4800"), QStringLiteral("4800 (UGA)"));
    QRadioButton* fast = makeOption(QStringLiteral("opt19200"), QStringLiteral("19200 (MI-2000)"));
    baudLayout->addWidget(slow);
    baudLayout->addWidget(fast);
    connect(slow, &QRadioButton::clicked, &handlers, [&handlers] { handlers.optBaud_Click(false); });
    connect(fast, &QRadioButton::clicked, &handlers, [&handlers] { handlers.optBaud_Click(true); });
    layout->addWidget(baud);

    auto* sound = makeFrame(QStringLiteral("frxSound"), QStringLiteral("Soundausgabe"));
    auto* soundLayout = new QVBoxLayout(sound);
    m_sound = named<QComboBox>(sound, QStringLiteral("cbSound"));
    connect(m_sound, &QComboBox::activated, this, [this, &handlers](int index) {
        handlers.cbSound_Click(m_sound->itemData(index).toString());
    });
    soundLayout->addWidget(m_sound);
    layout->addWidget(sound);

    auto* monitor = makeCheck(QStringLiteral("chkMonitor"), QStringLiteral("Bildschirm EIN"));
    connect(monitor, &QCheckBox::clicked, &handlers, &SoundSettings::chkMonitor_MouseUp);
    layout->addWidget(monitor);

    auto* evaluator = new QHBoxLayout;
    auto* awein = makeCheck(QStringLiteral("chkAWEIN"), QStringLiteral("Auswerter EIN"));
    connect(awein, &QCheckBox::clicked, &handlers, &SoundSettings::chkAWEIN_Click);
    evaluator->addWidget(awein);
    evaluator->addStretch();
    for (const auto& [name, text] : {std::pair{"lblsoundAW", "Soundkarte"}, std::pair{"lblAWUGA", "UGA"}}) {
        QLabel* l = makeLabel(QLatin1String(name), QLatin1String(text));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMargin(2);
        evaluator->addWidget(l);
    }
    layout->addLayout(evaluator);

    auto* ok = makeButton(QStringLiteral("cmdOK"), QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(ok, 0, Qt::AlignRight);

    connect(&handlers, &SoundSettings::choicesChanged, this, &Frmsound::refillChoices);
}

void Frmsound::refillChoices()
{
    SoundSettings& handlers = station().soundSettings();
    {
        const QSignalBlocker block(m_port);
        m_port->clear();
        m_port->addItems(handlers.portChoices());
        m_port->setCurrentText(handlers.portText());
    }
    const QString port = station().transmitter().TxPort;
    const QString device = handlers.portText();
    findChild<QLabel*>(QStringLiteral("lblCOMDevice"))
        ->setText(device == port ? QString() : port + QStringLiteral(" = ") + device);

    const QSignalBlocker block(m_sound);
    m_sound->clear();
    m_sound->addItem(QStringLiteral("Standardausgabe des Systems"), QString());
    for (const SoundOutput::Device& d : handlers.soundDevices())
        m_sound->addItem(d.description.isEmpty() ? d.id : d.description, d.id);
    const int current = m_sound->findData(handlers.soundDevice());
    if (current >= 0) {
        m_sound->setCurrentIndex(current);
    } else {
        // A stored device that is not connected now stays chosen.
        m_sound->addItem(handlers.soundDevice() + QStringLiteral(" (nicht vorhanden)"),
                         handlers.soundDevice());
        m_sound->setCurrentIndex(m_sound->count() - 1);
    }
}

void Frmsound::commitPortText()
{
    station().soundSettings().cb_COM_Click(m_port->currentText());
}

void Frmsound::showEvent(QShowEvent* event)
{
    refillChoices();
    Form::showEvent(event);
}

void Frmsound::closeEvent(QCloseEvent* event)
{
    // A device typed without Enter still counts.
    commitPortText();
    event->accept();
    station().soundSettings().frmsound_Close();
}

} // namespace rufana::ui
