#pragma once

#include <fstream>
#include <string>

namespace rufana::bench {

// The process's resident memory in KiB (VmRSS), -1 where the system does not
// tell it.
inline long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

} // namespace rufana::bench
