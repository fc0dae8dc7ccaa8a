#pragma once

namespace rufana {

// The decoder service's scripts in "\monitord" (install, start, stop,
// uninstall) run detached and their result is not awaited. Each gets this
// long before the station goes on: after install and start, so the client's
// first login usually finds the service listening; after stop and uninstall,
// so the service is gone before the station writes its last entries.
inline constexpr int kServiceScriptWaitMs = 1648;

} // namespace rufana
