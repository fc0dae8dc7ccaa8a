#pragma once

#include "app/Windows.h"

#include <QString>
#include <map>
#include <memory>

class QWidget;

namespace rufana {
class Station;
}

namespace rufana::ui {

class HelpWindow;
class TrayIcon;
class WindowFrameAdapter;

// The station's windows: each one made on first use, with the station's
// controllers to forward its events to, and handed to the controllers as the
// views it implements. Owns the windows; they go with it.
class WindowSet : public Windows
{
public:
    // twipsPerPixel: stored measures in twips to screen pixels (15 at 96 dpi).
    explicit WindowSet(Station& station, double twipsPerPixel = 15.0);
    ~WindowSet() override;
    WindowSet(const WindowSet&) = delete;
    WindowSet& operator=(const WindowSet&) = delete;

    bool isLoaded(WindowId id) const override;
    WindowFrame& frame(WindowId id) override;

    InstallView& installView() override;
    SystemChoiceView& systemChoiceView() override;
    MainView& mainView() override;
    FiveToneView& fiveToneView() override;
    FmsView& fmsView() override;
    TransmitKeysView& transmitKeysView() override;
    ToneParameterView& toneParameterView() override;
    KeypadView& keypadView() override;
    StatusPickerView& statusPickerView() override;
    EvaluatorView& evaluatorView() override;
    LogViewerView& logViewerView() override;
    ServiceWindowView& serviceWindowView() override;
    FilterView& filterView() override;
    AboutView& aboutView() override;
    ShortTextView& shortTextView() override;
    SoundSettingsView& soundSettingsView() override;
    SupervisionView& supervisionView() override;
    HelpView& helpView() override;
    TrayView& trayView() override;
    // The help window when it has been opened; nullptr otherwise.
    HelpWindow* helpWindow() const { return m_help.get(); }
    TrayIcon* trayIcon() const { return m_tray.get(); }
    EditorView& editorView() override;
    WorkshopView& workshopView() override;

    // The window itself, made when needed.
    QWidget* widget(WindowId id);
    // A window that exists, by objectName; nullptr otherwise.
    QWidget* loadedWidget(const QString& name) const;
    double twipsPerPixel() const { return m_twipsPerPixel; }

    // The window of that objectName, made when needed; nullptr for a name
    // that is no window of the station. For tools and tests that find
    // windows the way an operator's documentation names them.
    QWidget* widgetByName(const QString& name);

private:
    template <typename W> W& window(WindowId id) { return *static_cast<W*>(widget(id)); }

    struct Entry
    {
        QWidget* widget = nullptr;
        std::unique_ptr<WindowFrameAdapter> frame;
    };
    Station& m_station;
    double m_twipsPerPixel;
    std::map<WindowId, Entry> m_windows;
    std::unique_ptr<HelpWindow> m_help;
    std::unique_ptr<TrayIcon> m_tray;
};

// Gives the station its windows; returns them for the caller's lookups.
WindowSet& attachWindows(Station& station, double twipsPerPixel = 15.0);

// Twips per pixel of the primary screen (1440 twips per inch).
double screenTwipsPerPixel();

} // namespace rufana::ui
