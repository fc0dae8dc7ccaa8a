/*
 * Holds the nine FMS identifier characters, the direction and the TKI, checks typed, stepped and
 * pop-up input against per-field rules, and shows every change in the main window, the keypad
 * mirror and the picker. The field setters rewrite the settings' FMS start code after each change.
 * Each send builds FmsFields from the current state and lets the signal library make the
 * identifier. The prepare callback returns either a refusal with its reason or the box command
 * with the rendered samples, and Transmit carries it. The direction picks the code list, so
 * changing it relabels the keypad and refills the picker.
 */
#include "app/FmsControl.h"

#include "app/StationPort.h"
#include "app/Text1252.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/Settings.h"
#include "settings/Text.h"
#include "signal/FmsCharset.h"
#include "signal/FmsCodes.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"

#include <algorithm>

namespace rufana {

namespace {

using signal::FmsDirection;

// The box takes about a second to accept a short text before it is free for
// the next line.
constexpr int kBoxShortTextMs = 1099;

// The counter of the short-text window covers the longest text a chain carries.
constexpr int kShortTextMaxChars = static_cast<int>(signal::kShortTextMaxChars);

// Indices 0..7 of m_characters form the telegram address and index 8 is the status; fieldAt and
// character() both map these indices straight onto FmsField.
constexpr std::size_t kAddressFields = 8;   // Bos .. Vehicle4
constexpr std::size_t kCharacterFields = 9; // Bos .. Status
const QString kHintTitle = QStringLiteral("Rufana Hinweis");

FmsField fieldAt(std::size_t index)
{
    return static_cast<FmsField>(index);
}

// True for a single ASCII character that fmsHexValue maps to a digit value. The ASCII test comes
// first, so toLatin1 never turns a wider character into a matching one.
bool isUpperHex(const QString& key)
{
    return key.size() == 1 && key[0].unicode() < 128 && signal::fmsHexValue(key[0].toLatin1());
}

bool takesAnyCharacter(FmsField field)
{
    // Place and the first vehicle digit take any character, as they always
    // have; the telegram check refuses what it cannot carry when it is sent.
    return field == FmsField::Place1 || field == FmsField::Place2 || field == FmsField::Vehicle1;
}

// The range test treats Vehicle1..Vehicle4 as adjacent values of FmsField.
bool isSteppedDigit(FmsField field)
{
    return field >= FmsField::Vehicle1 && field <= FmsField::Vehicle4;
}

// The station's Transmitter behind the FMS side's requests. Each request is
// one small function, so the hand-over can change in one place.
class TransmitterLink final : public FmsControl::Transmit
{
public:
    TransmitterLink(Transmitter& tx, const StationPort& port) : m_tx(tx), m_port(port) {}

