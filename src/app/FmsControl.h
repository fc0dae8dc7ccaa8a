#pragma once

#include "app/RunTimeSettings.h"
#include "app/Transmission.h"
#include "app/ViewRef.h"
#include "app/views/FmsView.h"
#include "app/views/KeypadView.h"
#include "app/views/ShortTextView.h"
#include "app/views/StatusPickerView.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/WindowFrame.h"
#include "signal/FmsIdentifier.h"
#include "signal/RemoteRequest.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rufana {

class Clock;
struct DataFiles;
class Prompter;
struct Settings;
class StationPort;
class Transmitter;

namespace signal {
struct SynthesisState;
}

// The operator side of the FMS encoder: the identifier fields of the main
// window with their typed-input rules and steppers, the direction and TKI,
// the send key lblFMS, the keypad window frm3, the status picker frm4 and the
// short-text window frmKT. Telegrams and short texts are built by the signal
// library and handed to the transmitter through Transmit; the windows are
// reached only through their views.
class FmsControl : public QObject, public RunTimeSettings
{
    Q_OBJECT
public:
    // What the FMS side asks of the transmitter. transmitVia() links the
    // station's Transmitter; tests record the calls.
    class Transmit
    {
    public:
        virtual ~Transmit() = default;
        // TxMode 0..3 (settings line 05).
        virtual int mode() const = 0;
        // A box port is chosen (not "COM0").
        virtual bool boxPortSet() const = 0;
        // The transmit path: keys (or not, by kind and mode), makes the
        // telegram with `prepare`, sends it and releases on every path.
        virtual void send(TransmissionKind kind, const std::function<Transmission()>& prepare) = 0;
        // The restore after an FMS transmission: main window enabled, lblFMS
        // released.
        virtual void restoreAfterFms() = 0;
        // One line to the encoder box outside a call; whether it left.
        virtual bool writeToBox(const std::string& line) = 0;
    };
    static std::unique_ptr<Transmit> transmitVia(Transmitter& transmitter, const StationPort& port);

    struct Deps
    {
        Settings& settings;
        const DataFiles& data;
        Prompter& prompter;
        Clock& clock;
        signal::SynthesisState& synth;
        std::unique_ptr<Transmit> transmit;
        // The box took a short text: its confirmation is awaited (tmrTX).
        std::function<void()> awaitBoxConfirmation = {};
    };

    struct Views
    {
        ViewRef<FmsView> view;
        // lblFMS, shared with the transmitter.
        ViewRef<TransmitKeysView> keys;
        ViewRef<KeypadView> keypad;
        ViewRef<StatusPickerView> picker;
        ViewRef<ShortTextView> shortText;
        ViewRef<WindowFrame> mainWindow;          // frm1
        ViewRef<WindowFrame> toneParameterWindow; // frm2
        ViewRef<WindowFrame> keypadWindow;        // frm3
        ViewRef<WindowFrame> pickerWindow;        // frm4
        ViewRef<WindowFrame> shortTextWindow;     // frmKT
    };
    FmsControl(Deps deps, Views views);

    // The identifier fields as line 03.
    void contribute(Settings& settings) const override;
    ~FmsControl() override;

