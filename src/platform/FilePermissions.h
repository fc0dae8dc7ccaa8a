#pragma once

#include <QString>

namespace rufana {

// Files that hold a password (the decoder service's configuration, the
// station's platform.ini) should be readable by their owner only: anyone else
// on the machine who can read them has the broker login. Empty when the file
// is the owner's alone, does not exist, or the system keeps no such rights
// (Windows: its access lists are not looked at); otherwise the reason in
// German, with the path and what to do. A warning, never a refusal: a
// receiver that runs on with a loose file is better than one that stops.
QString ownerOnlyProblem(const QString& path);

} // namespace rufana
