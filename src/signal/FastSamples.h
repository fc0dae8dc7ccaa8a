#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace rufana::signal {

// The fast path of the tone generators. A generator's sample is
// q(A x sin(w x t_i)) for a quantiser q (byte, 16-bit word, whole number)
// that is monotone in the sample value; only where the sample lies within a
// known error bound of one of q's steps does the outcome depend on the exact
// sine. So the generators evaluate a cheap sine with a proven bound for
// every sample and call std::sin only for the few samples whose interval
// [fast - bound, fast + bound] touches a step: the bytes are those of the
// std::sin expression, by construction rather than by testing.

// The generators' clock: t_0 = 0 and t_{i+1} = t_i + step, rounded to
// double at every addition as a running sum is. Inside one binade of t
// every addition rounds step the same way, so the sum advances by one fixed
// amount d there and t_{j+k} = t_j + k x d holds exactly (both operations
// are exact: the result is a multiple of t_j's unit in the last place below
// the binade's end). A block is written from that formula, which vectorises,
// and then checked against the running sum's rule sample by sample, which
// vectorises too; from a sample that fails (a binade's edge, or the first
// step of a binade where step rounds to an exact half) the block is written
// anew. The times are therefore exactly those of the running sum.
class SampleClock
{
public:
    explicit SampleClock(double step) : m_step(step) {}

    // The next count times into t.
    void fill(double* t, std::size_t count);

private:
    double m_step;
    double m_next = 0;
};

// |x| up to which the fast sine keeps its bound; beyond it (and for NaN or
// infinite x) it gives NaN, which no quantiser check accepts.
inline constexpr double kFastSineRange = 1048576; // 2^20

// Bound on |fast sine(x) - sin(x)| for |x| <= kFastSineRange:
// - x is reduced by n = nearest(x / pi) to r = x - n x pi, with pi in three
//   parts; the first two have at most 32 significant bits, so n x part is
//   exact for |n| < 2^21 (here |n| < 2^19), and the three subtractions and
//   the last product err by less than 1e-15 in all. |r| <= pi/2 + 1e-9, as
//   x / pi is rounded (by less than 1e-10) before n is taken.
// - sin(x) = (-1)^n sin(r); sin(r) is the Taylor polynomial to r^13. The
//   series alternates with falling terms, so the cut costs at most
//   (pi/2 + 1e-9)^15 / 15! = 6.69e-10.
// - The polynomial's coefficients and its Horner steps round by less than
//   1e-15 together (every partial sum stays below sinh(pi/2) = 2.3).
// Together below 6.8e-10. The generators allow kFastSineTolerance x |A|
// around a fast sample; the rest of that margin (more than 3e-10 x |A|)
// covers the two products with A and the error of the library's sin, which
// is a few units in the last place (1e-16) in any libm.
inline constexpr double kFastSineError = 6.8e-10;
inline constexpr double kFastSineTolerance = 1e-9;

// s[i] = sin(w x t[i]) within kFastSineError, for i < count; the argument
// w x t[i] is the very double the exact path passes to std::sin. The times
// are in order, rising or falling, as the clock gives them.
void fastSines(double w, const double* t, double* s, std::size_t count);

// Nearest whole number, exact halves to even, as std::nearbyint in the
// default rounding mode gives it, for |v| < 2^51: adding 1.5 x 2^52 leaves
// no fraction bits, so the addition itself rounds.
inline constexpr double kRoundShift = 0x1.8p52;
inline double roundHalfEven(double v)
{
    return (v + kRoundShift) - kRoundShift;
}

// Whether every value within tolerance of the fast sample y has the same
// rounded magnitude (halves to even) and the same sign (> 0 or not) as y:
// no half lies within tolerance of |y|, and y is clear of zero. Then the
// exact sample, which lies in that interval, gives the same bytes under
// SampleByte8 and SampleBytes16. A NaN y or tolerance is never safe.
inline bool roundsAlike(double y, double tolerance)
{
    const double a = std::fabs(y);
    return (std::fabs(a - roundHalfEven(a)) < 0.5 - tolerance) & (a > tolerance);
}

// The kernels run on the widest vector units the processor has: AVX2 with
// fused multiply-add where present, else the x86-64 baseline. Both are
// compiled from the same code; the tests choose each in turn, so that both
// are proven on a processor that has the wider ones.
enum class KernelWidth
{
    Widest,
    Baseline
};
void chooseKernelWidth(KernelWidth width);

// The byte kernels: bytes[k] becomes the byte of sample k, or kExactByte
// where the fast sample is not safe and only the exact one can tell. The
// tolerance of a sample is kFastSineTolerance x |its gain|. Samples up to
// kFastPeak in magnitude need no saturation of the byte, which the kernels
// leave out; their bytes then stay within 1..252, so kExactByte marks
// nothing else. For a peak above kFastPeak, or below kFastMinPeak, they
// leave every sample to the exact path (the station's amplitude is 22000).
inline constexpr std::uint8_t kExactByte = 255;
inline constexpr double kFastPeak = 32000;
inline constexpr double kFastMinPeak = 1;

// The 16-bit sample SampleBytes16(gain x sin) stores, as a signed number
// (m for a value > 0, -m - 1 otherwise, m its rounded magnitude), or
// kExactWord.
inline constexpr std::int32_t kExactWord = std::numeric_limits<std::int32_t>::min();
void roundedWords(double gain, const double* sin, std::int32_t* words, std::size_t count);

// SampleByte8(gain x sin), sin from fastSines.
void roundedBytes(double gain, const double* sin, std::uint8_t* bytes, std::size_t count);
// As roundedBytes with a gain of its own for every sample (the ramps), none
// of them above peak in magnitude.
void rampedBytes(const double* gain, double peak, const double* sin, std::uint8_t* bytes,
                 std::size_t count);
// SampleByte8(trunc(gain x sin)), the rounding generator.
void truncatedBytes(double gain, const double* sin, std::uint8_t* bytes, std::size_t count);
// SampleByte8(trunc(gain x sin1) + trunc(gain x sin2)), the double tone.
void doubleToneBytes(double gain, const double* sin1, const double* sin2, std::uint8_t* bytes,
                     std::size_t count);

} // namespace rufana::signal
