#include "app/SirenStore.h"

#include "settings/StationPaths.h"
#include "signal/ToneCalls.h"
#include "signal/WavFile.h"

#include <filesystem>
#include <system_error>

namespace rufana {

const std::string& SirenStore::image(signal::Siren siren)
{
    std::string& image = m_images[index(siren)];
    if (image.empty()) {
        // Made in an earlier run: its file holds header, samples and the
        // trailer; the image is header and the declared samples.
        const FileBytes file = m_paths.readFileBytes(std::string(signal::SirenOf(siren).fileName));
        if (file && file.bytes.size() > signal::kWavHeaderSize) {
            const auto b = reinterpret_cast<const unsigned char*>(file.bytes.data());
            const std::size_t declared =
                b[40] | (b[41] << 8) | (b[42] << 16) | (std::size_t(b[43]) << 24);
            image = file.bytes.substr(0, signal::kWavHeaderSize + declared);
        }
    }
    return image;
}

void SirenStore::store(signal::Siren siren, std::string image)
{
    m_images[index(siren)] = std::move(image);
}

void SirenStore::discard(signal::Siren siren)
{
    removeFile(siren);
    m_images[index(siren)].clear();
}

void SirenStore::renewAtEnd(signal::Siren siren, bool renew)
{
    m_renewAtEnd[index(siren)] = renew;
}

void SirenStore::removeFile(signal::Siren siren) const
{
    // A file that is not there is avoided, not an error.
    std::error_code ec;
    const std::filesystem::path file = m_paths.resolve(signal::SirenOf(siren).fileName);
    if (std::filesystem::is_regular_file(file, ec))
        std::filesystem::remove(file, ec);
}

void SirenStore::removeAtEnd(bool all) const
{
    for (const signal::SirenTone& siren : signal::SirenTable()) {
        if (all || m_renewAtEnd[index(siren.siren)])
            removeFile(siren.siren);
    }
}

} // namespace rufana
