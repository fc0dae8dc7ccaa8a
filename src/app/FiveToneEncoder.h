#pragma once

#include "signal/FiveTone.h"
#include "signal/ToneTable.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>

namespace rufana {

class Station;

// The encoder panel of the main window: five-tone code fields, call types,
// the send key lblTXEIN, repetition, the tone-parameter window frm2, the
// tone-call keys cmd1/cmd2 and the siren recomputation key lbl9. It turns
// the operator's entries into the transmit command and hands it to the
// Transmitter; its windows are reached through Forms by objectName.
class FiveToneEncoder : public QObject
{
    Q_OBJECT
public:
    explicit FiveToneEncoder(Station& station);

    // After the settings were read: tone table with "Eigen", set of line 07,
    // code of line 02, call types offered (24-28) and preselected (29),
    // repetition offered (30).
    void initialise();
    const signal::ToneParameters& parameters() const { return m_parameters; }
    const signal::ToneTable& toneTable() const { return m_table; }
    int RepeatIntervalS() const { return m_repeatIntervalS; }
    char CallType() const { return m_callType; }
    const std::string& FiveToneCode() const { return m_code; }
    // Sets the code and shows it in ed5Lk, ed53, ed54, ed55.
    void setFiveToneCode(const std::string& code);
    // The five-tone start code as the fields hold it (settings writer).
    std::string codeFromFields() const;

    // The repeated FMS send (chk2) arrives with the FMS keypad.
    std::function<void()> fmsPressAndRelease;

public slots:
    void ed5Lk_Changed(const QString& text);
    // A key typed into ed53 (position 3), ed54 or ed55; returns whether the
    // field takes it (digits; Enter restores the field).
    bool edDigit_KeyPress(int position, const QString& key, bool enter);
    // cmd53u/cmd53d ... : step position 3..5 up (+1) or down (-1).
    void stepDigit(int position, int delta);
    void opt_Click(int option);
    void chk1_Click();
    void chk2_Click();
    void lblTXEIN_MouseDown();
    void lblTXEIN_MouseUp();
    void cmd5ton_Click();
    void udnS(int delta);
    void udnF(int delta);
    void udnT(int delta);
    void udnW(int delta);
    void tmrRep_Timer();
    // Tone calls: n = 1 (cmd1) or 2 (cmd2).
    void cmdToneCall_MouseDown(int n);
    void cmdToneCall_MouseUp(int n);
    void cmdToneCall_MouseMove(int n);
    void lbl9_MouseDown();
    void lbl9_MouseUp();
    // lbl9 while the sirens are computed.
    void showSirenBusy(bool busy);

public:
    QTimer& tmrRep() { return m_tmrRep; }

private:
    void showCode();
    void showToneParameters();
    void refreshFr1();
    void resetRepeatBoxes();
    void startRepetition();
    bool optionSelected(int option) const;
    QString lblF3Text() const;

    Station& m_station;
    signal::ToneTable m_table;
    signal::ToneParameters m_parameters;
    int m_repeatIntervalS = 2;
    int m_repeatTicks = 0;
    char m_callType = '0';
    std::string m_code = "60000";
    QTimer m_tmrRep;
};

} // namespace rufana
