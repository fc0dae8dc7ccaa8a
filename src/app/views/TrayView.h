#pragma once

namespace rufana {

// The station's icon in the desktop's notification area. A station whose
// main window is put away keeps running in the background; the icon is the
// way back to it ("Hauptfenster zeigen") and out of it ("Beenden").
class TrayView
{
public:
    virtual ~TrayView() = default;
    // Whether the desktop has a notification area at all; without one the
    // main window is minimised rather than hidden, so the running station is
    // never left without a window to find it by.
    virtual bool isAvailable() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

} // namespace rufana
