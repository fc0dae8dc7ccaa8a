#pragma once

#include "settings/Cp1252.h"

#include <QString>
#include <string>

namespace rufana {

// The one bridge between the core's code-page-1252 bytes (the station's
// files, fixed columns as byte positions) and the windows' Unicode text.
inline QString fromCp1252(const std::string& cp1252)
{
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

// Characters 1252 cannot hold become "?", as the file format has always had it.
inline std::string toCp1252(const QString& text)
{
    return utf8ToCp1252(text.toStdString());
}

} // namespace rufana
