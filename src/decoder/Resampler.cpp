#include "decoder/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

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

    // Between the rates of sound cards and decoders the output samples fall
    // on only a few distinct fractions of an input sample (147 from 48000 to
    // 22050 Hz, one from 44100): their kernels are worked out once, and each
    // output sample is then a plain dot product, several times cheaper than
    // interpolating the table at every tap.
    const int divisor = std::gcd(inputRate, outputRate);
    const int phases = outputRate / divisor;
    if (phases <= kMaxPolyphases) {
        m_phases = phases;
        const auto taps = static_cast<std::size_t>(2 * m_halfWidth);
        m_polyphase.resize(static_cast<std::size_t>(phases) * taps);
        for (int p = 0; p < phases; ++p) {
            const double frac = static_cast<double>(p) / phases;
            for (int k = -m_halfWidth + 1; k <= m_halfWidth; ++k)
                m_polyphase[static_cast<std::size_t>(p) * taps +
                            static_cast<std::size_t>(k + m_halfWidth - 1)] =
                    static_cast<float>(kernel(k - frac));
        }
    }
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
        auto centre = static_cast<long>(std::floor(m_position));
        const double frac = m_position - static_cast<double>(centre);
        if (m_phases > 0) {
            auto phase = static_cast<long>(std::lround(frac * m_phases));
            if (phase == m_phases) {
                phase = 0;
                ++centre;
            }
            // Rounded up to the next input sample, the last tap may not be in yet.
            if (centre + m_halfWidth >= static_cast<long>(m_history.size()))
                break;
            const auto taps = static_cast<std::size_t>(2 * m_halfWidth);
            const float* kernelTaps = m_polyphase.data() + static_cast<std::size_t>(phase) * taps;
            const float* in = m_history.data() + (centre - m_halfWidth + 1);
            float sum = 0;
            for (std::size_t k = 0; k < taps; ++k)
                sum += in[k] * kernelTaps[k];
            output.push_back(sum);
            m_position += m_step;
            continue;
        }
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
