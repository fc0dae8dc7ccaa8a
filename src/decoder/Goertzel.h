#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>

namespace rufana::decoder {

// The Goertzel filter: the power of one frequency over a block of samples,
// at any frequency (not only the block's DFT bins). Cheaper than an FFT when
// only a few dozen frequencies matter, as with tone signalling.
class Goertzel
{
public:
    Goertzel() = default;
    Goertzel(double freqHz, int sampleRate)
        : m_coefficient(2.0 * std::cos(2.0 * std::numbers::pi * freqHz / sampleRate))
    {
    }

    // |X|^2 of the block. A sine of amplitude A that fills the block exactly
    // on this frequency gives (A N / 2)^2.
    double power(const float* samples, std::size_t count) const
    {
        double s1 = 0;
        double s2 = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const double s0 = samples[i] + m_coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - m_coefficient * s1 * s2;
    }

private:
    double m_coefficient = 0;
};

} // namespace rufana::decoder
