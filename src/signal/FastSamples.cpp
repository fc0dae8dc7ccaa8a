#include "signal/FastSamples.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every kernel is written once, as an inlined body, and compiled twice: for
// the x86-64 baseline (two doubles a vector) and, where the processor has
// them, for AVX2 with fused multiply-add (four doubles a vector, and blends),
// which renders about two and a half times as fast. Contraction into fused
// multiply-adds changes none of the arguments above: every product it could
// fuse is either exact (n x kPiHigh, k x d, a power of two) or feeds a sum
// whose error the bounds already allow for, and one rounding fewer only
// makes that sum more exact.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RUFANA_WIDE_KERNELS 1
#define RUFANA_INLINE [[gnu::always_inline]] inline
#else
#define RUFANA_WIDE_KERNELS 0
#define RUFANA_INLINE inline
#endif

namespace rufana::signal {

namespace {

// pi = kPiHigh + kPiMiddle + kPiLow to within 2e-37; the first two parts
// have 32 significant bits.
constexpr double kPiHigh = 0x1.921fb544p+1;
constexpr double kPiMiddle = 0x1.0b4611a6p-33;
constexpr double kPiLow = 0x1.3198a2e037073p-68;
constexpr double kInversePi = 0x1.45f306dc9c883p-2;

// Taylor coefficients (-1)^k / (2k + 1)! for k = 1..6.
constexpr double kSin3 = -1.0 / 6;
constexpr double kSin5 = 1.0 / 120;
constexpr double kSin7 = -1.0 / 5040;
constexpr double kSin9 = 1.0 / 362880;
constexpr double kSin11 = -1.0 / 39916800;
constexpr double kSin13 = 1.0 / 6227020800;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

#if RUFANA_WIDE_KERNELS
bool hasWideUnits()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}

template <auto body, class... Args> [[gnu::target("avx2,fma")]] auto onWideUnits(Args... args)
{
    return body(args...);
}
#endif

// body(args...) on the widest vector units the processor has.
template <auto body, class... Args> auto dispatched(Args... args)
{
#if RUFANA_WIDE_KERNELS
    if (hasWideUnits())
        return onWideUnits<body>(args...);
#endif
    return body(args...);
}

// SampleByte8 of a value with whole magnitude m <= kFastPeak whose sign is
// that of z (z > 0 for a value > 0, z < 0 otherwise): the high byte is
// (m - 127.5) / 256 rounded to the nearest whole number, which is never a
// tie, and 127 + hb or 126 - hb is 126.5 +- (hb + 0.5). Up to kFastPeak
// neither end saturates, so no choice is needed: without blends (the
// baseline) every choice costs three instructions.
RUFANA_INLINE double byte8(double m, double z)
{
    const double hb = roundHalfEven((m - 127.5) * (1.0 / 256));
    return 126.5 + std::copysign(hb + 0.5, z);
}

// The byte of y under SampleByte8, or kExact unless y rounds alike within
// tolerance. The byte is formed before the choice: a computation inside it
// would stay a branch and keep the loop from vectorising.
RUFANA_INLINE double roundedByte(double y, double tolerance)
{
    const double byte = byte8(roundHalfEven(std::fabs(y)), y);
    return roundsAlike(y, tolerance) ? byte : kExact;
}

// trunc(y) as a signed whole number, and whether every value within
// tolerance truncates alike: its fraction lies more than tolerance inside
// (0, 1), which keeps it clear of zero, too. Where that holds, |y| - 0.5 is
// exact (0.25 <= |y| < 2^51) or lies in [-0.5, -0.25] (|y| < 0.25), and its
// nearest whole number is floor(|y|).
RUFANA_INLINE double truncatedWhole(double y, double tolerance, bool& safe)
{
    const double a = std::fabs(y);
    const double whole = roundHalfEven(a - 0.5);
    safe = std::fabs(a - whole - 0.5) < 0.5 - tolerance;
    return std::copysign(whole, y);
}

// Whether the kernels may run for samples up to this peak: beyond
// kFastPeak byte8 would have to saturate; below kFastMinPeak the tolerance
// would come near the rounding of the checks themselves (1e-16); a NaN peak
// (an amplitude that is not finite) fails too.
bool withinFastPeak(double peak)
{
    return peak >= kFastMinPeak && peak <= kFastPeak;
}

double allExact(double* bytes, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = kExact;
    return count > 0 ? 1.0 : 0.0;
}

// t[k] = start + k x d for k < count; returns 1 if any of them breaks the
// running sum's rule t[k] = t[k - 1] + step, else 0. The flag has the
// times' width and is set by a choice: a sum or an integer would not
// vectorise, or only in order.
RUFANA_INLINE double linearTimes(double* t, int count, double start, double d, double step)
{
    for (int k = 0; k < count; ++k)
        t[k] = start + static_cast<double>(k) * d;
    double wrong = 0;
    for (int k = 1; k < count; ++k)
        wrong = t[k] != t[k - 1] + step ? 1.0 : wrong;
    return wrong;
}

RUFANA_INLINE void fastSinesBody(double w, const double* t, double* s, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // Out of range, x becomes NaN before any arithmetic: a choice made
        // after it would keep the loop from vectorising.
        const double wt = w * t[i];
        const double x = std::fabs(wt) <= kFastSineRange ? wt : kNaN;
        const double shifted = x * kInversePi + kRoundShift;
        const double n = shifted - kRoundShift;
        const double r = ((x - n * kPiHigh) - n * kPiMiddle) - n * kPiLow;
        const double r2 = r * r;
        double p = kSin13;
        p = p * r2 + kSin11;
        p = p * r2 + kSin9;
        p = p * r2 + kSin7;
        p = p * r2 + kSin5;
        p = p * r2 + kSin3;
        const double sinR = r + r * r2 * p;
        // The lowest bit of the shifted sum is the parity of n.
        const std::uint64_t sign = std::bit_cast<std::uint64_t>(shifted) << 63;
        s[i] = std::bit_cast<double>(std::bit_cast<std::uint64_t>(sinR) ^ sign);
    }
}

