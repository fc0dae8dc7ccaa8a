#include "app/SoundSettings.h"

#include "app/Station.h"

namespace rufana {

SoundSettings::SoundSettings(Station& station) : m_station(station) {}

void SoundSettings::applyToWindow() {}

void SoundSettings::frmsound_Close() {}

} // namespace rufana
