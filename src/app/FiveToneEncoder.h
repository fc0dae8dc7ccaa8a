#pragma once

#include "app/RunTimeSettings.h"
#include "app/Transmission.h"
#include "app/ViewRef.h"
#include "app/views/FiveToneView.h"
#include "app/views/ToneParameterView.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/WindowFrame.h"
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <string>

namespace rufana {

struct Settings;
class StationPaths;
class Poller;
class SirenStore;
class Transmitter;

// The encoder panel of the main window: five-tone code fields, call types,
// the send key lblTXEIN, repetition, the tone-parameter window frm2, the
// tone-call keys cmd1/cmd2, the siren recomputation key lbl9 and the name
// field edtext. It turns the operator's entries into the transmit command
// and hands it to the transmitter. It reads and writes the settings it
// shows; it reaches its windows only through its views, and the transmitter
// only through Transmit.
class FiveToneEncoder : public QObject, public RunTimeSettings
{
    Q_OBJECT
public:
    // What the encoder asks of the transmitter. transmitVia() links the
    // station's Transmitter; tests record the calls.
    class Transmit
    {
    public:
        virtual ~Transmit() = default;
        // The transmit path: keys, makes the call with `prepare`, sends it
        // and releases the transmitter on every path.
        virtual void send(TransmissionKind kind, const std::function<Transmission()>& prepare) = 0;
        // The box poll (tmr4) must not interleave with a call being prepared.
        virtual void pauseBoxPolling() = 0;
        // Computes every siren file that is missing (tmrBerechne).
        virtual void computeMissingSirens() = 0;
        // Deletes the siren's file and image, so that it is computed afresh.
        virtual void discardSiren(signal::Siren siren) = 0;
        // Deletes the siren's file at program end.
        virtual void discardSirenAtExit(signal::Siren siren) = 0;
    };
    static std::unique_ptr<Transmit> transmitVia(Transmitter& transmitter, SirenStore& sirens,
                                                 Poller& boxPoll);

    struct Deps
    {
        Settings& settings;
        const StationPaths& paths;
        std::unique_ptr<Transmit> transmit;
        // The repeated FMS send (chk2): one press and release of lblFMS.
        std::function<void()> fmsPressAndRelease;
    };

    struct Views
    {
        ViewRef<FiveToneView> view;
        // lblTXEIN and the tone-call keys, shared with the transmitter.
        ViewRef<TransmitKeysView> keys;
        ViewRef<ToneParameterView> toneParameters;
        ViewRef<WindowFrame> mainWindow;          // frm1
        ViewRef<WindowFrame> toneParameterWindow; // frm2
    };
    FiveToneEncoder(Deps deps, Views views);

    // The five-tone code of the fields (line 02) and the tone set chosen in
    // frm2.
    void contribute(Settings& settings) const override;
    ~FiveToneEncoder() override;

    // After the settings were read: tone table with "Eigen", set of line 07,
    // code and name of line 02, call types offered (24-28) and preselected
    // (29), repetition offered (30), tone-call captions (20, 22).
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
    // A name-list entry chosen: its name (edtext) and five-tone code.
    void applyNameSelection(const std::string& edtext1252, const std::string& code);
    // The tone-parameter display (frm2 and the caption of fr1) shown anew.
    void refreshToneDisplay();
    // A siren call type (opt3..opt5) is selected.
    bool sirenCallSelected() const { return m_option >= 3; }

public slots:
    void ed5Lk_Changed(const QString& text);
    void edtext_Changed(const QString& text);
    // A key typed into ed53 (position 3), ed54 or ed55; returns whether the
    // field takes it (digits; Enter restores the field).
    bool edDigit_KeyPress(int position, const QString& key, bool enter);
    // cmd53u/cmd53d ... : step position 3..5 up (+1) or down (-1).
    void stepDigit(int position, int delta);
    void opt_Click(int option);
    void chk1_Click(bool checked);
    void chk2_Click(bool checked);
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
    // chk1 and chk2 cleared, with their captions: no call repeats.
    void resetRepeatBoxes();

private:
    using RepeatBox = FiveToneView::RepeatBox;

    void showCode();
    void showToneParameters();
    void refreshFr1();
    void startRepetition();
    void showRepeatInterval(int seconds);
    QString toneCallCaption(int n) const;
    QString lblF3Text() const;
    bool repeatOn(RepeatBox box) const { return m_repeatOn[static_cast<std::size_t>(box)]; }
    void setRepeatBox(RepeatBox box, bool checked, const QString& caption);

    Settings& m_settings;
    const StationPaths& m_paths;
    std::unique_ptr<Transmit> m_transmit;
    ViewRef<FiveToneView> m_view;
    ViewRef<TransmitKeysView> m_keys;
    ViewRef<ToneParameterView> m_toneParameters;
    ViewRef<WindowFrame> m_mainWindow;
    ViewRef<WindowFrame> m_toneParameterWindow;
    std::function<void()> m_fmsPressAndRelease;

    signal::ToneTable m_table;
    signal::ToneParameters m_parameters;
    int m_option = 1; // opt1..opt5
    int m_repeatIntervalS = 2;
    // What lblW3 shows: chk1 takes its interval from there.
    int m_shownRepeatIntervalS = 2;
    int m_repeatTicks = 0;
    std::array<bool, 2> m_repeatOn{};
    char m_callType = '0';
    std::string m_code = "60000";
    QTimer m_tmrRep;
};

} // namespace rufana
