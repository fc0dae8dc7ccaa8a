#include "app/FmsControl.h"

#include "app/Station.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "settings/Cp1252.h"
#include "settings/Text.h"
#include "signal/FmsCharset.h"
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"

#include <QStringListModel>

namespace rufana {

namespace {

const QString kF1 = QStringLiteral("frm1");
const QString kF3 = QStringLiteral("frm3");
const QString kF4 = QStringLiteral("frm4");
const QString kKT = QStringLiteral("frmKT");
constexpr char kHexDigits[] = "0123456789ABCDEF";
const char* const kTki[] = {"I", "II", "III", "IV"};

QString fieldName(int index)
{
    return QStringLiteral("ed%1").arg(index);
}

QString keyName(int n)
{
    return QStringLiteral("lblZ%1").arg(QLatin1Char(kHexDigits[n]));
}

bool isUpperHex(const QString& key)
{
    return key.size() == 1 && QByteArray(kHexDigits).contains(key[0].toLatin1()) &&
           key[0].unicode() < 128;
}

} // namespace

FmsControl::FmsControl(Station& station) : m_station(station) {}

signal::FmsFields FmsControl::keypadFields() const
{
    signal::FmsFields fields;
    for (int index = 3; index <= 10; ++index)
        fields.address += m_fields[static_cast<std::size_t>(index)];
    fields.symbol = m_fields[11];
    fields.codeList = signal::fmsCodeListFor(m_fields[12]);
    fields.direction = m_fields[12];
    fields.tki = m_fields[13];
    fields.stage = signal::fmsStageFromNumber(stage());
    return fields;
}

int FmsControl::stage() const
{
    return m_station.settings().constructionStage == 2 ? 2 : 1;
}

void FmsControl::initialise()
{
    applyStartCode(m_station.settings().fmsStartCode);
    Forms& f = m_station.forms();
    f.setText(kF3, QStringLiteral("lblST9"), QString());
    f.setChecked(kF1, QStringLiteral("chk3"), stage() == 2);
    f.setChecked(kF1, QStringLiteral("chk4"), m_station.settings().padFlag == 1);
    if (m_station.settings().padFlag == 1)
        f.show(kF3);
    fillPicker();
    if (m_station.settings().plainTextFlag != 0)
        ed11_MouseUp();
}

void FmsControl::applyStartCode(const std::string& code)
{
    for (int index = 3; index <= 13; ++index)
        m_fields[static_cast<std::size_t>(index)] = Mid(code, index - 2, 1);
    showFields();
    relabelKeypad();
    refreshMirror();
}

std::string FmsControl::startCode() const
{
    std::string code;
    for (int index = 3; index <= 12; ++index)
        code += m_fields[static_cast<std::size_t>(index)];
    return code + "I";
}

void FmsControl::setField(int index, const std::string& text)
{
    m_fields[static_cast<std::size_t>(index)] = text;
    m_station.forms().setText(kF1, fieldName(index), QString::fromStdString(cp1252ToUtf8(text)));
    m_station.settings().fmsStartCode = startCode();
}

void FmsControl::showFields()
{
    for (int index = 3; index <= 13; ++index)
        m_station.forms().setText(kF1, fieldName(index),
                                  QString::fromStdString(cp1252ToUtf8(m_fields[index])));
    m_station.forms().set(kF1, QStringLiteral("cmdKT"), "enabled", !towardsVehicle());
}

bool FmsControl::fieldKeyPress(int index, const QString& key)
{
    bool take = false;
    switch (index) {
    case 3:
    case 4:
    case 8:
    case 9:
    case 10:
        take = isUpperHex(key);
        break;
    case 5:
    case 6:
    case 7:
        take = key.size() == 1;
        break;
    case 11:
        // Typed statuses are the command codes; the status list is reached
        // with the keypad, the picker and the steppers.
        take = key.size() == 1 && key[0].unicode() < 128 &&
               signal::fmsSymbolIndex(signal::FmsCodeList::Command, key[0].toLatin1()).has_value();
        break;
    default:
        break;
    }
    if (take) {
        setField(index, utf8ToCp1252(key.toStdString()));
        refreshMirror();
    }
    return take;
}

void FmsControl::stepField(int index, int delta)
{
    if (index >= 7 && index <= 10) {
        const std::string& current = m_fields[static_cast<std::size_t>(index)];
        const auto value = current.size() == 1 ? signal::fmsHexValue(current[0]) : std::nullopt;
        const int next = ((value.value_or(0) + delta) % 16 + 16) % 16;
        setField(index, std::string(1, kHexDigits[next]));
    } else if (index == 11) {
        const auto list = towardsVehicle() ? signal::FmsCodeList::Command : signal::FmsCodeList::Status;
        const std::string_view symbols = signal::fmsSymbols(list);
        const std::string& current = m_fields[11];
        const auto at = current.size() == 1 ? signal::fmsSymbolIndex(list, current[0]) : std::nullopt;
        const int next = ((at.value_or(0) + delta) % 16 + 16) % 16;
        setField(11, std::string(1, symbols[static_cast<std::size_t>(next)]));
    }
    refreshMirror();
}

void FmsControl::openPopup(int popup, const QString& sample)
{
    m_popupOpen = popup;
    m_popupCollected.clear();
    const QString name = QStringLiteral("ed%1").arg(popup);
    m_station.forms().setText(kF1, name, sample);
    m_station.forms().set(kF1, name, "visible", true);
    QMetaObject::invokeMethod(m_station.forms().control(kF1, name), "selectAll");
}

void FmsControl::ed7_MouseUp()
{
    openPopup(14, QStringLiteral("4711"));
}

void FmsControl::ed5_MouseUp()
{
    openPopup(15, QStringLiteral("66"));
}

bool FmsControl::popupKeyPress(int popup, const QString& key, bool enter)
{
    Forms& f = m_station.forms();
    const QString name = QStringLiteral("ed%1").arg(popup);
    const std::size_t wanted = popup == 14 ? 4 : 2;
    const int first = popup == 14 ? 7 : 5;
    auto close = [&] {
        f.set(kF1, name, "visible", false);
        m_popupCollected.clear();
        m_popupOpen = 0;
        refreshMirror();
    };
    if (enter) {
        if (popup != 14)
            return true;
        for (std::size_t i = 0; i < wanted; ++i)
            setField(first + static_cast<int>(i),
                     i < m_popupCollected.size() ? std::string(1, m_popupCollected[i]) : "0");
        close();
        return true;
    }
    if (key.size() != 1)
        return false;
    m_popupCollected += utf8ToCp1252(key.toStdString());
    f.setText(kF1, name, QString::fromStdString(cp1252ToUtf8(m_popupCollected)));
    if (m_popupCollected.size() >= wanted) {
        for (std::size_t i = 0; i < wanted; ++i)
            setField(first + static_cast<int>(i), std::string(1, m_popupCollected[i]));
        close();
    }
    return true;
}

void FmsControl::ed13_MouseDown()
{
    int at = 0;
    for (int i = 0; i < 4; ++i)
        if (m_fields[13] == kTki[i])
            at = i;
    setField(13, kTki[(at + 1) % 4]);
}

void FmsControl::ed13_MouseUp()
{
    refreshMirror();
}

void FmsControl::ed12_MouseDown()
{
    toggleDirection();
    m_station.forms().setText(kF3, QStringLiteral("lblST9"), QString());
}

void FmsControl::cmdRichtung_Click()
{
    toggleDirection();
}

void FmsControl::toggleDirection()
{
    if (towardsVehicle()) {
        setField(12, "L");
        setField(11, "3");
    } else {
        setField(12, "F");
        setField(11, "C");
    }
    m_station.forms().set(kF1, QStringLiteral("cmdKT"), "enabled", !towardsVehicle());
    fillPicker();
    relabelKeypad();
    refreshMirror();
    m_station.transmitter().FmsRestore();
}

void FmsControl::chk3_Click()
{
    Settings& s = m_station.settings();
    s.constructionStage = s.constructionStage == 1 ? 2 : 1;
    m_station.forms().setChecked(kF1, QStringLiteral("chk3"), s.constructionStage == 2);
}

void FmsControl::chk4_Click()
{
    const bool on = m_station.forms().isChecked(kF1, QStringLiteral("chk4"));
    m_station.settings().padFlag = on ? 1 : 0;
    if (on) {
        m_station.forms().setCaption(kF3, towardsVehicle() ? QStringLiteral(" Richtung Fahrzeug")
                                                           : QStringLiteral(" Richtung Leitstelle"));
        m_station.forms().setText(kF3, QStringLiteral("lblST9"), QString());
        m_station.forms().show(kF3);
    } else {
        m_station.forms().hide(kF3);
    }
}

void FmsControl::cmdKT_Click()
{
    m_station.forms().show(kKT);
    m_station.forms().raise(kKT);
}

void FmsControl::showSendKey(bool pressed)
{
    Forms& f = m_station.forms();
    f.set(kF1, QStringLiteral("lblFMS"), "pressed", pressed);
    f.setBackColor(kF1, QStringLiteral("lblFMS"), pressed ? Forms::kSpringGreen : Forms::kButtonFace);
}

void FmsControl::lblFMS_MouseDown()
{
    m_station.forms().set(kF1, QStringLiteral("lblFMS"), "pressed", true);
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
    SendFmsTelegram(true, Mid(receivedText, 18, 8));
}

void FmsControl::SendFmsTelegram(bool answer, const std::string& answerAddress)
{
    const TransmissionKind kind = answer ? TransmissionKind::FmsAnswer : TransmissionKind::Fms;
    m_station.transmitter().send(kind, [&]() -> Transmission {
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
        if (!answer)
            m_station.forms().setText(kF3, QStringLiteral("lblST9"),
                                      id.codeList == signal::FmsCodeList::Status
                                          ? QString::number(id.nibbles[8])
                                          : QString::fromStdString(m_fields[11]));
        std::string command = signal::fmsTxCommand(m_station.settings().ugaAddress, id);
        std::string samples = signal::renderFmsTelegram(m_station.synth(), id);
        return answer ? Transmission::fmsAnswer(std::move(command), std::move(samples))
                      : Transmission::fms(std::move(command), std::move(samples));
    });
}

void FmsControl::relabelKeypad()
{
    const auto list = towardsVehicle() ? signal::FmsCodeList::Command : signal::FmsCodeList::Status;
    const std::string_view symbols = signal::fmsSymbols(list);
    for (int n = 0; n < 16; ++n)
        m_station.forms().setText(kF3, keyName(n), QString(QLatin1Char(symbols[n])));
}

void FmsControl::refreshMirror()
{
    Forms& f = m_station.forms();
    auto q = [](const std::string& s) { return QString::fromStdString(cp1252ToUtf8(s)); };
    f.setText(kF3, QStringLiteral("lblSt1"), q(m_fields[3]));
    f.setText(kF3, QStringLiteral("lblSt2"), q(m_fields[4]));
    f.setText(kF3, QStringLiteral("lblSt34"), q(m_fields[5] + m_fields[6]));
    f.setText(kF3, QStringLiteral("lblSt5678"), q(m_fields[7] + m_fields[8] + "-" + m_fields[9] + m_fields[10]));
    f.setText(kF3, QStringLiteral("lblST10"), q(m_fields[12]));
    f.setText(kF3, QStringLiteral("lblSt11"), q(m_fields[13]));
}

void FmsControl::lblZ_MouseDown(int n)
{
    lblFMS_MouseDown();
    const auto list = towardsVehicle() ? signal::FmsCodeList::Command : signal::FmsCodeList::Status;
    setField(11, std::string(1, signal::fmsSymbols(list)[static_cast<std::size_t>(n)]));
    refreshMirror();
    Forms& f = m_station.forms();
    f.set(kF3, keyName(n), "pressed", true);
    f.setText(kF3, QStringLiteral("lblST9"), f.text(kF3, keyName(n)));
}

void FmsControl::lblZ_MouseUp(int n)
{
    Forms& f = m_station.forms();
    f.set(kF3, keyName(n), "pressed", false);
    lblFMS_MouseUp();
    m_station.transmitter().FmsRestore();
    f.setText(kF3, QStringLiteral("lblST9"), f.text(kF3, keyName(n)));
}

void FmsControl::fillPicker()
{
    const DataFiles& data = m_station.dataFiles();
    const StatusList& texts = towardsVehicle() ? data.fmsInstructionTexts : data.fmsStatusTexts;
    QStringList rows;
    // Index 0 of the file is its first (empty) line; status n stands at n + 1.
    for (std::size_t n = 0; n < 16; ++n)
        rows.append(QString::fromStdString(cp1252ToUtf8(texts.text(n + 1))));
    m_station.fmsPicker()->setStringList(rows);
    const QString caption = towardsVehicle() ? QStringLiteral(" Richtung Fahrzeug")
                                             : QStringLiteral(" Richtung Leitstelle");
    Forms& f = m_station.forms();
    f.setText(kF4, QStringLiteral("lblRichtung"), caption);
    f.setCaption(kF4, caption);
    if (++m_pickerFillings > 1)
        f.setCaption(kF3, caption);
}

void FmsControl::ed11_MouseUp()
{
    Forms& f = m_station.forms();
    f.moveTwips(kF4, f.leftTwips(kF1) + 2910, f.topTwips(kF1) + 5395);
    fillPicker();
    f.show(kF4);
    f.raise(kF4);
}

void FmsControl::lb1_MouseUp(int row)
{
    if (row < 0 || row > 15)
        return;
    const auto list = towardsVehicle() ? signal::FmsCodeList::Command : signal::FmsCodeList::Status;
    setField(11, std::string(1, signal::fmsSymbols(list)[static_cast<std::size_t>(row)]));
    refreshMirror();
    pressAndRelease();
}

int FmsControl::shortTextCount() const
{
    const QString text = m_station.forms().get(kKT, QStringLiteral("edKText"), "plainText").toString();
    int count = 0;
    for (QChar c : text)
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            ++count;
    return std::clamp(count, 0, 99);
}

void FmsControl::edKText_KeyUp()
{
    const int count = shortTextCount();
    Forms& f = m_station.forms();
    f.setText(kKT, QStringLiteral("lblZeichen"), QString::number(99 - count));
    f.set(kKT, QStringLiteral("cmdKTsenden"), "enabled", count >= 4);
}

void FmsControl::cmdloeschen_Click()
{
    m_station.forms().set(kKT, QStringLiteral("edKText"), "plainText", QString());
    edKText_KeyUp();
}

void FmsControl::cmdKTsenden_MouseDown()
{
    showSendKey(true);
}

void FmsControl::cmdKTsenden_MouseUp()
{
    Forms& f = m_station.forms();
    Transmitter& tx = m_station.transmitter();
    // The text box ends lines with LF; the short text carries carriage
    // returns, which the 7-bit set sends as 0x0C.
    QString typed = f.get(kKT, QStringLiteral("edKText"), "plainText").toString();
    typed.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    const std::string text1252 = utf8ToCp1252(typed.toStdString());
    const std::string address = keypadFields().address;

    if (tx.TxPort != QLatin1String("COM0") && tx.TxMode() == 3) {
        const auto converted = signal::toFms7Bit(text1252);
        if (!converted.text) {
            showSendKey(false);
            m_station.prompter().ask(QString::fromStdString(converted.error),
                                     QStringLiteral("Rufana Hinweis"), Prompter::Buttons::Ok);
        } else {
            const std::string line = Mid(m_station.settings().ugaAddress, 1, 3) + "K" + address +
                                     trim(*converted.text) + "\r";
            if (tx.writeToBox(line))
                m_station.clock().wait(1099);
            showSendKey(false);
        }
    } else {
        SendShortText(text1252, address);
    }
    for (const char* w : {"frm2", "frm3", "frm4"})
        f.setFormProperty(QLatin1String(w), "enabled", true);
}

void FmsControl::SendShortText(const std::string& text1252, const std::string& address)
{
    m_station.transmitter().send(TransmissionKind::ShortText, [&]() -> Transmission {
        const auto coded = signal::codeShortText(address, text1252);
        signal::FmsFields fields = keypadFields();
        fields.address = address;
        const auto made = signal::makeFmsIdentifier(fields);
        if (!coded.coding || !made.identifier)
            return Transmission::refused(TransmissionKind::ShortText,
                                         !coded.coding ? coded.error : made.error);
        return Transmission::shortText(
            signal::fmsTxCommand(m_station.settings().ugaAddress, *made.identifier),
            signal::renderShortText(m_station.synth(), *coded.coding));
    });
}

void FmsControl::remoteRequest(const signal::RemoteRequest& request)
{
    for (int index = 3; index <= 11; ++index)
        setField(index, Mid(request.fmsFields, index - 2, 1));
    setField(12, request.direction);
    setField(13, request.tki);
    m_station.forms().set(kF1, QStringLiteral("cmdKT"), "enabled", !towardsVehicle());
    relabelKeypad();
    refreshMirror();
    pressAndRelease();
}

} // namespace rufana
