#pragma once

#include <QString>
#include <QStringList>

namespace rufana {

// The workshop frame fr6 of the main window: the level slider slipegel with
// its display (lblModAnz, lbldB), the three test-sound keys lblModTest1 to
// lblModTest3 and the hint list lb2. The keys cmdPegelP/cmdPegelM and the
// labels lblModulation and lblPEGEL only report to the controller.
class WorkshopView
{
public:
    virtual ~WorkshopView() = default;

    // The slider at `position` (1 loudest .. 100 softest) and the display
    // texts for it.
    virtual void showLevel(int position, const QString& deviation, const QString& level) = 0;
    // Test-sound key n (1 to 3): spring green and sunken while pressed, the
    // button face when released.
    virtual void setTestKeyPressed(int n, bool pressed) = 0;
    // lb2 cleared, light yellow, filled with the lines and shown.
    virtual void showHints(const QStringList& lines) = 0;
    virtual void hideHints() = 0;
};

} // namespace rufana
