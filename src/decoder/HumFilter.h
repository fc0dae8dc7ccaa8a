#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rufana::decoder {

// Takes mains hum out in front of the FSK demodulators. A ground loop between
// a PC and its radio puts 50 Hz hum with its odd harmonics (150, 250 Hz) on
// the line input, often as strong as the signal itself; over one bit a hum
// this slow is a ramp, which leaks into both tone correlators and turns a
// telegram's clean decisions into noise.
//
// Each of two stages subtracts the moving average over one period of 600 Hz
// from the input, delayed to the average's middle: a high-pass whose phase is linear, so both FSK
// tones come out with the same delay. A biquad high-pass at 300 Hz, the usual remedy, delays 1200
// Hz by a sample more than 1800 Hz at 22050 Hz, which shifts every "1" against its neighbours and
// costs 1.5 dB of noise margin. The average's zeros fall on the multiples of 600 Hz, so both tones
// pass unchanged; 50 Hz is taken down by over 70 dB, 150 Hz by 40, 250 Hz by 23. Each sample costs
// a few additions, whatever the length.
class HumFilter
{
public:
    explicit HumFilter(int sampleRate);

    // Filters count samples in place.
    void process(float* samples, std::size_t count);

    // Samples by which the output lags the input.
    std::size_t delay() const { return 2 * m_half; }

private:
    struct Stage
    {
        std::vector<float> ring; // the last length inputs
        double sum = 0;
    };

    std::size_t m_length; // samples averaged: one period of 600 Hz, odd
    std::size_t m_half;   // the average's middle
    std::size_t m_at = 0; // ring slot of the oldest input
    std::size_t m_sinceRefresh = 0;
    std::array<Stage, 2> m_stages;
};

} // namespace rufana::decoder
