#pragma once

#include <QString>
#include <optional>

namespace rufana {

// The station's windows, named as the operators' documentation and the
// stored settings know them. The objectName of each window is its name here.
enum class WindowId
{
    frmInstall, // progress window of the start-up
    frm_sys,    // window-size type chosen on the first start
    frm1,       // the encoder's main window
    frm2,       // tone parameters of the five-tone call
    frm3,       // FMS keypad
    frm4,       // FMS status picker
    frm5,       // circuit diagram of the keying wiring
    frm6,       // the evaluator
    FRM7,       // alarm-log viewer
    frm400,     // siren-trigger supervision
    frmaw,      // decoder-service client
    frmBer,     // "sirens are being computed"
    frmeditor,  // name-list editor
    frmFilter,  // evaluator filter
    frminfo,    // about window
    frmKT,      // FMS short text
    frmsound,   // sound output, serial port and operating mode
};

inline constexpr WindowId kAllWindows[] = {
    WindowId::frmInstall, WindowId::frm_sys,   WindowId::frm1,    WindowId::frm2,
    WindowId::frm3,       WindowId::frm4,      WindowId::frm5,    WindowId::frm6,
    WindowId::FRM7,       WindowId::frm400,    WindowId::frmaw,   WindowId::frmBer,
    WindowId::frmeditor,  WindowId::frmFilter, WindowId::frminfo, WindowId::frmKT,
    WindowId::frmsound,
};

// The window's objectName ("frm1", "FRM7", ...).
QString windowName(WindowId id);
// The window of that objectName; none for a name of no station window.
std::optional<WindowId> windowByName(const QString& name);

// What every window offers the controllers: visibility, caption and the
// geometry in twips, the unit stored positions and heights are kept in; the
// window layer converts with the screen's logical DPI.
class WindowFrame
{
public:
    virtual ~WindowFrame() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void raise() = 0;
    // To the taskbar: out of the way, but still there to be found.
    virtual void minimise() = 0;
    virtual bool isVisible() const = 0;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString& text) = 0;
    // A disabled window takes no input while a transmission runs.
    virtual void setEnabled(bool on) = 0;
    // The wait cursor while the window's work blocks the event loop.
    virtual void setBusy(bool busy) = 0;

    virtual int leftTwips() const = 0;
    virtual int topTwips() const = 0;
    virtual int widthTwips() const = 0;
    virtual int heightTwips() const = 0;
    virtual void moveTwips(int left, int top) = 0;
    virtual void resizeTwips(int width, int height) = 0;
    void setHeightTwips(int height) { resizeTwips(widthTwips(), height); }
    void setWidthTwips(int width) { resizeTwips(width, heightTwips()); }
};

} // namespace rufana