    // Fields from ini.dat line 03, keypad shown per line 32, stage per 34,
    // picker opened per line 33.
    void initialise();
    // A field's text: one character, the direction letter or the TKI text.
    std::string field(FmsField field) const;
    // Sets a field and keeps line 03 up to date. Direction and TKI take only
    // their own texts ("L"/"F"; "I" to "IV"); anything else leaves them.
    void setField(FmsField field, const std::string& text1252);
    // Line 03 as the writer stores it: BOS to status, direction, then "I".
    std::string startCode() const;
    // Fields from an FMS start code (name lists, line 03).
    void applyStartCode(const std::string& code);
    signal::FmsDirection direction() const { return m_direction; }
    bool towardsVehicle() const { return m_direction == signal::FmsDirection::ToVehicle; }
    int stage() const;
    // The telegram fields as the identifier fields and the stage hold them.
    signal::FmsFields keypadFields() const;

public slots:
    // A key typed into an identifier field; returns whether the field takes it.
    bool fieldKeyPress(FmsField field, const QString& key);
    // cmd15..cmd22: step the vehicle digits through 0-F; cmd23/cmd24: the
    // status through the current code list.
    void stepField(FmsField field, int delta);
    void ed7_MouseUp();
    void ed5_MouseUp();
    // Pop-up entry of the vehicle (ed14) and place (ed15); enter: Enter key.
    bool popupKeyPress(FmsPopup popup, const QString& key, bool enter);
    void ed13_MouseDown();
    void ed13_MouseUp();
    void ed12_MouseDown();
    void cmdRichtung_Click();
    void chk3_Click();
    void chk4_Click(bool checked);
    void cmdKT_Click();
    void lblFMS_MouseDown();
    void lblFMS_MouseUp();
    // Keypad key n (0..15) of frm3.
    void lblZ_MouseDown(int n);
    void lblZ_MouseUp(int n);
    void ed11_MouseUp();
    void lb1_MouseUp(int row);
    void edKText_KeyUp();
    void cmdloeschen_Click();
    void cmdKTsenden_MouseDown();
    void cmdKTsenden_MouseUp();

public:
    // The automatic acknowledgement of the evaluator: address from the
    // received text (characters 18 to 25), status "x" (direction "F") or
    // "u"; no keying of its own.
    void SendFmsAnswer(const std::string& receivedText);
    // Remote request in the "m" form: the fields, direction and TKI it
    // gives, then a press and release of lblFMS.
    void remoteRequest(const signal::RemoteRequest& request);
    // One press and release of lblFMS (repetition, keypad, picker).
    void pressAndRelease();
    // A telegram of the siren-trigger supervision: to `address` (BOS to
    // vehicle) with the status digit given, direction, stage and TKI as the
    // encoder shows them, over the transmit path like the send key's.
    void sendQuery(const std::string& address, char status);

private:
    void SendFmsTelegram(bool answer, const std::string& answerAddress = {});
    void SendShortText(const std::string& text1252, const std::string& address);
    void setDirection(signal::FmsDirection direction);
    void setTki(signal::FmsTki tki);
    void toggleDirection();
    void storeStartCode();
    void openPopup(FmsPopup popup, const QString& sample);
    void refreshMirror();
    void relabelKeypad();
    void fillPicker();
    void showFields();
    void showSendKey(bool pressed);
    void tell(const std::string& message);
    signal::FmsCodeList codeList() const;
    QString directionCaption() const;
    int shortTextCount() const;
    std::string& character(FmsField field) { return m_characters[static_cast<std::size_t>(field)]; }
    const std::string& character(FmsField field) const
    {
        return m_characters[static_cast<std::size_t>(field)];
    }

    Settings& m_settings;
    const DataFiles& m_data;
    Prompter& m_prompter;
    Clock& m_clock;
    signal::SynthesisState& m_synth;
    std::unique_ptr<Transmit> m_transmit;
    ViewRef<FmsView> m_view;
    ViewRef<TransmitKeysView> m_keys;
    ViewRef<KeypadView> m_keypad;
    ViewRef<StatusPickerView> m_picker;
    ViewRef<ShortTextView> m_shortText;
    ViewRef<WindowFrame> m_mainWindow;
    ViewRef<WindowFrame> m_toneParameterWindow;
    ViewRef<WindowFrame> m_keypadWindow;
    ViewRef<WindowFrame> m_pickerWindow;
    ViewRef<WindowFrame> m_shortTextWindow;
    std::function<void()> m_awaitBoxConfirmation;

    // BOS to status, one character each as typed (1252), by FmsField.
    std::array<std::string, 9> m_characters{};
    signal::FmsDirection m_direction = signal::FmsDirection::ToControlCentre;
    signal::FmsTki m_tki = signal::FmsTki::I;
    std::string m_popupCollected;
    std::optional<FmsPopup> m_popupOpen;
    int m_pickerFillings = 0;
};

} // namespace rufana
