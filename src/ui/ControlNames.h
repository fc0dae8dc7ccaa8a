#pragma once

#include <QString>

// The objectNames of the windows' controls, one window to a namespace named
// after the window. They are the names the operators' documentation, the
// screenshots and the widget-level tests know the controls by, and the names
// the station's handlers are called after (lblTXEIN_MouseDown, chk4_Click):
// a control never changes its name. The windows' own names are WindowId's
// (windowName()).
namespace rufana::ui::names {

// ---- shared by every window ----------------------------------------------

// An up-down control (UpDown: udnS, udn1 ...) names its two arrow buttons
// after itself: the up button is the control's name followed by "Up".
inline QString upButton(const QString& upDown)
{
    return upDown + QStringLiteral("Up");
}
// The down button of an up-down control: its name followed by "Down".
inline QString downButton(const QString& upDown)
{
    return upDown + QStringLiteral("Down");
}

// ---- frmInstall: the start-up's progress window --------------------------
namespace frmInstall {
// Tells the operator what the start-up is busy with (" Initialisierung, warten!").
inline const QString lblInst = QStringLiteral("lblInst");
} // namespace frmInstall

// ---- frm_sys: the window-size type, chosen on the first start ------------
namespace frm_sys {
// Asks the operator to pick the system type and confirm with OK.
inline const QString lbl_sys = QStringLiteral("lbl_sys");
// The option of system type `type`, 1 to 3 ("Typ 1 (XP)" ... "Typ 3"):
// opt_sys1 to opt_sys3; selecting one sets the window-size adaptation.
inline QString systemTypeOption(int type)
{
    return QStringLiteral("opt_sys%1").arg(type);
}
// "OK": confirms the chosen type, writes the settings and opens the station.
inline const QString cmd_sys = QStringLiteral("cmd_sys");
} // namespace frm_sys

// ---- frm1: the encoder's main window -------------------------------------
namespace frm1 {
// The five-tone encoder's frame; its caption names the tone set, in red while
// offset or tone duration differ from the set's own.
inline const QString fr1 = QStringLiteral("fr1");
// The first two characters of the five-tone code, typed freely.
inline const QString ed5Lk = QStringLiteral("ed5Lk");
// The field of code digit `position`, 3 to 5: ed53 to ed55; takes the keys
// 0 to 9 only.
inline QString fiveToneDigitEdit(int position)
{
    return QStringLiteral("ed5%1").arg(position);
}
// The arrow over code digit `position`, 3 to 5: cmd53u to cmd55u; steps the
// digit up.
inline QString fiveToneDigitUp(int position)
{
    return QStringLiteral("cmd5%1u").arg(position);
}
// The arrow under code digit `position`, 3 to 5: cmd53d to cmd55d; steps the
// digit down.
inline QString fiveToneDigitDown(int position)
{
    return QStringLiteral("cmd5%1d").arg(position);
}
// "Bezeichnung": the call's name, stored with its code.
inline const QString edtext = QStringLiteral("edtext");
// The call-type option `option`, 1 to 5: opt1 to opt5 ("o. Weckton",
// "mit Weckton", siren test, fire and disaster alarm).
inline QString callTypeOption(int option)
{
    return QStringLiteral("opt%1").arg(option);
}
// The siren key: names the chosen siren double tone; a press computes it anew
// for the current frequency offset.
inline const QString lbl9 = QStringLiteral("lbl9");
// The single-tone call key `n`, 1 or 2: cmd1, cmd2 ("Tonruf I", "Tonruf II");
// sends the tone while held.
inline QString toneCallKey(int n)
{
    return QStringLiteral("cmd%1").arg(n);
}
// "Senden": the five-tone send key; pressed it keys the transmitter, released
// it sends the call.
inline const QString lblTXEIN = QStringLiteral("lblTXEIN");
// "Rep.": repeats the five-tone call at the repetition interval.
inline const QString chk1 = QStringLiteral("chk1");
// Switches the automatic acknowledgement display on and off ("LQ ist AN").
inline const QString lblCMDLQ = QStringLiteral("lblCMDLQ");
// The FMS encoder's row, shown with the page "zus. FMS-Geber".
inline const QString frFMS = QStringLiteral("frFMS");
// The FMS identifier field `number`, 3 to 13: ed3 to ed13 (BOS, Land, Ort in
// ed5/ed6, Fahrzeug in ed7 to ed10, status in ed11, direction in ed12, TKI in
// ed13).
inline QString fmsFieldEdit(int number)
{
    return QStringLiteral("ed%1").arg(number);
}
// The arrow over the FMS field `number`, 7 (first vehicle digit) to 11
// (status): cmd15, cmd17 ... cmd23; steps the field up.
inline QString fmsFieldUp(int number)
{
    return QStringLiteral("cmd%1").arg(15 + 2 * (number - 7));
}
// The arrow under the FMS field `number`, 7 to 11: cmd16, cmd18 ... cmd24;
// steps the field down.
inline QString fmsFieldDown(int number)
{
    return QStringLiteral("cmd%1").arg(16 + 2 * (number - 7));
}
// Pop-up field for the whole vehicle number, four characters into ed7 to ed10.
inline const QString ed14 = QStringLiteral("ed14");
// Pop-up field for the place, two characters into ed5 and ed6.
inline const QString ed15 = QStringLiteral("ed15");
// "Richtung": turns the telegram towards the vehicle or the control centre.
inline const QString cmdRichtung = QStringLiteral("cmdRichtung");
// "FMS": the FMS send key; pressed it keys the transmitter, released it sends
// the telegram.
inline const QString lblFMS = QStringLiteral("lblFMS");
// "Kurztext": opens the short-text window; only towards the control centre.
inline const QString cmdKT = QStringLiteral("cmdKT");
// "Stufe 2": construction stage 2 in the telegram's control bits.
inline const QString chk3 = QStringLiteral("chk3");
// "Ziffernfeld": shows or hides the FMS keypad window frm3.
inline const QString chk4 = QStringLiteral("chk4");
// "Rep.": repeats the FMS telegram at the repetition interval.
inline const QString chk2 = QStringLiteral("chk2");
// "Werkstatt": the workshop page's frame (modulation test and output level);
// the mouse moving over it hides the hints lb2.
inline const QString fr6 = QStringLiteral("fr6");
// The output level: position 1 (top) is loudest, 100 softest.
inline const QString slipegel = QStringLiteral("slipegel");
// "+": one level step louder; held, it repeats.
inline const QString cmdPegelP = QStringLiteral("cmdPegelP");
// "-": one level step softer; held, it repeats.
inline const QString cmdPegelM = QStringLiteral("cmdPegelM");
// The deviation the level stands for ("+- 2,75 kHz").
inline const QString lblModAnz = QStringLiteral("lblModAnz");
// The level's ratio to the nominal 2.8 kHz deviation ("-0,16 dB").
inline const QString lbldB = QStringLiteral("lbldB");
// "Modulationstest": heading of the test-sound keys; hovered, shows the hints.
inline const QString lblModulation = QStringLiteral("lblModulation");
// "Pegel": heading of the level controls; hovered, shows the level hints.
inline const QString lblPEGEL = QStringLiteral("lblPEGEL");
// Test sound `n`, 1 to 3: lblModTest1 (the sweep) to lblModTest3 (the
// operator's own sounds); pressed it shows, released it sends the sound.
inline QString testSoundKey(int n)
{
    return QStringLiteral("lblModTest%1").arg(n);
}
// The hint list over the workshop frame, light yellow, shown while the mouse
// rests on a test-sound key or a level label (ini.dat line 34 column 2 "1").
inline const QString lb2 = QStringLiteral("lb2");
// Not a control the operator sees: what fills the menu bar from the menu model.
inline const QString menuBuilder = QStringLiteral("menuBuilder");
} // namespace frm1

// ---- frm2: the five-tone call's tone parameters ("Ton-Parameter") --------
namespace frm2 {
// Steps the tone set (ZVEI1 ... Eigen).
inline const QString udnS = QStringLiteral("udnS");
// Shows the tone set's name.
inline const QString lblS3 = QStringLiteral("lblS3");
// Steps the frequency offset ("Frequenzablage") in tenths of a percent.
inline const QString udnF = QStringLiteral("udnF");
// Shows the frequency offset in percent.
inline const QString lblF3 = QStringLiteral("lblF3");
// Steps the duration of each tone ("Tondauer").
inline const QString udnT = QStringLiteral("udnT");
// Shows the tone duration in milliseconds.
inline const QString lblT3 = QStringLiteral("lblT3");
// Steps the repetition interval ("Wiederholung") of a repeated call.
inline const QString udnW = QStringLiteral("udnW");
// Shows the repetition interval in seconds.
inline const QString lblW3 = QStringLiteral("lblW3");
} // namespace frm2

// ---- frm3: the FMS status keypad ------------------------------------------
namespace frm3 {
// Shows the BOS code of the identifier (ed3).
inline const QString lblSt1 = QStringLiteral("lblSt1");
// Shows the country ("Land", ed4).
inline const QString lblSt2 = QStringLiteral("lblSt2");
// Shows the place ("Ort", ed5 and ed6).
inline const QString lblSt34 = QStringLiteral("lblSt34");
// Shows the vehicle number ("Fahrzeug", ed7 to ed10, as 00-31).
inline const QString lblSt5678 = QStringLiteral("lblSt5678");
// Shows the caption of the last key pressed.
inline const QString lblST9 = QStringLiteral("lblST9");
// Shows the direction letter (ed12).
inline const QString lblST10 = QStringLiteral("lblST10");
// Shows the TKI (ed13).
inline const QString lblSt11 = QStringLiteral("lblSt11");
// The status or command key `n`, 0 to 15: lblZ0 to lblZ9, lblZA to lblZF;
// a press sends that status (towards the control centre) or command
// (towards the vehicle).
inline QString keypadKey(int n)
{
    return QStringLiteral("lblZ") + QString::number(n, 16).toUpper();
}
} // namespace frm3

// ---- frm4: the FMS status picker ------------------------------------------
namespace frm4 {
// Names the direction whose texts the list holds (" Richtung Leitstelle").
inline const QString lblRichtung = QStringLiteral("lblRichtung");
// The sixteen status or command texts; a pick sends it at once.
inline const QString lb1 = QStringLiteral("lb1");
} // namespace frm4

// ---- frm5: the keying wiring ("Schaltbild") -------------------------------
namespace frm5 {
// The circuit diagram of the sound-card and transmitter-keying connection.
inline const QString lblSchaltbild = QStringLiteral("lblSchaltbild");
} // namespace frm5

// ---- frm6: the evaluator ---------------------------------------------------
// Its switch labels (lbl1Ton ... lblPing) are named by Evaluator::kSwitchLabels,
// with the settings positions they switch.
namespace frm6 {
// The tab of the list of all received lines ("Gesamt").
inline const QString lblAnzAlle = QStringLiteral("lblAnzAlle");
// The tab of radio channel `n`'s list, 1 to 6: lblAnz1 to lblAnz6.
inline QString channelTab(int n)
{
    return QStringLiteral("lblAnz%1").arg(n);
}
// "Ansehen / Drucken": opens the alarm-log viewer FRM7.
inline const QString cmdAnsehenDrucken = QStringLiteral("cmdAnsehenDrucken");
// Every received and formatted line of the day, the newest selected.
inline const QString lbRX = QStringLiteral("lbRX");
// The received lines of radio channel `n`, 1 to 6: lbAnz1 to lbAnz6.
inline QString channelList(int n)
{
    return QStringLiteral("lbAnz%1").arg(n);
}
// Switches the filter list on and off; the right button opens its window.
inline const QString lblFilter = QStringLiteral("lblFilter");
// Lit while the sound card evaluates ("Soundkarte").
inline const QString lblsoundAW = QStringLiteral("lblsoundAW");
// The alarm network's connection ("MQTT"), its reason in the tooltip.
inline const QString lblMQTT = QStringLiteral("lblMQTT");
// Lit while the serial encoder/decoder box evaluates ("UGA").
inline const QString lblAWUGA = QStringLiteral("lblAWUGA");
// lblRSP1..lblRSP4 (n = 1..4): the RSP indicators, input lines of the box's
// port as settings lines 47 and 48 name them.
inline QString rspIndicator(int n)
{
    return QStringLiteral("lblRSP%1").arg(n);
}
// Shows the box's polling interval in milliseconds.
inline const QString lbl39 = QStringLiteral("lbl39");
} // namespace frm6

// ---- FRM7: the alarm-log viewer ("Ansehen / Ausdrucken") ------------------
namespace FRM7 {
// "Datum:", the caption of the date field.
inline const QString lblDatum = QStringLiteral("lblDatum");
// A day typed as DD.MM.YYYY; Enter opens that day's log.
inline const QString edDatum = QStringLiteral("edDatum");
// "Funkkreis:", the caption of the radio-circle choice.
inline const QString lblFunkkreis = QStringLiteral("lblFunkkreis");
// Chooses the radio circle whose log is shown.
inline const QString cbFunkkreis = QStringLiteral("cbFunkkreis");
// The calendar: a click opens that day's log.
inline const QString mv1 = QStringLiteral("mv1");
// The log as text, as it is printed.
inline const QString edAwText = QStringLiteral("edAwText");
// Counts the lines read ("Zeilen gelesen").
inline const QString lbl22 = QStringLiteral("lbl22");
// "Heute": opens today's log.
inline const QString cmdDatumNeu = QStringLiteral("cmdDatumNeu");
// "Drucken": prints the log shown.
inline const QString cmdAUDrucken = QStringLiteral("cmdAUDrucken");
// "Zurück": closes the viewer.
inline const QString cmdDrZurueck = QStringLiteral("cmdDrZurück");
} // namespace FRM7

// ---- frm400: the siren-trigger supervision -------------------------------
namespace frm400 {
// Control arrays, one member a station row; every member carries its row
// number (from 1) in the property "index".
// "Aktiv?": the station is queried and its reports count.
inline const QString chk_Aktiv = QStringLiteral("chk_Aktiv");
// "FK " + the receiver the station is heard on.
inline const QString lbl_FK = QStringLiteral("lbl_FK");
// The station's name ("Auslösung"); a click queries the station.
inline const QString cmd_Name = QStringLiteral("cmd_Name");
// The FMS identifier the station is queried at ("Kodierung").
inline const QString lbl_Code = QStringLiteral("lbl_Code");
// The minimum voltage ("Mindestwert (V)").
inline const QString lbl_soll = QStringLiteral("lbl_soll");
// The voltage last reported ("Istwert (V)").
inline const QString lbl_RX = QStringLiteral("lbl_RX");
// The state: "OK", or "???" while a query is out or below the minimum.
inline const QString lbl_AN = QStringLiteral("lbl_AN");
// Heading `column` (1 to 6) over the row arrays: lbl_Kopf1 ... lbl_Kopf6.
inline QString heading(int column)
{
    return QStringLiteral("lbl_Kopf%1").arg(column);
}
// "Testzeit: tgl. " + the daily test time.
inline const QString lblAlarmzeit = QStringLiteral("lblAlarmzeit");
// "Anzeige löschen": tells the box on the press, resets the rows on release.
inline const QString lbl_ANZ_loeschen = QStringLiteral("lbl_ANZ_löschen");
// The information area: why the heartbeat file could not be written.
inline const QString lblInfo = QStringLiteral("lblInfo");
// Receiver fk (1 or 2): lblRX_1/lblRX_2 show its last line and squelch.
inline QString receiverLine(int fk)
{
    return QStringLiteral("lblRX_%1").arg(fk);
}
// lblAW_1/lblAW_2: open the alarm log of receiver fk.
inline QString receiverLog(int fk)
{
    return QStringLiteral("lblAW_%1").arg(fk);
}
} // namespace frm400

// ---- frmaw: the decoder-service client ("Telnet-Client") ------------------
namespace frmaw {
// "Verbindung zu MONITORD": the connection settings' frame.
inline const QString frVerbindung = QStringLiteral("frVerbindung");
// The service's address ("Server (IP)").
inline const QString edIP = QStringLiteral("edIP");
// The service's port.
inline const QString edPort = QStringLiteral("edPort");
// The user name of the login ("Benutzer").
inline const QString edUser = QStringLiteral("edUser");
// The password of the login, shown as dots.
inline const QString edPasswort = QStringLiteral("edPasswort");
// "autom. Start": connects as soon as the station starts.
inline const QString chkStart = QStringLiteral("chkStart");
// "minimiert": minimises the window after the login.
inline const QString chkMinmiert = QStringLiteral("chkMinmiert");
// "speichern": kept with the connection settings.
inline const QString chkSave = QStringLiteral("chkSave");
// Evaluates the service's five-tone (ZVEI) lines.
inline const QString chkZVEI = QStringLiteral("chkZVEI");
// Evaluates the service's FMS lines.
inline const QString chkFMS = QStringLiteral("chkFMS");
// Evaluates the service's POCSAG lines.
inline const QString chkPocsag = QStringLiteral("chkPocsag");
// "Verbinden": connects to the service.
inline const QString cmdConnect = QStringLiteral("cmdConnect");
// "Trennen": ends the session.
inline const QString cmddisconnect = QStringLiteral("cmddisconnect");
// "Speichern": writes the connection settings.
inline const QString cmdTelnetSpeichern = QStringLiteral("cmdTelnetSpeichern");
// The session's state; its tooltip carries the hint.
inline const QString lblInfo = QStringLiteral("lblInfo");
// What the operator can do about the session's state.
inline const QString lblHinweis = QStringLiteral("lblHinweis");
// The last raw line from the service.
inline const QString edRX = QStringLiteral("edRX");
// The session's lines, the newest selected.
inline const QString lbA1 = QStringLiteral("lbA1");
// A command typed to the service; Enter sends it.
inline const QString edEingabe = QStringLiteral("edEingabe");
// Shows the receive interval in milliseconds ("Abfrage (ms)").
inline const QString lblSK = QStringLiteral("lblSK");
// Steps the receive interval by a millisecond.
inline const QString udn1 = QStringLiteral("udn1");
} // namespace frmaw

// ---- frmBer: shown while the siren double tones are computed --------------
namespace frmBer {
// "Sirenen-Doppeltöne werden berechnet ...".
inline const QString lblBer = QStringLiteral("lblBer");
} // namespace frmBer

// ---- frmeditor: the editor of the name lists and of ini.dat ---------------
namespace frmeditor {
// The frame around the text box and its headings.
inline const QString lbleditor = QStringLiteral("lbleditor");
// Heading over the name column of a name list ("Bezeichner").
inline const QString lbl5 = QStringLiteral("lbl5");
// Heading over the FMS column ("FMS").
inline const QString lbl12 = QStringLiteral("lbl12");
// Heading over the five-tone column ("5-Ton").
inline const QString lbl13 = QStringLiteral("lbl13");
// A name list as text, one record a line; each key released tries the
// record under the cursor as the encoder's codes.
inline const QString edBez1 = QStringLiteral("edBez1");
// ini.dat as text; nothing is tried from it.
inline const QString edBez = QStringLiteral("edBez");
// "Schließen": the codes as they were, the lists and settings read again,
// the main window back.
inline const QString cmdEditor2 = QStringLiteral("cmdEditor2");
// "Speichern": writes the text when the station can read all of it back.
inline const QString cmdeditor3 = QStringLiteral("cmdeditor3");
} // namespace frmeditor

// ---- frmFilter: the evaluator's filter list -------------------------------
namespace frmFilter {
// The patterns of the filter list, one line each.
inline const QString edFilter = QStringLiteral("edFilter");
// Shows whether the filter is on ("Filter AUS", "Filter EIN", "Filter inv.").
inline const QString lblFilter = QStringLiteral("lblFilter");
// "invertiert": shows what the patterns do not match instead.
inline const QString chkFilter = QStringLiteral("chkFilter");
// "Speichern": writes the filter list and reads it back.
inline const QString cmd5 = QStringLiteral("cmd5");
} // namespace frmFilter

// ---- frminfo: the about window ---------------------------------------------
namespace frminfo {
// The program's name.
inline const QString lblTitel = QStringLiteral("lblTitel");
// Version and system of the station.
inline const QString lblinfo = QStringLiteral("lblinfo");
// "OK": closes the window.
inline const QString cmdinfoOK = QStringLiteral("cmdinfoOK");
} // namespace frminfo

// ---- frmKT: the FMS short text ---------------------------------------------
namespace frmKT {
// The short text to send.
inline const QString edKText = QStringLiteral("edKText");
// Counts the characters still free ("Zeichen frei").
inline const QString lblZeichen = QStringLiteral("lblZeichen");
// "Löschen": empties the text.
inline const QString cmdloeschen = QStringLiteral("cmdloeschen");
// "Senden": sends the text; enabled from four characters on.
inline const QString cmdKTsenden = QStringLiteral("cmdKTsenden");
} // namespace frmKT

// ---- frmsound: sound output, serial port and operating mode ---------------
namespace frmsound {
// "Betriebsart": the operating mode's frame.
inline const QString frMode = QStringLiteral("frMode");
// Mode 0: the sound card only, no transmitter keying.
inline const QString optsound0 = QStringLiteral("optsound0");
// Mode 1: the sound card, the transmitter keyed over the serial port.
inline const QString optSound = QStringLiteral("optSound");
// Mode 2: the sound card sends and keys; the box receives.
inline const QString optTXSound = QStringLiteral("optTXSound");
// Mode 3: the box sends and receives.
inline const QString optTXUGA = QStringLiteral("optTXUGA");
// The serial port's frame ("Anschluss").
inline const QString frxCOM = QStringLiteral("frxCOM");
// Chooses the serial port (COM0: none) or takes a typed device path.
inline const QString cb_COM = QStringLiteral("cb_COM");
// Names the device behind the chosen port.
inline const QString lblCOMDevice = QStringLiteral("lblCOMDevice");
// The box's line rate's frame ("Baudrate").
inline const QString frxBAUD = QStringLiteral("frxBAUD");
// 4800 baud (UGA).
inline const QString opt4800 = QStringLiteral("opt4800");
// 19200 baud (MI-2000).
inline const QString opt19200 = QStringLiteral("opt19200");
// The sound output's frame ("Soundausgabe").
inline const QString frxSound = QStringLiteral("frxSound");
// Chooses the sound output device.
inline const QString cbSound = QStringLiteral("cbSound");
// "Bildschirm EIN": the screen switch kept in the settings; a click also
// opens the serial port anew.
inline const QString chkMonitor = QStringLiteral("chkMonitor");
// "Auswerter EIN": evaluates the sound card.
inline const QString chkAWEIN = QStringLiteral("chkAWEIN");
// Lit while the sound card evaluates, as on the evaluator window.
using frm6::lblsoundAW;
// Lit while the box evaluates, as on the evaluator window.
using frm6::lblAWUGA;
// "OK": closes the window and applies the mode.
inline const QString cmdOK = QStringLiteral("cmdOK");
} // namespace frmsound

} // namespace rufana::ui::names