RUFANA_INLINE double roundedBytesBody(double gain, const double* sin, double* bytes,
                                      std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    double open = 0;
    for (std::size_t k = 0; k < count; ++k) {
        bytes[k] = roundedByte(gain * sin[k], tolerance);
        open = bytes[k] == kExact ? 1.0 : open;
    }
    return open;
}

RUFANA_INLINE double rampedBytesBody(const double* gain, const double* sin, double* bytes,
                                     std::size_t count)
{
    double open = 0;
    for (std::size_t k = 0; k < count; ++k) {
        bytes[k] = roundedByte(gain[k] * sin[k], std::fabs(gain[k]) * kFastSineTolerance);
        open = bytes[k] == kExact ? 1.0 : open;
    }
    return open;
}

RUFANA_INLINE double truncatedBytesBody(double gain, const double* sin, double* bytes,
                                        std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    double open = 0;
    for (std::size_t k = 0; k < count; ++k) {
        bool safe = false;
        const double whole = truncatedWhole(gain * sin[k], tolerance, safe);
        // trunc(v) > 0 exactly when whole - 0.5 > 0.
        const double byte = byte8(std::fabs(whole), whole - 0.5);
        bytes[k] = safe ? byte : kExact;
        open = safe ? open : 1.0;
    }
    return open;
}

RUFANA_INLINE double doubleToneBytesBody(double gain, const double* sin1, const double* sin2,
                                         double* bytes, std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    double open = 0;
    for (std::size_t k = 0; k < count; ++k) {
        bool safe1 = false;
        bool safe2 = false;
        // Whole numbers add exactly; the sum is its own rounded magnitude.
        const double sum = truncatedWhole(gain * sin1[k], tolerance, safe1) +
                           truncatedWhole(gain * sin2[k], tolerance, safe2);
        const double byte = byte8(std::fabs(sum), sum - 0.5);
        const bool safe = safe1 & safe2;
        bytes[k] = safe ? byte : kExact;
        open = safe ? open : 1.0;
    }
    return open;
}

} // namespace

void SampleClock::fill(double* t, std::size_t count)
{
    const double step = m_step;
    while (count > 0) {
        const double start = m_next;
        // Exact: start is 0 or at least step, so the sum is within a factor
        // of two of start.
        const double d = (start + step) - start;
        if (dispatched<linearTimes>(t, static_cast<int>(count), start, d, step) == 0) {
            m_next = t[count - 1] + step;
            return;
        }
        std::size_t good = 1;
        while (t[good] == t[good - 1] + step)
            ++good;
        m_next = t[good - 1] + step;
        t += good;
        count -= good;
    }
}

void fastSines(double w, const double* t, double* s, std::size_t count)
{
    dispatched<fastSinesBody>(w, t, s, count);
}

double roundedBytes(double gain, const double* sin, double* bytes, std::size_t count)
{
    if (!withinFastPeak(std::fabs(gain)))
        return allExact(bytes, count);
    return dispatched<roundedBytesBody>(gain, sin, bytes, count);
}

double rampedBytes(const double* gain, double peak, const double* sin, double* bytes,
                   std::size_t count)
{
    if (!withinFastPeak(std::fabs(peak)))
        return allExact(bytes, count);
    return dispatched<rampedBytesBody>(gain, sin, bytes, count);
}

double truncatedBytes(double gain, const double* sin, double* bytes, std::size_t count)
{
    if (!withinFastPeak(std::fabs(gain)))
        return allExact(bytes, count);
    return dispatched<truncatedBytesBody>(gain, sin, bytes, count);
}

double doubleToneBytes(double gain, const double* sin1, const double* sin2, double* bytes,
                       std::size_t count)
{
    if (!withinFastPeak(2 * std::fabs(gain)))
        return allExact(bytes, count);
    return dispatched<doubleToneBytesBody>(gain, sin1, sin2, bytes, count);
}

} // namespace rufana::signal
