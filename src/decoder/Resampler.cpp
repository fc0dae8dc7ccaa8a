#include "decoder/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rufana::decoder {

Resampler::Resampler(int inputRate, int outputRate)
    : m_inputRate(inputRate), m_outputRate(outputRate),
      m_step(static_cast<double>(inputRate) / outputRate),
      m_cutoff(std::min(1.0, static_cast<double>(outputRate) / inputRate) * 0.95)
{
    m_halfWidth = static_cast<int>(std::ceil(kZeroCrossings / m_cutoff));
    // The kernel tabulated at kPhases points per input sample, interpolated
    // linearly between them.
    const int points = m_halfWidth * kPhases + 2;
    m_table.resize(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double x = static_cast<double>(i) / kPhases;
        double value = 0;
        if (x < m_halfWidth) {
            const double arg = std::numbers::pi * x * m_cutoff;
            const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
            const double w = 0.5 + 0.5 * x / m_halfWidth; // 0.5 .. 1 across the half
            const double blackman = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) +
                                    0.08 * std::cos(4 * std::numbers::pi * w);
            value = m_cutoff * sinc * blackman;
        }
        m_table[static_cast<std::size_t>(i)] = static_cast<float>(value);
    }
    // The first output sample is centred on the first input sample; the
    // history starts with silence for the filter's left half.
    m_history.assign(static_cast<std::size_t>(m_halfWidth), 0.0F);
    m_position = m_halfWidth;
}

double Resampler::kernel(double offset) const
{
    const double x = std::abs(offset) * kPhases;
    const auto i = static_cast<std::size_t>(x);
    if (i + 1 >= m_table.size())
        return 0;
    const double frac = x - static_cast<double>(i);
    return m_table[i] + (m_table[i + 1] - m_table[i]) * frac;
}

void Resampler::process(const float* input, std::size_t count, std::vector<float>& output)
{
    if (passthrough()) {
        output.insert(output.end(), input, input + count);
        return;
    }
    m_history.insert(m_history.end(), input, input + count);
    const auto available = static_cast<double>(m_history.size());
    while (m_position + m_halfWidth < available) {
        const auto centre = static_cast<long>(std::floor(m_position));
        const double frac = m_position - static_cast<double>(centre);
        double sum = 0;
        for (int k = -m_halfWidth + 1; k <= m_halfWidth; ++k) {
            const long index = centre + k;
            if (index < 0 || index >= static_cast<long>(m_history.size()))
                continue;
            sum += m_history[static_cast<std::size_t>(index)] * kernel(k - frac);
        }
        output.push_back(static_cast<float>(sum));
        m_position += m_step;
    }
    // Drop what no later output sample reaches.
    const long keepFrom = static_cast<long>(std::floor(m_position)) - m_halfWidth;
    if (keepFrom > 0) {
        m_history.erase(m_history.begin(), m_history.begin() + keepFrom);
        m_position -= static_cast<double>(keepFrom);
    }
}

void Resampler::finish(std::vector<float>& output)
{
    if (passthrough())
        return;
    const std::vector<float> silence(static_cast<std::size_t>(m_halfWidth) + 1, 0.0F);
    process(silence.data(), silence.size(), output);
}

} // namespace rufana::decoder