    int mode() const override { return m_tx.TxMode(); }
    bool boxPortSet() const override { return m_port.chosen(); }
    void send(TransmissionKind kind, const std::function<Transmission()>& prepare) override
    {
        m_tx.send(kind, prepare);
    }
    void restoreAfterFms() override { m_tx.FmsRestore(); }
    bool writeToBox(const std::string& line) override { return m_tx.writeToBox(line); }

private:
    Transmitter& m_tx;
    const StationPort& m_port;
};

} // namespace

// The returned link keeps references to both arguments, so the Transmitter and the StationPort
// must outlive it.
std::unique_ptr<FmsControl::Transmit> FmsControl::transmitVia(Transmitter& transmitter,
                                                              const StationPort& port)
{
    return std::make_unique<TransmitterLink>(transmitter, port);
}

// Takes ownership of the Transmit link. Settings, data files, prompter, clock and synthesis state
// are held by reference and must outlive the control.
FmsControl::FmsControl(Deps deps, Views views)
    : m_settings(deps.settings), m_data(deps.data), m_prompter(deps.prompter), m_clock(deps.clock),
      m_synth(deps.synth), m_transmit(std::move(deps.transmit)), m_view(std::move(views.view)),
      m_keys(std::move(views.keys)), m_keypad(std::move(views.keypad)),
      m_picker(std::move(views.picker)), m_shortText(std::move(views.shortText)),
      m_mainWindow(std::move(views.mainWindow)),
      m_toneParameterWindow(std::move(views.toneParameterWindow)),
      m_keypadWindow(std::move(views.keypadWindow)), m_pickerWindow(std::move(views.pickerWindow)),
      m_shortTextWindow(std::move(views.shortTextWindow)),
      m_awaitBoxConfirmation(std::move(deps.awaitBoxConfirmation))
{
}

FmsControl::~FmsControl() = default;

// Only the start code is contributed here; chk3 and chk4 write the stage and keypad flags straight
// into the settings.
void FmsControl::contribute(Settings& settings) const
{
    settings.fmsStartCode = startCode();
}

signal::FmsCodeList FmsControl::codeList() const
{
    return signal::fmsCodeListFor(m_direction);
}

// The address is the eight characters Bos..Vehicle4 joined together, so an empty field shortens it
// rather than leaving a gap.
signal::FmsFields FmsControl::keypadFields() const
{
    signal::FmsFields fields;
    for (std::size_t i = 0; i < kAddressFields; ++i)
        fields.address += m_characters[i];
    fields.symbol = character(FmsField::Status);
    fields.codeList = codeList();
    fields.direction = m_direction;
    fields.tki = m_tki;
    fields.stage = signal::fmsStageFromNumber(stage());
    return fields;
}

// A stored stage of 2 is stage 2; every other stored value, including 0, reads as stage 1.
int FmsControl::stage() const
{
    return m_settings.constructionStage == 2 ? 2 : 1;
}

// The fields are applied first because the keypad labels and picker texts depend on the direction
// read from them. A non-zero plain-text flag opens the picker as a click on ed11 would.
void FmsControl::initialise()
{
    applyStartCode(m_settings.fmsStartCode);
    m_keypad->showLastKey(QString());
    m_view->setStageChecked(stage() == 2);
    m_view->setKeypadChecked(m_settings.padFlag == 1);
    if (m_settings.padFlag == 1)
        m_keypadWindow->show();
    fillPicker();
    if (m_settings.plainTextFlag != 0)
        ed11_MouseUp();
}

// Direction and TKI are answered first because they have no slot in m_characters; every other
// field returns its stored character, which may be empty.
std::string FmsControl::field(FmsField f) const
{
    if (f == FmsField::Direction)
        return std::string(signal::fmsDirectionLetter(m_direction));
    if (f == FmsField::Tki)
        return std::string(signal::fmsTkiText(m_tki));
    return character(f);
}

void FmsControl::applyStartCode(const std::string& code)
{
    // Mid counts from 1. For "61234567CFI", Bos is "6", Status is "C", the direction letter is "F"
    // and the TKI text is "I".
    for (std::size_t i = 0; i < kCharacterFields; ++i)
        m_characters[i] = Mid(code, static_cast<int>(i) + 1, 1);
    // A stored letter that is no direction reads as towards the control
    // centre, the first-start default; line 03 keeps only the first
    // character of the TKI, so it always starts as "I".
    m_direction =
        signal::fmsDirectionFromLetter(Mid(code, 10, 1)).value_or(FmsDirection::ToControlCentre);
    m_tki = signal::fmsTkiFromText(Mid(code, 11, 1)).value_or(signal::FmsTki::I);
    showFields();
    relabelKeypad();
    refreshMirror();
}

std::string FmsControl::startCode() const
{
    std::string code;
    for (const std::string& c : m_characters)
        code += c;
    // Nine field characters, the direction letter and a fixed "I": eleven characters when each
    // field holds one, whatever m_tki is.
    return code + std::string(signal::fmsDirectionLetter(m_direction)) + "I";
}

void FmsControl::storeStartCode()
{
    m_settings.fmsStartCode = startCode();
}

// Direction or TKI text that does not parse is ignored and nothing is stored. Any other field
// takes the text as given, even several characters or none, and the start code is rewritten on
// every call.
void FmsControl::setField(FmsField f, const std::string& text1252)
{
    if (f == FmsField::Direction) {
        if (const auto d = signal::fmsDirectionFromLetter(text1252))
            setDirection(*d);
        return;
    }
    if (f == FmsField::Tki) {
        if (const auto t = signal::fmsTkiFromText(text1252))
            setTki(*t);
        return;
    }
    character(f) = text1252;
    m_view->showField(f, fromCp1252(text1252));
    storeStartCode();
}

void FmsControl::setDirection(FmsDirection direction)
{
    m_direction = direction;
    m_view->showField(FmsField::Direction,
                      QString::fromLatin1(signal::fmsDirectionLetter(direction)));
    storeStartCode();
}

void FmsControl::setTki(signal::FmsTki tki)
{
    m_tki = tki;
    m_view->showField(FmsField::Tki, QString::fromLatin1(signal::fmsTkiText(tki)));
    storeStartCode();
}

// Redraws every field from the stored state without touching the settings. The short-text key is
// enabled only towards the control centre.
void FmsControl::showFields()
{
    for (std::size_t i = 0; i < kCharacterFields; ++i)
        m_view->showField(fieldAt(i), fromCp1252(m_characters[i]));
    m_view->showField(FmsField::Direction,
                      QString::fromLatin1(signal::fmsDirectionLetter(m_direction)));
    m_view->showField(FmsField::Tki, QString::fromLatin1(signal::fmsTkiText(m_tki)));
    m_view->setShortTextKeyEnabled(!towardsVehicle());
}

// Status takes one character only if it is a command-list symbol. Place1, Place2 and Vehicle1 take
// any single character, while Bos, Land and Vehicle2..4 take one hex digit. Direction and TKI take
// nothing, and a refused key changes nothing.
bool FmsControl::fieldKeyPress(FmsField f, const QString& key)
{
    bool take = false;
    if (f == FmsField::Status) {
        // Typed statuses are the command codes; the status list is reached
        // with the keypad, the picker and the steppers.
        take = key.size() == 1 && key[0].unicode() < 128 &&
               signal::fmsSymbolIndex(signal::FmsCodeList::Command, key[0].toLatin1()).has_value();
    } else if (takesAnyCharacter(f)) {
        take = key.size() == 1;
    } else if (f != FmsField::Direction && f != FmsField::Tki) {
        take = isUpperHex(key);
    }
    if (take) {
        setField(f, toCp1252(key));
        refreshMirror();
    }
    return take;
}

void FmsControl::stepField(FmsField f, int delta)
{
    if (isSteppedDigit(f)) {
        const std::string& current = character(f);
        const auto value = current.size() == 1 ? signal::fmsHexValue(current[0]) : std::nullopt;
        // Wraps both ways. F (15) with delta +1 gives (16 % 16 + 16) % 16 = 0, and 0 with delta -1
        // gives (-1 + 16) % 16 = 15, which is "F". An empty or non-hex field counts as 0.
        const int next = ((value.value_or(0) + delta) % 16 + 16) % 16;
        setField(f, std::string(1, signal::kFmsHexDigits[static_cast<std::size_t>(next)]));
    } else if (f == FmsField::Status) {
        const std::string_view symbols = signal::fmsSymbols(codeList());
        const std::string& current = character(FmsField::Status);
        const auto at =
            current.size() == 1 ? signal::fmsSymbolIndex(codeList(), current[0]) : std::nullopt;
        // The status steps through the sixteen symbols of the current code list. A status missing
        // from that list counts as index 0, so +1 lands on the second symbol.
        const int next = ((at.value_or(0) + delta) % 16 + 16) % 16;
        setField(FmsField::Status, std::string(1, symbols[static_cast<std::size_t>(next)]));
    }
    refreshMirror();
}

// Opening a pop-up clears what an earlier one collected, so characters never carry over.
void FmsControl::openPopup(FmsPopup popup, const QString& sample)
{
    m_popupOpen = popup;
    m_popupCollected.clear();
    m_view->openPopup(popup, sample);
}

void FmsControl::ed7_MouseUp()
{
    openPopup(FmsPopup::Vehicle, QStringLiteral("4711"));
}

void FmsControl::ed5_MouseUp()
{
    openPopup(FmsPopup::Place, QStringLiteral("66"));
}

bool FmsControl::popupKeyPress(FmsPopup popup, const QString& key, bool enter)
{
    const bool vehicle = popup == FmsPopup::Vehicle;
    const std::size_t wanted = vehicle ? 4 : 2;
    const std::size_t first =
        static_cast<std::size_t>(vehicle ? FmsField::Vehicle1 : FmsField::Place1);
    auto close = [&] {
        m_view->closePopup(popup);
        m_popupCollected.clear();
        m_popupOpen.reset();
        refreshMirror();
    };
    // Enter in the place pop-up is swallowed and the pop-up stays open. In the vehicle pop-up,
    // "47" followed by Enter sets the vehicle fields to 4, 7, 0, 0.
    if (enter) {
        // Only the vehicle number is taken short, missing digits as "0".
        if (!vehicle)
            return true;
        for (std::size_t i = 0; i < wanted; ++i)
            setField(fieldAt(first + i),
                     i < m_popupCollected.size() ? std::string(1, m_popupCollected[i]) : "0");
        close();
        return true;
    }
    // Keys that are not exactly one character are refused; each accepted key is converted to code
    // page 1252 and appended.
    if (key.size() != 1)
        return false;
    m_popupCollected += toCp1252(key);
    m_view->showPopupText(popup, fromCp1252(m_popupCollected));
    // Commits as soon as enough characters arrive, with no Enter needed: the second place
    // character or the fourth vehicle character sets the fields and closes the pop-up.
    if (m_popupCollected.size() >= wanted) {
        for (std::size_t i = 0; i < wanted; ++i)
            setField(fieldAt(first + i), std::string(1, m_popupCollected[i]));
        close();
    }
    return true;
}

void FmsControl::ed13_MouseDown()
{
    setTki(signal::nextFmsTki(m_tki));
}

void FmsControl::ed13_MouseUp()
{
    refreshMirror();
}

void FmsControl::ed12_MouseDown()
{
    toggleDirection();
    m_keypad->showLastKey(QString());
}

void FmsControl::cmdRichtung_Click()
{
    toggleDirection();
}

// The status is set to a fixed symbol for the new direction: "3" towards the control centre, "C"
// towards the vehicle. Then the keypad captions and picker texts follow the new code list, and
// restoreAfterFms runs last.
void FmsControl::toggleDirection()
{
    if (towardsVehicle()) {
        setDirection(FmsDirection::ToControlCentre);
        setField(FmsField::Status, "3");
    } else {
        setDirection(FmsDirection::ToVehicle);
        setField(FmsField::Status, "C");
    }
    m_view->setShortTextKeyEnabled(!towardsVehicle());
    fillPicker();
    relabelKeypad();
    refreshMirror();
    m_transmit->restoreAfterFms();
}

void FmsControl::chk3_Click()
{
    // Only 1 toggles to 2; any other stored value, including 0, toggles to 1.
    m_settings.constructionStage = m_settings.constructionStage == 1 ? 2 : 1;
    m_view->setStageChecked(m_settings.constructionStage == 2);
}

QString FmsControl::directionCaption() const
{
    return towardsVehicle() ? QStringLiteral(" Richtung Fahrzeug")
                            : QStringLiteral(" Richtung Leitstelle");
}

// The keypad caption is set on every showing because fillPicker updates it only from its second
// call on.
void FmsControl::chk4_Click(bool checked)
{
    m_settings.padFlag = checked ? 1 : 0;
    if (checked) {
        m_keypadWindow->setCaption(directionCaption());
        m_keypad->showLastKey(QString());
        m_keypadWindow->show();
    } else {
        m_keypadWindow->hide();
    }
}

void FmsControl::cmdKT_Click()
{
    m_shortTextWindow->show();
    m_shortTextWindow->raise();
}

void FmsControl::showSendKey(bool pressed)
{
    m_keys->setFmsKeyPressed(pressed);
}

void FmsControl::tell(const std::string& message)
{
    // The core's messages are UTF-8, not the files' code page.
    m_prompter.inform(QString::fromStdString(message), kHintTitle);
}

void FmsControl::lblFMS_MouseDown()
{
    showSendKey(true);
}

void FmsControl::lblFMS_MouseUp()
{
    SendFmsTelegram(false);
}

void FmsControl::pressAndRelease()
{
    lblFMS_MouseDown();
    lblFMS_MouseUp();
}

void FmsControl::SendFmsAnswer(const std::string& receivedText)
{
    // Mid counts from 1, so characters 18 to 25 of the received text become the answer's address.
    SendFmsTelegram(true, Mid(receivedText, 18, 8));
}

// Answers and ordinary telegrams share one builder that differs only in kind, address, symbol and
// code list. Only an ordinary telegram updates the keypad's last-key display.
void FmsControl::SendFmsTelegram(bool answer, const std::string& answerAddress)
{
    const TransmissionKind kind = answer ? TransmissionKind::FmsAnswer : TransmissionKind::Fms;
    m_transmit->send(kind, [&]() -> Transmission {
        showSendKey(true);
        signal::FmsFields fields = keypadFields();
        if (answer) {
            fields.address = answerAddress;
            fields.symbol = towardsVehicle() ? "x" : "u";
            fields.codeList = signal::FmsCodeList::Command;
        }
        const auto made = signal::makeFmsIdentifier(fields);
        // Nothing is sent from a field the telegram cannot carry.
        if (!made.identifier)
            return Transmission::refused(kind, made.error);
        const signal::FmsIdentifier& id = *made.identifier;
        // For a status-list telegram the last key shows nibble 8 of the identifier as a decimal
        // number; otherwise it shows the status character itself.
        if (!answer)
            m_keypad->showLastKey(id.codeList == signal::FmsCodeList::Status
                                      ? QString::number(id.nibbles[8])
                                      : fromCp1252(character(FmsField::Status)));
        std::string command = signal::fmsTxCommand(m_settings.ugaAddress, id);
        std::string samples = signal::renderFmsTelegram(m_synth, id);
        return answer ? Transmission::fmsAnswer(std::move(command), std::move(samples))
                      : Transmission::fms(std::move(command), std::move(samples));
    });
}

// Unlike SendFmsTelegram, this neither presses the send key nor changes the fields: the address
// and status exist only in this telegram's copy of the fields.
void FmsControl::sendQuery(const std::string& address, char status)
{
    m_transmit->send(TransmissionKind::Fms, [&]() -> Transmission {
        signal::FmsFields fields = keypadFields();
        fields.address = address;
        fields.symbol = std::string(1, status);
        fields.codeList = signal::FmsCodeList::Status;
        const auto made = signal::makeFmsIdentifier(fields);
        // A coding the telegram cannot carry is refused with its reason.
        if (!made.identifier)
            return Transmission::refused(TransmissionKind::Fms, made.error);
        return Transmission::fms(signal::fmsTxCommand(m_settings.ugaAddress, *made.identifier),
                                 signal::renderFmsTelegram(m_synth, *made.identifier));
    });
}

// Key n and picker row n both index this same symbol string of the current code list, so at any
// moment they stand for the same symbol.
void FmsControl::relabelKeypad()
{
    const std::string_view symbols = signal::fmsSymbols(codeList());
    m_keypad->labelKeys(
        QString::fromLatin1(symbols.data(), static_cast<qsizetype>(symbols.size())));
}

void FmsControl::refreshMirror()
{
    auto text = [this](FmsField f) { return fromCp1252(character(f)); };
    KeypadView::Mirror mirror;
    mirror.bos = text(FmsField::Bos);
    mirror.land = text(FmsField::Land);
    mirror.place = text(FmsField::Place1) + text(FmsField::Place2);
    // The vehicle is shown as two pairs, for example "47-11".
    mirror.vehicle = text(FmsField::Vehicle1) + text(FmsField::Vehicle2) + QLatin1Char('-') +
                     text(FmsField::Vehicle3) + text(FmsField::Vehicle4);
    mirror.direction = QString::fromLatin1(signal::fmsDirectionLetter(m_direction));
    mirror.tki = QString::fromLatin1(signal::fmsTkiText(m_tki));
    m_keypad->showMirror(mirror);
}

// A key outside 0..15 is ignored. Otherwise it presses lblFMS and sets the status to the key's
// symbol, and the matching lblZ_MouseUp sends the telegram.
void FmsControl::lblZ_MouseDown(int n)
{
    if (n < 0 || n > 15)
        return;
    lblFMS_MouseDown();
    const char symbol = signal::fmsSymbols(codeList())[static_cast<std::size_t>(n)];
    setField(FmsField::Status, std::string(1, symbol));
    refreshMirror();
    m_keypad->setKeyPressed(n, true);
    m_keypad->showLastKey(QString(QLatin1Char(symbol)));
}

void FmsControl::lblZ_MouseUp(int n)
{
    if (n < 0 || n > 15)
        return;
    m_keypad->setKeyPressed(n, false);
    lblFMS_MouseUp();
    m_transmit->restoreAfterFms();
    // The key's caption: the symbol of its place in the current list.
    m_keypad->showLastKey(
        QString(QLatin1Char(signal::fmsSymbols(codeList())[static_cast<std::size_t>(n)])));
}

// Instruction texts serve the direction towards the vehicle; status texts serve the direction
// towards the control centre.
void FmsControl::fillPicker()
{
    const StatusList& texts = towardsVehicle() ? m_data.fmsInstructionTexts : m_data.fmsStatusTexts;
    QStringList rows;
    // Index 0 of the file is its first (empty) line; status n stands at n + 1.
    for (std::size_t n = 0; n < 16; ++n)
        rows.append(fromCp1252(texts.text(n + 1)));
    m_picker->showEntries(rows);
    const QString caption = directionCaption();
    m_picker->showDirection(caption);
    m_pickerWindow->setCaption(caption);
    // The first call leaves the keypad caption alone; every later call, such as after a direction
    // change or from ed11, sets it too.
    if (++m_pickerFillings > 1)
        m_keypadWindow->setCaption(caption);
}

void FmsControl::ed11_MouseUp()
{
    // Below the status field of the main window.
    constexpr int kPickerLeftTwips = 2910;
    constexpr int kPickerTopTwips = 5395;
    // The picker is placed at a fixed offset from the main window's current position, so it
    // follows the window wherever it was moved.
    m_pickerWindow->moveTwips(m_mainWindow->leftTwips() + kPickerLeftTwips,
                              m_mainWindow->topTwips() + kPickerTopTwips);
    fillPicker();
    m_pickerWindow->show();
    m_pickerWindow->raise();
}

// A row outside 0..15 is ignored. A valid row sets the status to that row's symbol and sends at
// once, as a keypad press and release would.
void FmsControl::lb1_MouseUp(int row)
{
    if (row < 0 || row > 15)
        return;
    setField(FmsField::Status,
             std::string(1, signal::fmsSymbols(codeList())[static_cast<std::size_t>(row)]));
    refreshMirror();
    pressAndRelease();
}

int FmsControl::shortTextCount() const
{
    const QString text = m_shortText->text();
    // Line breaks are not counted, so "ABC\nD" counts 4 and enables sending. Counts above the
    // chain's limit are clamped, so the free-character display never goes below zero.
    const auto count = std::count_if(text.begin(), text.end(), [](QChar c) {
        return c != QLatin1Char('\r') && c != QLatin1Char('\n');
    });
    return static_cast<int>(std::clamp<qsizetype>(count, 0, kShortTextMaxChars));
}

void FmsControl::edKText_KeyUp()
{
    // Fewer than four characters make no text worth a chain of telegrams.
    constexpr int kShortTextMinChars = 4;
    const int count = shortTextCount();
    m_shortText->showFreeCharacters(kShortTextMaxChars - count);
    m_shortText->setSendEnabled(count >= kShortTextMinChars);
}

void FmsControl::cmdloeschen_Click()
{
    m_shortText->clearText();
    edKText_KeyUp();
}

void FmsControl::cmdKTsenden_MouseDown()
{
    showSendKey(true);
}

void FmsControl::cmdKTsenden_MouseUp()
{
    // The text box ends lines with LF; the short text carries carriage
    // returns, which the 7-bit set sends as 0x0C.
    QString typed = m_shortText->text();
    typed.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const std::string text1252 = toCp1252(typed);
    const std::string address = keypadFields().address;

    // Only with a box port chosen and mode 3 does the text go to the box as a single line;
    // otherwise the transmit path sends it as a chain of telegrams.
    if (m_transmit->boxPortSet() && m_transmit->mode() == 3) {
        const auto converted = signal::toFms7Bit(text1252);
        if (!converted.text) {
            showSendKey(false);
            tell(converted.error);
        } else {
            // The line is the first three characters of the UGA address, then "K", the joined
            // address fields and the trimmed 7-bit text, ended by a carriage return.
            if (m_transmit->writeToBox(Mid(m_settings.ugaAddress, 1, 3) + "K" + address +
                                       trim(*converted.text) + "\r")) {
                // Only a line that left the port is followed by the wait and the confirmation
                // hook; a failed write releases the send key straight away.
                m_clock.wait(kBoxShortTextMs);
                if (m_awaitBoxConfirmation)
                    m_awaitBoxConfirmation();
            }
            showSendKey(false);
        }
    } else {
        SendShortText(text1252, address);
    }
    // These three windows are enabled again on every path: sent to the box, refused by the
    // conversion, or handed to the transmit path.
    m_toneParameterWindow->setEnabled(true);
    m_keypadWindow->setEnabled(true);
    m_pickerWindow->setEnabled(true);
}

void FmsControl::SendShortText(const std::string& text1252, const std::string& address)
{
    m_transmit->send(TransmissionKind::ShortText, [&]() -> Transmission {
        const auto coded = signal::codeShortText(address, text1252);
        signal::FmsFields fields = keypadFields();
        fields.address = address;
        const auto made = signal::makeFmsIdentifier(fields);
        // When both the coding and the identifier fail, the short-text coding error is the one
        // reported.
        if (!coded.coding || !made.identifier)
            return Transmission::refused(TransmissionKind::ShortText,
                                         !coded.coding ? coded.error : made.error);
        return Transmission::shortText(
            signal::fmsTxCommand(m_settings.ugaAddress, *made.identifier),
            signal::renderShortText(m_synth, *coded.coding));
    });
}

void FmsControl::remoteRequest(const signal::RemoteRequest& request)
{
    // The request was checked when it was read: nine characters, BOS to
    // status.
    for (std::size_t i = 0; i < kCharacterFields; ++i)
        setField(fieldAt(i), request.fmsFields.substr(i, 1));
    // Each setField above has already rewritten the start code. The short-text key, keypad labels
    // and mirror are redone here because setDirection does not update them.
    setDirection(request.direction);
    setTki(request.tki);
    m_view->setShortTextKeyEnabled(!towardsVehicle());
    relabelKeypad();
    refreshMirror();
    pressAndRelease();
}

} // namespace rufana
