/*
 * Owns the station's windows and hands them out as the view interfaces the controllers ask for. A
 * window is built the first time its id is requested, named by windowName(id) and paired with a
 * WindowFrameAdapter using the set's twips factor; later requests return the same object from the
 * map. Several views share one window: frm1 serves as main, five-tone, FMS, transmit-keys and
 * workshop view. The help window and the tray icon live outside the map and are also created on
 * first request.
 */
#include "ui/WindowSet.h"

#include "app/Shutdown.h"
#include "app/Station.h"
#include "ui/Frm1.h"
#include "ui/Frm2.h"
#include "ui/Frm3.h"
#include "ui/Frm4.h"
#include "ui/Frm400.h"
#include "ui/Frm5.h"
#include "ui/Frm6.h"
#include "ui/Frm7.h"
#include "ui/FrmBer.h"
#include "ui/FrmFilter.h"
#include "ui/FrmInstall.h"
#include "ui/FrmKT.h"
#include "ui/FrmSys.h"
#include "ui/Frmaw.h"
#include "ui/Frmeditor.h"
#include "ui/Frminfo.h"
#include "ui/Frmsound.h"
#include "ui/HelpWindow.h"
#include "ui/TrayIcon.h"
#include "ui/WindowFrameAdapter.h"

#include <QGuiApplication>
#include <QScreen>

