#pragma once

#include "signal/Synthesis.h"

#include <array>
#include <string>

namespace rufana {

class StationPaths;

// The three siren double tones (P, F, K) as the station keeps them: their
// images in memory, each read from its file when it was made in an earlier
// run, and which files go at the program's end so that they are made afresh
// at the next start with the frequency offset then current.
class SirenStore
{
public:
    explicit SirenStore(const StationPaths& paths) : m_paths(paths) {}

    // Header and declared samples; empty when the siren is not made yet.
    const std::string& image(signal::Siren siren);
    void store(signal::Siren siren, std::string image);
    // The siren is made again at the next computation: file and image go.
    void discard(signal::Siren siren);
    // Whether the siren's file goes at the program's end.
    void renewAtEnd(signal::Siren siren, bool renew);
    bool renewedAtEnd(signal::Siren siren) const { return m_renewAtEnd[index(siren)]; }
    // The program ends: the files marked for renewal go, or all three.
    void removeAtEnd(bool all) const;

private:
    static std::size_t index(signal::Siren siren) { return static_cast<std::size_t>(siren); }
    void removeFile(signal::Siren siren) const;

    const StationPaths& m_paths;
    std::array<std::string, 3> m_images;
    std::array<bool, 3> m_renewAtEnd{};
};

} // namespace rufana
