#include "signal/FastSamples.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every kernel is written once, as an inlined body, and compiled twice: for
// the x86-64 baseline (two doubles a vector) and, where the processor has
// them, for AVX2 with fused multiply-add (four doubles a vector, and blends),
// which renders about two and a half times as fast. Contraction into fused
// multiply-adds changes none of the arguments of FastSamples.h: every
// product it could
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
// have at most 32 significant bits.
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

std::atomic<bool> baselineChosen{false};

#if RUFANA_WIDE_KERNELS
bool hasWideUnits()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide && !baselineChosen.load(std::memory_order_relaxed);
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

// A byte of the fast path, or kExactByte where it is not safe. The byte is
// formed before the choice: a computation inside it would stay a branch and
// keep the loop from vectorising. It is converted through int, which
// vectorises, and never from a NaN.
RUFANA_INLINE std::uint8_t fastByte(double byte, bool safe)
{
    return static_cast<std::uint8_t>(static_cast<int>(safe ? byte : double(kExactByte)));
}

// The byte of y under SampleByte8, or kExactByte unless y rounds alike
// within tolerance.
RUFANA_INLINE std::uint8_t roundedByte(double y, double tolerance)
{
    return fastByte(byte8(roundHalfEven(std::fabs(y)), y), roundsAlike(y, tolerance));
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

void allExact(std::uint8_t* bytes, std::size_t count)
{
    std::fill(bytes, bytes + count, kExactByte);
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

// With checked, an x out of range becomes NaN before any arithmetic (a
// choice made after it would keep the loop from vectorising); without, all
// of them are known to be in range.
template <bool checked>
RUFANA_INLINE void fastSinesBody(double w, const double* t, double* s, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double wt = w * t[i];
        double x = wt;
        if constexpr (checked)
            x = std::fabs(wt) <= kFastSineRange ? wt : kNaN;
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

RUFANA_INLINE void roundedBytesBody(double gain, const double* sin, std::uint8_t* bytes,
                                    std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = roundedByte(gain * sin[k], tolerance);
}

RUFANA_INLINE void roundedWordsBody(double gain, const double* sin, std::int32_t* words,
                                    std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    for (std::size_t k = 0; k < count; ++k) {
        const double y = gain * sin[k];
        // m for y > 0, -m - 1 otherwise, as copysign(m + 0.5, y) - 0.5.
        const double word = std::copysign(roundHalfEven(std::fabs(y)) + 0.5, y) - 0.5;
        words[k] = static_cast<std::int32_t>(roundsAlike(y, tolerance) ? word : double(kExactWord));
    }
}

RUFANA_INLINE void rampedBytesBody(const double* gain, const double* sin, std::uint8_t* bytes,
                                   std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        bytes[k] = roundedByte(gain[k] * sin[k], std::fabs(gain[k]) * kFastSineTolerance);
}

RUFANA_INLINE void truncatedBytesBody(double gain, const double* sin, std::uint8_t* bytes,
                                      std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    for (std::size_t k = 0; k < count; ++k) {
        bool safe = false;
        const double whole = truncatedWhole(gain * sin[k], tolerance, safe);
        // trunc(v) > 0 exactly when whole - 0.5 > 0.
        bytes[k] = fastByte(byte8(std::fabs(whole), whole - 0.5), safe);
    }
}

RUFANA_INLINE void doubleToneBytesBody(double gain, const double* sin1, const double* sin2,
                                       std::uint8_t* bytes, std::size_t count)
{
    const double tolerance = std::fabs(gain) * kFastSineTolerance;
    for (std::size_t k = 0; k < count; ++k) {
        bool safe1 = false;
        bool safe2 = false;
        // Whole numbers add exactly; the sum is its own rounded magnitude.
        const double sum = truncatedWhole(gain * sin1[k], tolerance, safe1) +
                           truncatedWhole(gain * sin2[k], tolerance, safe2);
        bytes[k] = fastByte(byte8(std::fabs(sum), sum - 0.5), safe1 & safe2);
    }
}

} // namespace

void chooseKernelWidth(KernelWidth width)
{
    baselineChosen.store(width == KernelWidth::Baseline, std::memory_order_relaxed);
}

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
    // Times in order put the largest |w x t| at an end (rounding keeps the
    // order), so two checks stand for all; the choice per sample costs
    // three instructions on the baseline units.
    const auto inRange = [w](double time) { return std::fabs(w * time) <= kFastSineRange; };
    if (count == 0 || (inRange(t[0]) && inRange(t[count - 1])))
        dispatched<fastSinesBody<false>>(w, t, s, count);
    else
        dispatched<fastSinesBody<true>>(w, t, s, count);
}

void roundedBytes(double gain, const double* sin, std::uint8_t* bytes, std::size_t count)
{
    if (!withinFastPeak(std::fabs(gain)))
        return allExact(bytes, count);
    dispatched<roundedBytesBody>(gain, sin, bytes, count);
}

void roundedWords(double gain, const double* sin, std::int32_t* words, std::size_t count)
{
    if (!withinFastPeak(std::fabs(gain))) {
        std::fill(words, words + count, kExactWord);
        return;
    }
    dispatched<roundedWordsBody>(gain, sin, words, count);
}

void rampedBytes(const double* gain, double peak, const double* sin, std::uint8_t* bytes,
                 std::size_t count)
{
    if (!withinFastPeak(std::fabs(peak)))
        return allExact(bytes, count);
    dispatched<rampedBytesBody>(gain, sin, bytes, count);
}

void truncatedBytes(double gain, const double* sin, std::uint8_t* bytes, std::size_t count)
{
    if (!withinFastPeak(std::fabs(gain)))
        return allExact(bytes, count);
    dispatched<truncatedBytesBody>(gain, sin, bytes, count);
}

void doubleToneBytes(double gain, const double* sin1, const double* sin2, std::uint8_t* bytes,
                     std::size_t count)
{
    if (!withinFastPeak(2 * std::fabs(gain)))
        return allExact(bytes, count);
    dispatched<doubleToneBytesBody>(gain, sin1, sin2, bytes, count);
}

} // namespace rufana::signal
