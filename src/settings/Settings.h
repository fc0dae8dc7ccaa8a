#pragma once

#include <array>
#include <string>

namespace rufana {

// Position and height of a window in twips, as stored in ini.dat. Heights
// held here already include the system's height correction.
struct WindowPlacement
{
    int left = 0;
    int top = 0;
    int height = 0; // frm6 and FRM7 only

    bool operator==(const WindowPlacement&) const = default;
};

// The farthest a window can be placed or sized, in twips. Window systems
// place windows in 16-bit signed pixel coordinates (X11; the Windows virtual
// screen is smaller still), 32767 pixels at 15 twips per pixel (96 dpi).
// Stored positions and heights are clamped to this when they are read, so a
// huge number in ini.dat cannot overflow the arithmetic that places windows
// beside each other.
inline constexpr int kScreenLimitTwips = 32767 * 15;

// Window-size corrections by system type (ini.dat line 50). The window
// layouts were drawn on one system; title bars and borders of the others
// differ, so every stored height gets `heightCorrection` added on reading and
// subtracted on writing, and the fixed design heights of later windows get it
// added too.
struct WindowCorrections
{
    int heightCorrection = 0;
    int widthCorrection = 0;

    bool operator==(const WindowCorrections&) const = default;
};

// Type 1 (XP): -90 / 390, type 2 (Windows 7): -120 / 390, type 3 (Windows 10):
// 0 / 530; type 0 (not yet chosen) and anything else: 0 / 0.
WindowCorrections windowCorrectionsFor(int systemType);

// Every setting of ini.dat lines 01 to 50, typed. This is the station's
// program state for these settings: the app keeps one instance, updates it
// from its windows and hands it to the writer. Entries the station numbers
// from 1 (preselection list, tab-name list, evaluator switch positions) keep
// those numbers as indices; index 0 is unused there.
struct Settings
{
    // Line 01. The encoder page as read ("0" five-tone, "1" FMS, "2"
    // workshop); the menu changes it in the line table, and the writer takes
    // it from there (LineTable::setEncoderPage).
    std::string encoderPage;
    int screenFlag = 0;     // col 2, chkMonitor ("Schirm EIN/AUS")
    std::string line01Tail; // value characters after col 2, carried over

    // Line 02: start value of the five-tone code (ed5Lk, ed53, ed54, ed55) and
    // the 11-character text of edtext. The writer pads edtext to 11.
    std::string fiveToneStartCode;
    std::string edtext;

    // Line 03: FMS start code, 11 characters. Before writing, the app rebuilds
    // it from the fields ed3 to ed12 followed by "I".
    std::string fmsStartCode;

    // Line 04: main window frm1 (left, top).
    WindowPlacement frm1;

    // Line 05.
    int operatingMode = 0;            // TxMode: 0 sound only, 1 TX, 2 TX + box RX, 3 box RX/TX
    std::string acknowledgementDigit; // col 2 as read, toggled by lblCMDLQ_Click ("1" on, "0" off)
    int acknowledgementState = 3;     // 3 when col 2 is blank or "3" (label hidden), else 1
    int sampleRateHz = 22050;         // SampleRate; 0 in the file becomes 22050

    // Line 06.
    std::string comPortDigit;    // "0".."4", 0 = without COM
    std::string configuredPort;  // "COM" + digit
    std::string TxPort;          // "COM" + digit; cb_COM changes it at run time
    std::string ugaVersionDigit; // "1".."4": 1, 3, 4 at 4800 baud, 2 at 19200
    std::string ugaAddress;      // BoxAddress, cols 4-9 trimmed ("$R1A")
    std::string ugaAddressDigit; // col 6 alone

    // Line 07.
    int toneSet = 1; // ToneSet 1..6, 6 = "Eigen"
    int tmr4IntervalMs = 0;
    int tmrA1IntervalMs = 0;

    // Lines 08-19: the own tone set "Eigen". Index = tone index: digits 0-9
    // (lines 08-17) and tone 10 (line 18); line 19 is its tone duration.
    std::array<int, 11> ownToneFreqHz{};
    int ownToneDurationMs = 0;

    // Lines 20-23: Tonruf I and Tonruf II.
    int toneCall1FreqHz = 0;
    int toneCall1DurationMs = 0;
    int toneCall2FreqHz = 0;
    int toneCall2DurationMs = 0;

    // Preselection list, entries 1..8 as one-character texts: 1-5 call types
    // offered (lines 24-28), 6 preselected call type (line 29), 7 repetition
    // (line 30, "0" or "1"), 8 always "1".
    std::array<std::string, 9> preselection;

    // Line 31: col 1 "0" greys the menu item "Ton-Parameter"; OutputLevel
    // (slider step, smaller is louder).
    std::string toneParameterFlag;
    int outputLevel = 0;

    int padFlag = 0;       // line 32: FMS status digit pad preselected (chk4)
    int plainTextFlag = 0; // line 33: plain-text entry opened at start; -1 counts as 1

    // Line 34: construction stage 1 or 2 (chk3); col 2 is the modulation hint
    // flag of the level test ("1" shows the hints).
    int constructionStage = 1;
    std::string modulationHintFlag;

    // Line 35: evaluator switches at positions 1..13 (11 evaluator window,
    // 12 FilterMode, 13 evaluation active).
    std::array<int, 14> evaluatorSwitches{};

    // Lines 36-39: evaluator window and view/print window.
    WindowPlacement frm6;
    WindowPlacement FRM7;

    // Lines 40-46: captions of lblAnzAlle (index 0) and lblAnz1..lblAnz6
    // (1..6); a caption "-" hides its tab. Tab-name list entries 1..7.
    std::array<std::string, 7> tabCaptions;
    std::array<std::string, 8> tabNames;

    // Lines 47, 48: the four RSP indicators (index 0..3): COM pin order and
    // polarity (1 normal, 0 inverted), as numbers and as texts.
    std::string rspPinOrder;
    std::array<int, 4> rspPins{};
    std::array<std::string, 4> rspInversionTexts;
    std::array<int, 4> rspInversion{};

    std::string keyLine; // line 49: KeyLine, "RTS" or "DTR"
    int systemType = 0;  // line 50: 0 not chosen, 1 XP, 2 Windows 7, 3 Windows 10

    bool acknowledgementOn() const { return acknowledgementDigit == "1"; }
    // Only the channel tabs 1..6 can be hidden; the tab of all lines stays.
    bool tabVisible(int tab) const
    {
        return tab == 0 || (tab > 0 && tab < 7 && tabCaptions[tab] != "-");
    }

    bool operator==(const Settings&) const = default;
};

} // namespace rufana