namespace rufana::ui {

namespace {

// One case per window id; the set keeps the returned widget in its map and deletes it in its
// destructor.
QWidget* makeWindow(WindowId id, Station& s)
{
    switch (id) {
    case WindowId::frmInstall:
        return new FrmInstall(s);
    case WindowId::frm_sys:
        return new FrmSys(s);
    case WindowId::frm1:
        return new Frm1(s);
    case WindowId::frm2:
        return new Frm2(s);
    case WindowId::frm3:
        return new Frm3(s);
    case WindowId::frm4:
        return new Frm4(s);
    case WindowId::frm5:
        return new Frm5(s);
    case WindowId::frm6:
        return new Frm6(s);
    case WindowId::FRM7:
        return new Frm7(s);
    case WindowId::frm400:
        return new Frm400(s);
    case WindowId::frmaw:
        return new Frmaw(s);
    case WindowId::frmBer:
        return new FrmBer(s);
    case WindowId::frmeditor:
        return new Frmeditor(s);
    case WindowId::frmFilter:
        return new FrmFilter(s);
    case WindowId::frminfo:
        return new Frminfo(s);
    case WindowId::frmKT:
        return new FrmKT(s);
    case WindowId::frmsound:
        return new Frmsound(s);
    }
    return nullptr;
}

} // namespace

WindowSet::WindowSet(Station& station, double twipsPerPixel)
    : m_station(station), m_twipsPerPixel(twipsPerPixel)
{
}

WindowSet::~WindowSet()
{
    // Moved out first: a window's destructor may still ask for its siblings.
    auto windows = std::move(m_windows);
    // A moved-from std::map is valid but unspecified, so clearing it makes sure lookups from dying
    // windows see an empty set: isLoaded gives false and loadedWidget gives nullptr.
    m_windows.clear();
    for (auto& [id, entry] : windows) {
        // The adapter goes first, so it never outlives the window it wraps.
        entry.frame.reset();
        delete entry.widget;
    }
}

QWidget* WindowSet::widget(WindowId id)
{
    auto it = m_windows.find(id);
    if (it == m_windows.end()) {
        QWidget* w = makeWindow(id, m_station);
        // This objectName is what loadedWidget and widgetByName compare against.
        w->setObjectName(windowName(id));
        it = m_windows
                 .emplace(id, Entry{w, std::make_unique<WindowFrameAdapter>(w, m_twipsPerPixel)})
                 .first;
    }
    return it->second.widget;
}

QWidget* WindowSet::loadedWidget(const QString& name) const
{
    // Searches only windows already built and never creates one, which is why it can be const.
    for (const auto& [id, entry] : m_windows) {
        if (windowName(id) == name)
            return entry.widget;
    }
    return nullptr;
}

bool WindowSet::isLoaded(WindowId id) const
{
    return m_windows.count(id) != 0;
}

WindowFrame& WindowSet::frame(WindowId id)
{
    // Called for its side effect of building the window and its adapter if they are absent, so the
    // at() lookup below finds the entry.
    widget(id);
    return *m_windows.at(id).frame;
}

QWidget* WindowSet::widgetByName(const QString& name)
{
    // Walks kAllWindows rather than the map, so a known name builds its window on demand while an
    // unknown one returns nullptr.
    for (WindowId id : kAllWindows) {
        if (windowName(id) == name)
            return widget(id);
    }
    return nullptr;
}

InstallView& WindowSet::installView()
{
    return window<FrmInstall>(WindowId::frmInstall);
}
SystemChoiceView& WindowSet::systemChoiceView()
{
    return window<FrmSys>(WindowId::frm_sys);
}
MainView& WindowSet::mainView()
{
    return window<Frm1>(WindowId::frm1);
}
FiveToneView& WindowSet::fiveToneView()
{
    // Same widget as mainView: any frm1 view builds frm1 once, and later calls share it.
    return window<Frm1>(WindowId::frm1);
}
FmsView& WindowSet::fmsView()
{
    return window<Frm1>(WindowId::frm1);
}
TransmitKeysView& WindowSet::transmitKeysView()
{
    return window<Frm1>(WindowId::frm1);
}
ToneParameterView& WindowSet::toneParameterView()
{
    return window<Frm2>(WindowId::frm2);
}
KeypadView& WindowSet::keypadView()
{
    return window<Frm3>(WindowId::frm3);
}
StatusPickerView& WindowSet::statusPickerView()
{
    return window<Frm4>(WindowId::frm4);
}
EvaluatorView& WindowSet::evaluatorView()
{
    return window<Frm6>(WindowId::frm6);
}
LogViewerView& WindowSet::logViewerView()
{
    return window<Frm7>(WindowId::FRM7);
}
ServiceWindowView& WindowSet::serviceWindowView()
{
    return window<Frmaw>(WindowId::frmaw);
}
FilterView& WindowSet::filterView()
{
    return window<FrmFilter>(WindowId::frmFilter);
}
AboutView& WindowSet::aboutView()
{
    return window<Frminfo>(WindowId::frminfo);
}
ShortTextView& WindowSet::shortTextView()
{
    return window<FrmKT>(WindowId::frmKT);
}
SoundSettingsView& WindowSet::soundSettingsView()
{
    return window<Frmsound>(WindowId::frmsound);
}

SupervisionView& WindowSet::supervisionView()
{
    return window<Frm400>(WindowId::frm400);
}
WorkshopView& WindowSet::workshopView()
{
    return window<Frm1>(WindowId::frm1);
}

HelpView& WindowSet::helpView()
{
    // Built lazily and owned here, so helpWindow() stays nullptr until this first call.
    if (!m_help)
        m_help = std::make_unique<HelpWindow>();
    return *m_help;
}

TrayView& WindowSet::trayView()
{
    if (!m_tray) {
        // Both callbacks capture this and reach the station only when the menu fires; the icon is
        // a member, so it is destroyed with the set.
        m_tray = std::make_unique<TrayIcon>([this] { m_station.shutdown().showMainWindow(); },
                                            [this] { m_station.shutdown().endWithoutQuestion(); });
    }
    return *m_tray;
}

EditorView& WindowSet::editorView()
{
    return window<Frmeditor>(WindowId::frmeditor);
}

WindowSet& attachWindows(Station& station, double twipsPerPixel)
{
    // The station takes ownership. The reference taken before the move stays valid as long as the
    // station keeps the set.
    auto windows = std::make_unique<WindowSet>(station, twipsPerPixel);
    WindowSet& set = *windows;
    station.attachWindows(std::move(windows));
    return set;
}

double screenTwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // A missing screen or a non-positive dpi counts as 96 dpi, giving 15 twips per pixel.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

} // namespace rufana::ui
