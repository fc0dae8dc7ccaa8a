/*
 * The five-tone encoder panel turns its code fields, call-type option, tone set, frequency offset
 * and tone duration into five-tone, tone-call and siren requests, and hands each one to a Transmit
 * object. transmitVia wraps the station's Transmitter, siren store and box poller in a
 * TransmitterLink, which holds a polling pause from the send key's press until the call is sent.
 * initialise must run first: it builds the tone table and selects a tone set, and every display
 * step indexes that table. The tmrRep timer resends the five-tone call, or runs the FMS
 * press-and-release callback, at the chosen interval. The settings are both read and written:
 * edtext, preselection position 6, and the start code and tone set through contribute.
 */
#include "app/FiveToneEncoder.h"

#include "app/SirenStore.h"
#include "app/Text1252.h"
#include "app/TransmitGuard.h"
#include "app/Transmitter.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "settings/Text.h"
#include "signal/FiveTone.h"

#include <QLocale>
#include <optional>

namespace rufana {

namespace {

// Indexed by option - 1: opt1 gives '0' and opt5 gives 'Z'. opt_Click reads it, and the send
// callback reads it again.
constexpr char kCallTypes[] = {'0', 'K', 'P', 'S', 'Z'}; // opt1 .. opt5
// Option 3 maps to Siren value 0, option 4 to 1 and option 5 to 2.
constexpr int kFirstSirenOption = 3;                     // opt3..opt5: P, F, K
const QString kRepeatCaption = QStringLiteral("Rep.");

// Precondition: option is 3..5. opt_Click and lbl9_MouseDown test this before they call it.
signal::Siren sirenOfOption(int option)
{
    return static_cast<signal::Siren>(option - kFirstSirenOption);
}

// The station's Transmitter behind the encoder's requests. Each request is
// one small function, so the hand-over can change in one place.
class TransmitterLink final : public FiveToneEncoder::Transmit
{
public:
    TransmitterLink(Transmitter& tx, SirenStore& sirens, Poller& boxPoll)
        : m_tx(tx), m_sirens(sirens), m_boxPoll(boxPoll)
    {
    }

    // The pause is reset only after m_tx.send returns, so box polling stays paused for the whole
    // send.
    void send(TransmissionKind kind, const std::function<Transmission()>& prepare) override
    {
        m_tx.send(kind, prepare);
        // The send key's press paused the poll until the call had gone out.
        m_pressPause.reset();
    }

    // A pause that is already held is kept, so a second press before a send does not take a second
    // one.
    void pauseBoxPolling() override
    {
        if (!m_pressPause)
            m_pressPause.emplace(m_boxPoll.pausePolling());
    }

    // The missing sirens are not computed here; this only starts the transmitter's tmrBerechne
    // timer.
    void computeMissingSirens() override { m_tx.tmrBerechne().start(); }

    void discardSiren(signal::Siren siren) override { m_sirens.discard(siren); }

