#pragma once

// The windows of a station with real windows, found by name for
// widget-level tests.

#include "app/Station.h"
#include "support/Forms.h"
#include "ui/WindowSet.h"

#include <QWidget>

namespace rufana::test {

inline Forms formsOf(Station& station)
{
    auto& windows = dynamic_cast<ui::WindowSet&>(station.windows());
    return Forms(
        [&windows](const QString& name, bool make) -> QObject* {
            return make ? windows.widgetByName(name) : windows.loadedWidget(name);
        },
        windows.twipsPerPixel());
}

} // namespace rufana::test
