/*
 * Maps a window's objectName to a constructor for that window, for the generic form loader, and
 * converts the primary screen's logical dpi into twips per pixel. The name table is a
 * function-local static, so it is built once, on the first lookup.
 */
#include "ui/WindowFactory.h"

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

#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <map>

namespace rufana::ui {

namespace {

template <typename T> QObject* make(Station& s)
{
    return new T(s);
}

// Keys are compared case-sensitively as QStrings, so "FRM7" is found but "frm7" is not.
const std::map<QString, QObject* (*)(Station&)>& registry()
{
    static const std::map<QString, QObject* (*)(Station&)> kWindows = {
        {QStringLiteral("frmInstall"), &make<FrmInstall>},
        {QStringLiteral("frm_sys"), &make<FrmSys>},
        {QStringLiteral("frm1"), &make<Frm1>},
        {QStringLiteral("frm2"), &make<Frm2>},
        {QStringLiteral("frm3"), &make<Frm3>},
        {QStringLiteral("frm4"), &make<Frm4>},
        {QStringLiteral("frm5"), &make<Frm5>},
        {QStringLiteral("frm6"), &make<Frm6>},
        {QStringLiteral("FRM7"), &make<Frm7>},
        {QStringLiteral("frm400"), &make<Frm400>},
        {QStringLiteral("frmaw"), &make<Frmaw>},
        {QStringLiteral("frmBer"), &make<FrmBer>},
        {QStringLiteral("frmeditor"), &make<Frmeditor>},
        {QStringLiteral("frmFilter"), &make<FrmFilter>},
        {QStringLiteral("frminfo"), &make<Frminfo>},
        {QStringLiteral("frmKT"), &make<FrmKT>},
        {QStringLiteral("frmsound"), &make<Frmsound>},
    };
    return kWindows;
}

} // namespace

Forms::Loader windowLoader(Station& station)
{
    // The station is captured by reference, so it must outlive the returned loader. Each found
    // name constructs a fresh window, and a name missing from the table yields nullptr without
    // building anything.
    return [&station](const QString& name) -> QObject* {
        const auto& windows = registry();
        const auto it = windows.find(name);
        return it == windows.end() ? nullptr : it->second(station);
    };
}

double screenTwipsPerPixel()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // A missing screen or a non-positive dpi falls back to 96. 1440/96 gives 15, and at 120 dpi
    // the result is 12.
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

} // namespace rufana::ui
