#pragma once

#include <cstddef>
#include <vector>

namespace rufana::decoder {

// Converts one channel of samples from any rate to the decoders' rate with a
// windowed-sinc filter (16 zero crossings each side, Blackman window, cut-off
// below the lower of the two Nyquist frequencies). Sound cards deliver 44.1
// or 48 kHz and the station's own files are 11025 Hz; multimon-ng reads
// 22050 Hz. Linear interpolation would fold everything above 11 kHz back
// into the band the decoders listen to.
class Resampler
{
public:
    Resampler(int inputRate, int outputRate);

    // Appends the output samples that the input so far determines.
    void process(const float* input, std::size_t count, std::vector<float>& output);
    // End of input: the rest, with silence after the last sample.
    void finish(std::vector<float>& output);

    bool passthrough() const { return m_inputRate == m_outputRate; }

private:
    static constexpr int kZeroCrossings = 16;
    static constexpr int kPhases = 256;
    // Beyond this many distinct output fractions the kernel is interpolated
    // at every tap instead of tabulated per fraction.
    static constexpr int kMaxPolyphases = 1024;

    double kernel(double offset) const;

    int m_inputRate;
    int m_outputRate;
    double m_step;   // input samples per output sample
    double m_cutoff; // relative to the input rate's Nyquist frequency
    int m_halfWidth; // input samples each side of an output sample
    std::vector<float> m_table;
    std::vector<float> m_history;   // input not yet fully used
    double m_position = 0;          // of the next output sample in m_history
    int m_phases = 0;               // distinct output fractions; 0 when interpolated
    std::vector<float> m_polyphase; // per fraction, the kernel's taps
};

} // namespace rufana::decoder
