#include "app/FiveToneEncoder.h"

#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "settings/Text.h"
#include "signal/ToneCalls.h"

#include <QLocale>

namespace rufana {

namespace {

const QString kF1 = QStringLiteral("frm1");
const QString kF2 = QStringLiteral("frm2");
constexpr char kCallTypes[] = {'0', 'K', 'P', 'S', 'Z'}; // opt1 .. opt5
constexpr int kDarkBlue = 0x000080;
constexpr int kRed = 0xFF0000;
constexpr int kLightGrey = 0xC0C0C0;

QString optName(int option)
{
    return QStringLiteral("opt%1").arg(option);
}

QString digitField(int position)
{
    return QStringLiteral("ed5%1").arg(position);
}

} // namespace

FiveToneEncoder::FiveToneEncoder(Station& station) : m_station(station)
{
    m_tmrRep.setObjectName(QStringLiteral("tmrRep"));
    connect(&m_tmrRep, &QTimer::timeout, this, &FiveToneEncoder::tmrRep_Timer);
}

void FiveToneEncoder::initialise()
{
    const Settings& s = m_station.settings();
    signal::EigenTones eigen;
    for (int d = 0; d < 10; ++d)
        eigen.digitHz[d] = s.ownToneFreqHz[d];
    eigen.tone10Hz = s.ownToneFreqHz[10];
    eigen.durationMs = s.ownToneDurationMs;
    m_table = signal::BuildToneTable(eigen);
    m_parameters = signal::SelectToneSet(m_table, s.toneSet, 0);
    m_repeatIntervalS = 2;
    setFiveToneCode(Mid(s.fiveToneStartCode, 1, 5));

    Forms& f = m_station.forms();
    for (int option = 1; option <= 5; ++option)
        f.set(kF1, optName(option), "visible", s.preselection[option] != "0");
    const int preselected = LenientNumber(s.preselection[6]);
    opt_Click(preselected >= 1 && preselected <= 5 ? preselected : 1);
    const bool repetition = s.preselection[7] != "0";
    for (const char* box : {"chk1", "chk2"})
        f.set(kF1, QLatin1String(box), "visible", repetition);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::setFiveToneCode(const std::string& code)
{
    m_code = code;
    showCode();
}

void FiveToneEncoder::showCode()
{
    Forms& f = m_station.forms();
    f.setText(kF1, QStringLiteral("ed5Lk"), QString::fromStdString(Mid(m_code, 1, 2)));
    for (int position = 3; position <= 5; ++position)
        f.setText(kF1, digitField(position), QString::fromStdString(Mid(m_code, position, 1)));
}

std::string FiveToneEncoder::codeFromFields() const
{
    const Forms& f = m_station.forms();
    std::string code = f.text(kF1, QStringLiteral("ed5Lk")).toStdString();
    for (int position = 3; position <= 5; ++position)
        code += f.text(kF1, digitField(position)).toStdString();
    return code;
}

void FiveToneEncoder::ed5Lk_Changed(const QString& text)
{
    // No key filter on the first two digits, as operators use it for box
    // addresses; whatever it holds is sent.
    Q_UNUSED(text);
    m_code = codeFromFields();
}

bool FiveToneEncoder::edDigit_KeyPress(int position, const QString& key, bool enter)
{
    if (enter) {
        showCode();
        return true;
    }
    if (key.size() != 1 || !key[0].isDigit() || key[0].unicode() > '9')
        return false;
    if (m_code.size() < 5)
        m_code.resize(5, ' ');
    m_code[static_cast<std::size_t>(position - 1)] = static_cast<char>(key[0].unicode());
    m_station.forms().setText(kF1, digitField(position), key);
    return true;
}

void FiveToneEncoder::stepDigit(int position, int delta)
{
    const QString text = m_station.forms().text(kF1, digitField(position));
    const int digit = text.size() == 1 && text[0].isDigit() ? text[0].digitValue() : 0;
    // The cyclic order 1 .. 9, 0: up from 0 gives 1, down from 1 gives 0.
    const int next = ((digit + delta) % 10 + 10) % 10;
    edDigit_KeyPress(position, QString::number(next), false);
}

bool FiveToneEncoder::optionSelected(int option) const
{
    return m_station.forms().isChecked(kF1, optName(option));
}

void FiveToneEncoder::opt_Click(int option)
{
    if (option < 1 || option > 5)
        return;
    Forms& f = m_station.forms();
    f.setChecked(kF1, optName(option), true);
    m_callType = kCallTypes[option - 1];
    m_station.settings().preselection[6] = std::to_string(option);
    m_repeatIntervalS = option == 1 ? 2 : 15;
    resetRepeatBoxes();
    f.setText(kF2, QStringLiteral("lblW3"), QString::number(m_repeatIntervalS));
    f.setCaption(kF2, QStringLiteral("Ton-Parameter"));
    const QString lbl9 = QStringLiteral("lbl9");
    if (option <= 2) {
        f.setText(kF1, lbl9, QStringLiteral("(1-Ton/5-Ton)"));
        f.setBackColor(kF1, lbl9, Forms::kButtonFace);
        f.set(kF1, lbl9, "toolTip", QString());
        return;
    }
    static const char* const kLetters[] = {"P", "F", "K"};
    const QString letter = QLatin1String(kLetters[option - 3]);
    const auto siren = static_cast<signal::Siren>(option - 3);
    if (!m_station.paths().isFile(std::string(signal::SirenOf(siren).fileName)))
        m_station.transmitter().tmrBerechne().start();
    f.setBackColor(kF1, lbl9, kLightGrey);
    f.setText(kF1, lbl9, QStringLiteral("Sir.-Doppelton (%1)").arg(letter));
    f.set(kF1, lbl9, "toolTip",
          QStringLiteral("Neuberechnung des Sirenen-Doppeltones (Sir.%1) unter "
                         "Berücksichtigung der Frequenzablage")
              .arg(letter));
}

void FiveToneEncoder::resetRepeatBoxes()
{
    Forms& f = m_station.forms();
    for (const char* box : {"chk1", "chk2"}) {
        f.setChecked(kF1, QLatin1String(box), false);
        f.setText(kF1, QLatin1String(box), QStringLiteral("Rep."));
    }
}

void FiveToneEncoder::lblTXEIN_MouseDown()
{
    m_station.transmitter().tmr4().stop();
    Forms& f = m_station.forms();
    if (!f.get(kF1, QStringLiteral("lblTXEIN"), "pressed").toBool()) {
        f.set(kF1, QStringLiteral("lblTXEIN"), "pressed", true);
        f.setBackColor(kF1, QStringLiteral("lblTXEIN"), Forms::kSpringGreen);
    }
}

void FiveToneEncoder::lblTXEIN_MouseUp()
{
    Forms& f = m_station.forms();
    if (!f.get(kF1, QStringLiteral("lblTXEIN"), "pressed").toBool())
        return;
    cmd5ton_Click();
}

void FiveToneEncoder::cmd5ton_Click()
{
    // The transmitter keys first, then the call is made from the fields.
    m_station.transmitter().send(TransmissionKind::FiveTone, [this] {
        for (int option = 1; option <= 5; ++option) {
            if (optionSelected(option)) {
                m_callType = kCallTypes[option - 1];
                break;
            }
        }
        return Transmission::fiveTone(signal::FiveToneTxCommand(m_station.settings().ugaAddress,
                                                                m_callType, codeFromFields()));
    });
}

QString FiveToneEncoder::lblF3Text() const
{
    // Tenths of a percent, shown with one decimal and the German comma.
    const QString text = QLocale(QLocale::German).toString(m_parameters.FrequencyOffset / 10.0, 'f', 1) +
                         QStringLiteral(" %");
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("- ") + text.mid(1, 5);
    return QStringLiteral("+") + text;
}

void FiveToneEncoder::showToneParameters()
{
    Forms& f = m_station.forms();
    f.setText(kF2, QStringLiteral("lblS3"),
              QString::fromStdString(m_table[m_parameters.ToneSet - 1].name));
    f.setText(kF2, QStringLiteral("lblF3"), lblF3Text());
    f.setText(kF2, QStringLiteral("lblT3"),
              QStringLiteral("%1 ms").arg(m_parameters.ToneDurationMs));
    f.setText(kF2, QStringLiteral("lblW3"), QString::number(m_repeatIntervalS));
}

void FiveToneEncoder::refreshFr1()
{
    Forms& f = m_station.forms();
    const QString name = QString::fromStdString(m_table[m_parameters.ToneSet - 1].name);
    const bool plain = m_parameters.ToneDurationMs == 70 && m_parameters.FrequencyOffset == 0 &&
                       m_parameters.ToneSet == 1;
    const QString caption = plain ? QStringLiteral("Fünfton ") + name
                                  : name + QStringLiteral("    F=") + lblF3Text() +
                                        QStringLiteral("   T=") +
                                        QStringLiteral("%1 ms").arg(m_parameters.ToneDurationMs);
    f.set(kF1, QStringLiteral("fr1"), "title", caption);
    f.set(kF1, QStringLiteral("fr1"), "styleSheet",
          QStringLiteral("QGroupBox#fr1 { color: #%1; }")
              .arg(plain ? kDarkBlue : kRed, 6, 16, QLatin1Char('0')));
}

void FiveToneEncoder::udnS(int delta)
{
    const int set = signal::StepToneSet(m_parameters.ToneSet, delta);
    m_parameters = signal::SelectToneSet(m_table, set, m_parameters.FrequencyOffset);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::udnF(int delta)
{
    m_parameters.FrequencyOffset =
        signal::ClampFrequencyOffset(m_parameters.FrequencyOffset + delta);
    m_parameters.FrequencyFactor = signal::FrequencyFactorFor(m_parameters.FrequencyOffset);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::udnT(int delta)
{
    m_parameters.ToneDurationMs = signal::ClampToneDurationMs(m_parameters.ToneDurationMs + delta,
                                                              m_parameters.ActiveTones);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::udnW(int delta)
{
    Forms& f = m_station.forms();
    m_repeatTicks = 1;
    if (delta > 0) {
        ++m_repeatIntervalS;
        if (m_repeatIntervalS >= 60)
            m_repeatIntervalS = 2;
        if (m_repeatIntervalS > 1)
            startRepetition();
        else
            resetRepeatBoxes();
        return;
    }
    --m_repeatIntervalS;
    if (!optionSelected(1))
        m_repeatIntervalS = std::max(m_repeatIntervalS, 15);
    if (m_repeatIntervalS >= 2) {
        startRepetition();
        return;
    }
    m_repeatIntervalS = 0;
    m_tmrRep.stop();
    f.setText(kF2, QStringLiteral("lblW3"), QStringLiteral("0"));
    resetRepeatBoxes();
}

void FiveToneEncoder::startRepetition()
{
    Forms& f = m_station.forms();
    for (const char* box : {"chk1", "chk2"}) {
        if (f.isChecked(kF1, QLatin1String(box)))
            f.setText(kF1, QLatin1String(box), QStringLiteral("%1 S").arg(m_repeatIntervalS));
    }
    f.setText(kF2, QStringLiteral("lblW3"), QString::number(m_repeatIntervalS));
    m_tmrRep.setInterval(m_repeatIntervalS * 1000);
    m_tmrRep.start();
    tmrRep_Timer();
}

void FiveToneEncoder::chk1_Click()
{
    Forms& f = m_station.forms();
    f.setChecked(kF1, QStringLiteral("chk2"), false);
    f.setText(kF1, QStringLiteral("chk2"), QStringLiteral("Rep."));
    if (optionSelected(1)) {
        const int shown = f.text(kF2, QStringLiteral("lblW3")).toInt();
        // An interval below 2 s would switch the repetition off again at
        // once; a checked box means the operator wants it on.
        m_repeatIntervalS = shown > 15 || shown < 2 ? 2 : shown;
    } else {
        m_repeatIntervalS = 15;
    }
    if (!f.isChecked(kF1, QStringLiteral("chk1"))) {
        f.setText(kF1, QStringLiteral("chk1"), QStringLiteral("Rep."));
        return;
    }
    f.setText(kF1, QStringLiteral("chk1"), QStringLiteral("%1 S").arg(m_repeatIntervalS));
    showToneParameters();
    refreshFr1();
    --m_repeatIntervalS;
    udnW(+1);
}

void FiveToneEncoder::chk2_Click()
{
    Forms& f = m_station.forms();
    f.setChecked(kF1, QStringLiteral("chk1"), false);
    f.setText(kF1, QStringLiteral("chk1"), QStringLiteral("Rep."));
    m_repeatIntervalS = 1;
    if (f.isChecked(kF1, QStringLiteral("chk2")))
        udnW(+1);
    else
        f.setText(kF1, QStringLiteral("chk2"), QStringLiteral("Rep."));
}

void FiveToneEncoder::tmrRep_Timer()
{
    if (++m_repeatTicks < 2)
        return;
    m_repeatTicks = 1;
    Forms& f = m_station.forms();
    if (m_repeatIntervalS < 2) {
        m_tmrRep.stop();
        f.setText(kF2, QStringLiteral("lblW3"), QStringLiteral("0"));
        return;
    }
    if (f.isChecked(kF1, QStringLiteral("chk1"))) {
        lblTXEIN_MouseDown();
        lblTXEIN_MouseUp();
    } else if (f.isChecked(kF1, QStringLiteral("chk2")) && fmsPressAndRelease) {
        fmsPressAndRelease();
    }
    f.setText(kF2, QStringLiteral("lblW3"), QString::number(m_repeatIntervalS));
}

void FiveToneEncoder::cmdToneCall_MouseDown(int n)
{
    Forms& f = m_station.forms();
    const QString button = QStringLiteral("cmd%1").arg(n);
    f.set(kF1, button, "down", true);
    m_station.setMainWindowBusy(true);
    f.set(kF1, QStringLiteral("lblTXEIN"), "pressed", true);
    f.setBackColor(kF1, QStringLiteral("lblTXEIN"), Forms::kSpringGreen);
}

void FiveToneEncoder::cmdToneCall_MouseUp(int n)
{
    m_station.transmitter().send(Transmission::toneCall(signal::ToneCallTxCommand(
        m_station.settings().ugaAddress, n == 2 ? signal::ToneCall::II : signal::ToneCall::I)));
}

void FiveToneEncoder::cmdToneCall_MouseMove(int n)
{
    const Settings& s = m_station.settings();
    m_station.forms().setText(kF1, QStringLiteral("cmd%1").arg(n),
                              QStringLiteral("Aussendung Tonruf %1 (%2 Hz)")
                                  .arg(n)
                                  .arg(n == 2 ? s.toneCall2FreqHz : s.toneCall1FreqHz));
}

void FiveToneEncoder::lbl9_MouseDown()
{
    const int preselected = LenientNumber(m_station.settings().preselection[6]);
    if (preselected < 3 || preselected > 5)
        return;
    const auto siren = static_cast<signal::Siren>(preselected - 3);
    const std::string file(signal::SirenOf(siren).fileName);
    if (!m_station.paths().isFile(file))
        return;
    Forms& f = m_station.forms();
    if (preselected == 3)
        f.setBackColor(kF1, QStringLiteral("lbl9"), kLightGrey);
    f.setFormProperty(kF1, "enabled", false);
    std::error_code ec;
    std::filesystem::remove(m_station.paths().resolve(file), ec);
    m_station.synth().SirenImages[static_cast<std::size_t>(siren)].clear();
    m_station.transmitter().tmrBerechne().start();
    f.setFormProperty(kF1, "enabled", true);
}

void FiveToneEncoder::lbl9_MouseUp()
{
    for (int option = 3; option <= 5; ++option) {
        if (optionSelected(option))
            m_station.transmitter().DeleteAtExit[static_cast<std::size_t>(option - 3)] = true;
    }
}

void FiveToneEncoder::showSirenBusy(bool busy)
{
    Forms& f = m_station.forms();
    const bool siren = optionSelected(3) || optionSelected(4) || optionSelected(5);
    f.setBackColor(kF1, QStringLiteral("lbl9"),
                   busy ? kRed : (siren ? kLightGrey : Forms::kButtonFace));
}

} // namespace rufana