    void discardSirenAtExit(signal::Siren siren) override { m_sirens.renewAtEnd(siren, true); }

private:
    Transmitter& m_tx;
    SirenStore& m_sirens;
    Poller& m_boxPoll;
    // Engaged from the send key's press until the next send.
    std::optional<PollingPause> m_pressPause;
};

} // namespace

std::unique_ptr<FiveToneEncoder::Transmit>
FiveToneEncoder::transmitVia(Transmitter& transmitter, SirenStore& sirens, Poller& boxPoll)
{
    return std::make_unique<TransmitterLink>(transmitter, sirens, boxPoll);
}

FiveToneEncoder::FiveToneEncoder(Deps deps, Views views)
    : m_settings(deps.settings), m_paths(deps.paths), m_transmit(std::move(deps.transmit)),
      m_view(std::move(views.view)), m_keys(std::move(views.keys)),
      m_toneParameters(std::move(views.toneParameters)), m_mainWindow(std::move(views.mainWindow)),
      m_toneParameterWindow(std::move(views.toneParameterWindow)),
      m_fmsPressAndRelease(std::move(deps.fmsPressAndRelease))
{
    // The interval is set only in startRepetition.
    m_tmrRep.setObjectName(QStringLiteral("tmrRep"));
    connect(&m_tmrRep, &QTimer::timeout, this, &FiveToneEncoder::tmrRep_Timer);
}

FiveToneEncoder::~FiveToneEncoder() = default;

// Reads the code fields as they stand now, not m_code, so unconfirmed edits are saved too.
void FiveToneEncoder::contribute(Settings& settings) const
{
    settings.fiveToneStartCode = codeFromFields();
    settings.toneSet = m_parameters.ToneSet;
}

// The table is built before SelectToneSet because every display step reads m_table[ToneSet - 1].
// Digit tones come from ownToneFreqHz[0..9] and tone10Hz from index 10. The frequency offset
// starts at 0.
void FiveToneEncoder::initialise()
{
    signal::EigenTones eigen;
    for (int d = 0; d < 10; ++d)
        eigen.digitHz[d] = m_settings.ownToneFreqHz[d];
    eigen.tone10Hz = m_settings.ownToneFreqHz[10];
    eigen.durationMs = m_settings.ownToneDurationMs;
    m_table = signal::BuildToneTable(eigen);
    m_parameters = signal::SelectToneSet(m_table, m_settings.toneSet, 0);
    m_repeatIntervalS = 2;
    setFiveToneCode(Mid(m_settings.fiveToneStartCode, 1, 5));
    m_view->showLabel(fromCp1252(m_settings.edtext));
    for (int n = 1; n <= 2; ++n)
        m_view->showToneCallCaption(n, toneCallCaption(n));

    // An option whose preselection entry is "0" is hidden.
    for (int option = 1; option <= 5; ++option)
        m_view->setOptionVisible(option, m_settings.preselection[option] != "0");
    // A preselection[6] outside 1..5 selects option 1. opt_Click then writes the chosen option
    // back into the settings.
    const int preselected = LenientNumber(m_settings.preselection[6]);
    opt_Click(preselected >= 1 && preselected <= 5 ? preselected : 1);
    // Setting preselection[7] to "0" hides both repeat boxes.
    m_view->setRepeatBoxesVisible(m_settings.preselection[7] != "0");
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::refreshToneDisplay()
{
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
    m_view->showCode(fromCp1252(m_code));
}

std::string FiveToneEncoder::codeFromFields() const
{
    return toCp1252(m_view->codeFields());
}

void FiveToneEncoder::applyNameSelection(const std::string& edtext1252, const std::string& code)
{
    m_settings.edtext = edtext1252;
    m_view->showLabel(fromCp1252(edtext1252));
    setFiveToneCode(code);
}

// The text argument is ignored. The code is read again from all the fields.
void FiveToneEncoder::ed5Lk_Changed(const QString& text)
{
    // No key filter on the first two digits, as operators use it for box
    // addresses; whatever it holds is sent.
    Q_UNUSED(text);
    m_code = codeFromFields();
}

void FiveToneEncoder::edtext_Changed(const QString& text)
{
    m_settings.edtext = toCp1252(text);
}

// Only positions 3..5 are handled; true means the key was taken. m_code is first padded to five
// characters with spaces, so the index is always valid. Example: position 4 and key "7" set
// m_code[3] to '7'. Enter shows the stored code again.
bool FiveToneEncoder::edDigit_KeyPress(int position, const QString& key, bool enter)
{
    if (position < 3 || position > 5)
        return false;
    if (enter) {
        showCode();
        return true;
    }
    if (key.size() != 1 || key[0].unicode() < '0' || key[0].unicode() > '9')
        return false;
    if (m_code.size() < 5)
        m_code.resize(5, ' ');
    m_code[static_cast<std::size_t>(position - 1)] = static_cast<char>(key[0].unicode());
    m_view->showDigit(position, key);
    return true;
}

// A field that does not show a single digit counts as 0. Example: "0" stepped down gives ((0 - 1)
// % 10 + 10) % 10 = 9.
void FiveToneEncoder::stepDigit(int position, int delta)
{
    if (position < 3 || position > 5)
        return;
    const QString shown = m_view->digitField(position);
    const int digit =
        shown.size() == 1 && shown[0] >= QLatin1Char('0') && shown[0] <= QLatin1Char('9')
            ? shown[0].unicode() - '0'
            : 0;
    // The cyclic order 1 .. 9, 0: up from 0 gives 1, down from 1 gives 0.
    const int next = ((digit + delta) % 10 + 10) % 10;
    edDigit_KeyPress(position, QString::number(next), false);
}

// Each selection resets the repetition: 2 s for option 1, 15 s for the others, and both repeat
// boxes cleared. Options 1 and 2 show the plain key. Options 3..5 show the siren key with its
// letter.
void FiveToneEncoder::opt_Click(int option)
{
    if (option < 1 || option > 5)
        return;
    m_option = option;
    m_view->selectOption(option);
    m_callType = kCallTypes[option - 1];
    m_settings.preselection[6] = std::to_string(option);
    m_repeatIntervalS = option == 1 ? 2 : 15;
    resetRepeatBoxes();
    showRepeatInterval(m_repeatIntervalS);
    m_toneParameterWindow->setCaption(QStringLiteral("Ton-Parameter"));
    if (option < kFirstSirenOption) {
        m_view->showSirenKey(QStringLiteral("(1-Ton/5-Ton)"), FiveToneView::SirenKeyLook::Plain,
                             QString());
        return;
    }
    static const char* const kLetters[] = {"P", "F", "K"};
    const QString letter = QLatin1String(kLetters[option - kFirstSirenOption]);
    const signal::Siren siren = sirenOfOption(option);
    // When the siren's file does not exist yet, its computation is started so the call can be sent
    // later.
    if (!m_paths.isFile(std::string(signal::SirenOf(siren).fileName)))
        m_transmit->computeMissingSirens();
    m_view->showSirenKey(QStringLiteral("Sir.-Doppelton (%1)").arg(letter),
                         FiveToneView::SirenKeyLook::Siren,
                         QStringLiteral("Neuberechnung des Sirenen-Doppeltones (Sir.%1) unter "
                                        "Berücksichtigung der Frequenzablage")
                             .arg(letter));
}

void FiveToneEncoder::setRepeatBox(RepeatBox box, bool checked, const QString& caption)
{
    m_repeatOn[static_cast<std::size_t>(box)] = checked;
    m_view->showRepeatBox(box, checked, caption);
}

void FiveToneEncoder::resetRepeatBoxes()
{
    setRepeatBox(RepeatBox::FiveTone, false, kRepeatCaption);
    setRepeatBox(RepeatBox::Fms, false, kRepeatCaption);
}

void FiveToneEncoder::showRepeatInterval(int seconds)
{
    m_shownRepeatIntervalS = seconds;
    m_toneParameters->showRepeatInterval(seconds);
}

// Polling is paused before the key shows as pressed.
void FiveToneEncoder::lblTXEIN_MouseDown()
{
    m_transmit->pauseBoxPolling();
    if (!m_keys->isSendKeyPressed())
        m_keys->setSendKeyPressed(true);
}

// A release sends only while the key still shows as pressed.
void FiveToneEncoder::lblTXEIN_MouseUp()
{
    if (!m_keys->isSendKeyPressed())
        return;
    cmd5ton_Click();
}

// m_callType is refreshed from m_option inside the callback, so the call type matches the option
// selected when the call is built.
void FiveToneEncoder::cmd5ton_Click()
{
    // The transmitter keys first, then the call is made from the fields as
    // they stand, ed5Lk included.
    m_transmit->send(TransmissionKind::FiveTone, [this] {
        m_callType = kCallTypes[m_option - 1];
        return Transmission::fiveTone(
            signal::FiveToneTxCommand(m_settings.ugaAddress, m_callType, codeFromFields()));
    });
}

// Example: an offset of 25 becomes "2,5 %", shown as "+2,5 %". An offset of -25 becomes "-2,5 %",
// and the minus is split off: "- 2,5 %".
QString FiveToneEncoder::lblF3Text() const
{
    // Tenths of a percent, shown with one decimal and the German comma.
    const QString text =
        QLocale(QLocale::German).toString(m_parameters.FrequencyOffset / 10.0, 'f', 1) +
        QStringLiteral(" %");
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("- ") + text.mid(1, 5);
    return QStringLiteral("+") + text;
}

// ToneSet is 1-based, because the table is indexed with ToneSet - 1.
void FiveToneEncoder::showToneParameters()
{
    m_toneParameters->showToneSet(QString::fromStdString(m_table[m_parameters.ToneSet - 1].name));
    m_toneParameters->showOffset(lblF3Text());
    m_toneParameters->showDuration(QStringLiteral("%1 ms").arg(m_parameters.ToneDurationMs));
    showRepeatInterval(m_repeatIntervalS);
}

void FiveToneEncoder::refreshFr1()
{
    const QString name = QString::fromStdString(m_table[m_parameters.ToneSet - 1].name);
    // The short "Fünfton" caption is shown only for tone set 1 with offset 0 and 70 ms. Any other
    // value adds F= and T= to the caption and clears the plain flag.
    const bool plain = m_parameters.ToneDurationMs == 70 && m_parameters.FrequencyOffset == 0 &&
                       m_parameters.ToneSet == 1;
    const QString caption = plain ? QStringLiteral("Fünfton ") + name
                                  : name + QStringLiteral("    F=") + lblF3Text() +
                                        QStringLiteral("   T=") +
                                        QStringLiteral("%1 ms").arg(m_parameters.ToneDurationMs);
    m_view->showFrameCaption(caption, plain);
}

void FiveToneEncoder::udnS(int delta)
{
    const int set = signal::StepToneSet(m_parameters.ToneSet, delta);
    // The current frequency offset is kept across the change of tone set.
    m_parameters = signal::SelectToneSet(m_table, set, m_parameters.FrequencyOffset);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::udnF(int delta)
{
    m_parameters.FrequencyOffset =
        signal::ClampFrequencyOffset(m_parameters.FrequencyOffset + delta);
    // The factor is recomputed from the clamped offset, so the two stay in step.
    m_parameters.FrequencyFactor = signal::FrequencyFactorFor(m_parameters.FrequencyOffset);
    showToneParameters();
    refreshFr1();
}

void FiveToneEncoder::udnT(int delta)
{
    // The allowed duration range depends on the tone set's ActiveTones.
    m_parameters.ToneDurationMs =
        signal::ClampToneDurationMs(m_parameters.ToneDurationMs + delta, m_parameters.ActiveTones);
    showToneParameters();
    refreshFr1();
}

// Setting m_repeatTicks to 1 makes the next timer tick send. Stepping up wraps 59 to 60 and then
// to 2, so it always restarts the repetition. Stepping down keeps options 2..5 at 15 s or more.
// For option 1, going from 2 to 1 switches off: the interval becomes 0, the timer stops and the
// boxes are cleared.
void FiveToneEncoder::udnW(int delta)
{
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
    if (m_option != 1)
        m_repeatIntervalS = std::max(m_repeatIntervalS, 15);
    if (m_repeatIntervalS >= 2) {
        startRepetition();
        return;
    }
    m_repeatIntervalS = 0;
    m_tmrRep.stop();
    showRepeatInterval(0);
    resetRepeatBoxes();
}

void FiveToneEncoder::startRepetition()
{
    // Only boxes already on get the "n S" caption. An unchecked box keeps its "Rep." caption.
    for (RepeatBox box : {RepeatBox::FiveTone, RepeatBox::Fms}) {
        if (repeatOn(box))
            setRepeatBox(box, true, QStringLiteral("%1 S").arg(m_repeatIntervalS));
    }
    showRepeatInterval(m_repeatIntervalS);
    m_tmrRep.setInterval(m_repeatIntervalS * 1000);
    m_tmrRep.start();
    // The immediate call makes the first transmission without waiting one interval, because udnW
    // has just set m_repeatTicks to 1.
    tmrRep_Timer();
}

// The FMS box is cleared first, since only one repetition runs. The interval is lowered by one so
// that udnW(+1) restores it and starts the timer. Example: option 1 showing 20 s uses 2 s: 2
// becomes 1, then back to 2. Other options go 15, 14, 15.
void FiveToneEncoder::chk1_Click(bool checked)
{
    setRepeatBox(RepeatBox::Fms, false, kRepeatCaption);
    if (m_option == 1) {
        const int shown = m_shownRepeatIntervalS;
        // An interval below 2 s would switch the repetition off again at
        // once; a checked box means the operator wants it on.
        m_repeatIntervalS = shown > 15 || shown < 2 ? 2 : shown;
    } else {
        m_repeatIntervalS = 15;
    }
    if (!checked) {
        setRepeatBox(RepeatBox::FiveTone, false, kRepeatCaption);
        return;
    }
    setRepeatBox(RepeatBox::FiveTone, true, QStringLiteral("%1 S").arg(m_repeatIntervalS));
    showToneParameters();
    refreshFr1();
    --m_repeatIntervalS;
    udnW(+1);
}

void FiveToneEncoder::chk2_Click(bool checked)
{
    setRepeatBox(RepeatBox::FiveTone, false, kRepeatCaption);
    // With 1 s, udnW(+1) gives 2 s. startRepetition then captions the FMS box "2 S", because the
    // flag is set directly on the next line.
    m_repeatIntervalS = 1;
    m_repeatOn[static_cast<std::size_t>(RepeatBox::Fms)] = checked;
    if (checked)
        udnW(+1);
    else
        setRepeatBox(RepeatBox::Fms, false, kRepeatCaption);
}

// The counter makes the tick that reaches 2 send and then resets to 1, so each later tick sends as
// well. The five-tone box takes precedence over the FMS box. An interval below 2 s stops the
// timer.
void FiveToneEncoder::tmrRep_Timer()
{
    if (++m_repeatTicks < 2)
        return;
    m_repeatTicks = 1;
    if (m_repeatIntervalS < 2) {
        m_tmrRep.stop();
        showRepeatInterval(0);
        return;
    }
    if (repeatOn(RepeatBox::FiveTone)) {
        lblTXEIN_MouseDown();
        lblTXEIN_MouseUp();
    } else if (repeatOn(RepeatBox::Fms) && m_fmsPressAndRelease) {
        m_fmsPressAndRelease();
    }
    showRepeatInterval(m_repeatIntervalS);
}

QString FiveToneEncoder::toneCallCaption(int n) const
{
    return QStringLiteral("Aussendung Tonruf %1 (%2 Hz)")
        .arg(n)
        .arg(n == 2 ? m_settings.toneCall2FreqHz : m_settings.toneCall1FreqHz);
}

// The press only marks the key, the busy window and the send key. The transmission starts on the
// release.
void FiveToneEncoder::cmdToneCall_MouseDown(int n)
{
    m_keys->setToneCallKeyDown(n, true);
    m_mainWindow->setBusy(true);
    m_keys->setSendKeyPressed(true);
}

void FiveToneEncoder::cmdToneCall_MouseUp(int n)
{
    const std::string command = signal::ToneCallTxCommand(
        m_settings.ugaAddress, n == 2 ? signal::ToneCall::II : signal::ToneCall::I);
    m_transmit->send(TransmissionKind::ToneCall,
                     [&command] { return Transmission::toneCall(command); });
}

void FiveToneEncoder::cmdToneCall_MouseMove(int n)
{
    m_view->showToneCallCaption(n, toneCallCaption(n));
}

// This runs only for a preselected siren option whose file exists. The main window stays disabled
// while the siren is discarded and its computation is started.
void FiveToneEncoder::lbl9_MouseDown()
{
    const int preselected = LenientNumber(m_settings.preselection[6]);
    if (preselected < kFirstSirenOption || preselected > 5)
        return;
    const signal::Siren siren = sirenOfOption(preselected);
    if (!m_paths.isFile(std::string(signal::SirenOf(siren).fileName)))
        return;
    if (preselected == kFirstSirenOption)
        m_view->setSirenKeyLook(FiveToneView::SirenKeyLook::Siren);
    m_mainWindow->setEnabled(false);
    m_transmit->discardSiren(siren);
    m_transmit->computeMissingSirens();
    m_mainWindow->setEnabled(true);
}

void FiveToneEncoder::lbl9_MouseUp()
{
    if (sirenCallSelected())
        m_transmit->discardSirenAtExit(sirenOfOption(m_option));
}

// While busy the key shows Computing. Otherwise it shows the siren look or the plain look,
// depending on the selected call.
void FiveToneEncoder::showSirenBusy(bool busy)
{
    using Look = FiveToneView::SirenKeyLook;
    m_view->setSirenKeyLook(busy ? Look::Computing
                                 : (sirenCallSelected() ? Look::Siren : Look::Plain));
}

} // namespace rufana
