#pragma once

#include <QString>

namespace rufana {

// The sound/COM window frmsound: operating mode, port, line rate, sound output.
class SoundSettingsView
{
public:
    virtual ~SoundSettingsView() = default;
};

} // namespace rufana
