#pragma once

#include "signal/FmsIdentifier.h"
#include "signal/RemoteRequest.h"

#include <QObject>
#include <QString>
#include <array>
#include <string>

namespace rufana {

class Station;

// The operator side of the FMS encoder: the identifier fields ed3..ed13 of
// the main window with their typed-input rules and steppers, the direction
// and TKI, the send key lblFMS, the keypad window frm3, the status picker
// frm4 and the short-text window frmKT. Telegrams and short texts are built
// by the signal library and transmitted through the Transmitter.
class FmsControl : public QObject
{
    Q_OBJECT
public:
    explicit FmsControl(Station& station);

    // Fields from ini.dat line 03, keypad shown per line 32, stage per 34.
    void initialise();
    // Field text: index 3..13 for ed3..ed13.
    std::string field(int index) const { return m_fields[static_cast<std::size_t>(index)]; }
    void setField(int index, const std::string& text);
    // Line 03 as the writer stores it: ed3..ed12 joined, then "I".
    std::string startCode() const;
    // Fields from an FMS start code (name lists, line 03).
    void applyStartCode(const std::string& code);
    bool towardsVehicle() const { return m_fields[12] == "F"; }
    int stage() const;
    // The telegram fields as the keypad fields ed3..ed13 and the stage hold them.
    signal::FmsFields keypadFields() const;

public slots:
    // A key typed into ed3..ed11 (ed5/ed6/ed7 unfiltered); returns whether
    // the field takes it.
    bool fieldKeyPress(int index, const QString& key);
    // cmd15..cmd22: step ed7..ed10 through 0-F; cmd23/cmd24: ed11 through
    // the current code list.
    void stepField(int index, int delta);
    void ed7_MouseUp();
    void ed5_MouseUp();
    // Pop-up entry of the vehicle (ed14) and place (ed15); enter: Enter key.
    bool popupKeyPress(int popup, const QString& key, bool enter);
    void ed13_MouseDown();
    void ed13_MouseUp();
    void ed12_MouseDown();
    void cmdRichtung_Click();
    void chk3_Click();
    void chk4_Click();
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
    // received text (characters 18 to 25), status "x" (direction field "F")
    // or "u"; no keying of its own.
    void SendFmsAnswer(const std::string& receivedText);
    // Remote request in the "m" form: the fields, direction and TKI it
    // gives, then a press and release of lblFMS.
    void remoteRequest(const signal::RemoteRequest& request);
    // One press and release of lblFMS (repetition, keypad, picker).
    void pressAndRelease();

private:
    void SendFmsTelegram(bool answer, const std::string& answerAddress = {});
    void SendShortText(const std::string& text1252, const std::string& address);
    void toggleDirection();
    // Shows pop-up field ed14 or ed15 with its sample text selected.
    void openPopup(int popup, const QString& sample);
    void refreshMirror();
    void relabelKeypad();
    void fillPicker();
    void showFields();
    void showSendKey(bool pressed);
    int shortTextCount() const;

    Station& m_station;
    // ed3..ed13 at index 3..13; 0..2 unused.
    std::array<std::string, 14> m_fields{};
    std::string m_popupCollected;
    int m_popupOpen = 0; // 14 or 15 while a pop-up field collects
    int m_pickerFillings = 0;
};

} // namespace rufana
