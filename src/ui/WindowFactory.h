#pragma once

#include "app/Forms.h"

namespace rufana {
class Station;
}

namespace rufana::ui {

// Creates the station's windows by objectName for Forms::load.
Forms::Loader windowLoader(Station& station);

// Twips per pixel of the primary screen (1440 twips per inch).
double screenTwipsPerPixel();

} // namespace rufana::ui
