#pragma once

#include <QString>
#include <array>

namespace rufana {

// The two indicators of the operating-mode line; frm6 and the sound/COM
// window frmsound both show them.
enum class ModeIndicator
{
    SoundCard, // lblsoundAW: evaluation through the decoder service
    Box,       // lblAWUGA: evaluation through the serial box
};

// The evaluator window frm6: the tabs over its lists, the switch labels of
// ini.dat line 35, the filter switch and the indicators. Tab 0 is lblAnzAlle
// over the list of all lines (lbRX); tabs 1..6 are lblAnz1..lblAnz6 over the
// per-channel lists lbAnz1..lbAnz6. The lists show the evaluator's models
// themselves; the window caption (the operating-mode line) and its place are
// the WindowFrame's.
class EvaluatorView
{
public:
    static constexpr int kTabCount = 7;

    virtual ~EvaluatorView() = default;

    virtual void setTabCaption(int tab, const QString& caption) = 0;
    // A hidden tab takes no room: the tabs after it close up.
    virtual void setTabVisible(int tab, bool visible) = 0;
    // The chosen tab green and its list in front; the other tabs on the
    // button face and their lists hidden.
    virtual void selectTab(int tab) = 0;
    // What the operator asked about a tab with the right mouse button, shown
    // beside the tab until the mouse moves on; it holds nothing up.
    virtual void showTabInfo(int tab, const QString& text) = 0;

    // Switch label of line 35, position 1..8: green while on.
    virtual void showSwitch(int position, bool on) = 0;
    // lblFilter: the filter mode's text, green while the filter is on.
    virtual void showFilterMode(const QString& text, bool on) = 0;
    // rgb: 0xRRGGBB, or -1 for the button face.
    virtual void setIndicator(ModeIndicator indicator, int rgb) = 0;
    // lblMQTT beside lblsoundAW: the alarm network's connection, its reason
    // in the tooltip; rgb as above.
    virtual void showNetworkState(int rgb, const QString& tooltip) = 0;
    // lblRSP1..lblRSP4: the RSP indicators (input lines of the box's port),
    // lit red as the box reports them.
    virtual void showRspIndicators(const std::array<bool, 4>& lit) = 0;
    // lbl39: the box polling interval in ms.
    virtual void showPollInterval(int ms) = 0;
    // cmdAnsehenDrucken, the key that opens the log viewer.
    virtual void setLogViewerKeyEnabled(bool on) = 0;
};

} // namespace rufana
