#include "decoder/HumFilter.h"

#include <cmath>
#include <numeric>

namespace rufana::decoder {

namespace {

// The average's zeros fall on the multiples of this frequency: both FSK
// tones (1200 and 1800 Hz) are among them.
constexpr double kZeroSpacingHz = 600;
// The running sums are rebuilt now and then, so rounding cannot pile up
// over days of input.
constexpr std::size_t kRefreshSamples = 1 << 16;

} // namespace

HumFilter::HumFilter(int sampleRate)
{
    // Odd, so the middle of the average is a whole sample.
    m_half = static_cast<std::size_t>(std::lround(sampleRate / kZeroSpacingHz / 2));
    m_length = 2 * m_half + 1;
    for (Stage& stage : m_stages)
        stage.ring.assign(m_length, 0.0F);
}

void HumFilter::process(float* samples, std::size_t count)
{
    const double scale = 1.0 / static_cast<double>(m_length);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t middle = (m_at + m_half + 1) % m_length;
        float x = samples[i];
        for (Stage& stage : m_stages) {
            stage.sum += static_cast<double>(x) - stage.ring[m_at];
            stage.ring[m_at] = x;
            x = static_cast<float>(stage.ring[middle] - stage.sum * scale);
        }
        samples[i] = x;
        m_at = (m_at + 1) % m_length;
        if (++m_sinceRefresh == kRefreshSamples) {
            m_sinceRefresh = 0;
            for (Stage& stage : m_stages)
                stage.sum = std::accumulate(stage.ring.begin(), stage.ring.end(), 0.0);
        }
    }
}

} // namespace rufana::decoder
