#pragma once

#include "app/views/AboutView.h"
#include "app/views/EditorView.h"
#include "app/views/EvaluatorView.h"
#include "app/views/FilterView.h"
#include "app/views/FiveToneView.h"
#include "app/views/FmsView.h"
#include "app/views/HelpView.h"
#include "app/views/InstallView.h"
#include "app/views/KeypadView.h"
#include "app/views/LogViewerView.h"
#include "app/views/MainView.h"
#include "app/views/ServiceWindowView.h"
#include "app/views/ShortTextView.h"
#include "app/views/SoundSettingsView.h"
#include "app/views/StatusPickerView.h"
#include "app/views/SupervisionView.h"
#include "app/views/SystemChoiceView.h"
#include "app/views/ToneParameterView.h"
#include "app/views/TransmitKeysView.h"
#include "app/views/TrayView.h"
#include "app/views/WindowFrame.h"
#include "app/views/WorkshopView.h"

namespace rufana {

// The station's windows as the composition root hands them out: every
// accessor makes its window on first use, so the start-up sequence decides
// when each one appears. Implemented by the window layer (ui::WindowSet);
// controllers never see this class, only the views it hands them.
class Windows
{
public:
    virtual ~Windows() = default;

    virtual bool isLoaded(WindowId id) const = 0;
    // Makes the window when it does not exist yet.
    virtual WindowFrame& frame(WindowId id) = 0;

    virtual InstallView& installView() = 0;
    virtual SystemChoiceView& systemChoiceView() = 0;
    virtual MainView& mainView() = 0;
    virtual FiveToneView& fiveToneView() = 0;
    virtual FmsView& fmsView() = 0;
    virtual TransmitKeysView& transmitKeysView() = 0;
    virtual ToneParameterView& toneParameterView() = 0;
    virtual KeypadView& keypadView() = 0;
    virtual StatusPickerView& statusPickerView() = 0;
    virtual EvaluatorView& evaluatorView() = 0;
    virtual LogViewerView& logViewerView() = 0;
    virtual ServiceWindowView& serviceWindowView() = 0;
    virtual FilterView& filterView() = 0;
    virtual AboutView& aboutView() = 0;
    virtual ShortTextView& shortTextView() = 0;
    virtual SoundSettingsView& soundSettingsView() = 0;
    virtual SupervisionView& supervisionView() = 0;
    // The manual's window and the notification-area icon: no windows of
    // the station's own set, made on first use as well.
    virtual HelpView& helpView() = 0;
    virtual TrayView& trayView() = 0;
    virtual EditorView& editorView() = 0;
    // The workshop frame fr6 of the main window.
    virtual WorkshopView& workshopView() = 0;
};

} // namespace rufana
