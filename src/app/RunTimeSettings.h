#pragma once

#include "settings/Settings.h"

namespace rufana {

// A controller's share of the settings: values it keeps in its own fields
// while the station runs (code fields, tone set, receive interval, window
// frames) and hands to the settings writer before ini.dat is rewritten.
class RunTimeSettings
{
public:
    virtual ~RunTimeSettings() = default;
    virtual void contribute(Settings& settings) const = 0;
};

} // namespace rufana
