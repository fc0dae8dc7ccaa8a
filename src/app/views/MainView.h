#pragma once

#include "app/MenuDefinition.h"

#include <QString>

namespace rufana {

// The encoder pages of the main window, as column 1 of ini.dat line 01
// keeps them ('0', '1', '2').
enum class EncoderPage
{
    FiveTone = 0, // five-tone encoder only
    Fms = 1,      // five-tone and FMS encoder, the keypad frm3 beside the window
    Workshop = 2, // FMS page plus the workshop frame fr6
};

// The main window frm1 as a whole: which page it shows, the switch of the
// automatic acknowledgement lblCMDLQ and the menu bar. The encoder panels
// themselves are driven through FiveToneView, FmsView and TransmitKeysView.
class MainView
{
public:
    virtual ~MainView() = default;

    // Shows the controls of the page: the five-tone panel always, the FMS
    // row on the FMS and workshop pages, the workshop frame fr6 only on the
    // workshop page. The window takes the width its page needs.
    virtual void showPage(EncoderPage page) = 0;
    // Clears the digit-pad switch chk4 (leaving the workshop page).
    virtual void clearDigitPadSwitch() = 0;

    // lblCMDLQ: "LQ ist AN" ... "FQ ist AUS"; colour as 0xRRGGBB.
    virtual void setAcknowledgementText(const QString& text) = 0;
    virtual void setAcknowledgementColour(int rgb) = 0;
    virtual void setAcknowledgementVisible(bool visible) = 0;

    // The menu bar shows the model; a rebuild replaces every menu.
    virtual void showMenu(const MenuModel& menu) = 0;
    virtual void setMenuItemChecked(int id, bool checked) = 0;

    // Height of the window's outer frame, title bar included, in twips:
    // frm2 is kept right under it.
    virtual int outerHeightTwips() const = 0;
};

} // namespace rufana
