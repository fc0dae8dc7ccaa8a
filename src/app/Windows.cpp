/*
 * Converts between the station's window identifiers and their window names, in both directions.
 * The reverse lookup is built on the forward one, so a name can only be found if windowName gives
 * it for an entry of kAllWindows.
 */
#include "app/Windows.h"

namespace rufana {

QString windowName(WindowId id)
{
    switch (id) {
    case WindowId::frmInstall:
        return QStringLiteral("frmInstall");
    case WindowId::frm_sys:
        return QStringLiteral("frm_sys");
    case WindowId::frm1:
        return QStringLiteral("frm1");
    case WindowId::frm2:
        return QStringLiteral("frm2");
    case WindowId::frm3:
        return QStringLiteral("frm3");
    case WindowId::frm4:
        return QStringLiteral("frm4");
    case WindowId::frm5:
        return QStringLiteral("frm5");
    case WindowId::frm6:
        return QStringLiteral("frm6");
    case WindowId::FRM7:
        return QStringLiteral("FRM7");
    case WindowId::frm400:
        return QStringLiteral("frm400");
    case WindowId::frmaw:
        return QStringLiteral("frmaw");
    case WindowId::frmBer:
        return QStringLiteral("frmBer");
    case WindowId::frmeditor:
        return QStringLiteral("frmeditor");
    case WindowId::frmFilter:
        return QStringLiteral("frmFilter");
    case WindowId::frminfo:
        return QStringLiteral("frminfo");
    case WindowId::frmKT:
        return QStringLiteral("frmKT");
    case WindowId::frmsound:
        return QStringLiteral("frmsound");
    }
    // Reached only for a value that none of the cases above lists; such a value gets an empty
    // name.
    return {};
}

std::optional<WindowId> windowByName(const QString& name)
{
    // Linear search with a case-sensitive QString comparison: the first id whose name matches is
    // returned, and a name that matches none gives nullopt.
    for (WindowId id : kAllWindows) {
        if (windowName(id) == name)
            return id;
    }
    return std::nullopt;
}

} // namespace rufana
