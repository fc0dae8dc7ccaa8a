#include "decoder/PocsagDemodulator.h"

#include "decoder/PocsagCode.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace rufana::decoder {

namespace {

constexpr int kWordBits = 32;
constexpr int kBatchWords = 16;
constexpr std::size_t kPatternBits = 64; // the preamble's last 32 bits and the sync word
constexpr int kSyncErrorsToStart = 2;
// Of the preamble's last 32 bits, how many may be wrong. With the sync word
// this lets white noise start a transmission a few times a day at most; its
// batch then has to decode nearly whole (see kMaxBadWords), where noise
// leaves about three words in four beyond correction.
constexpr int kPreambleErrors = 6;
// A batch's sync word, where the clock expects it, may be more damaged than
// the one that starts a transmission: noise matches it within four bits once
// in 100,000 batches, and its words must still decode.
constexpr int kSyncErrorsInStep = 4;
// Bit lengths the pattern is looked for at, relative to the nominal one: a
// clock 2 % off drifts more than a bit over the 64 bits of the pattern.
constexpr std::array<double, 5> kRates = {0.98, 0.99, 1.0, 1.01, 1.02};
// The bit clock's loop: how much of a measured timing error one bit
// corrects, and how much of it goes into the bit length. Small enough that
// noise does not walk the clock off, large enough to follow a sender whose
// clock is 2 % off through a long message.
constexpr double kPhaseGain = 0.08;
constexpr double kRateGain = 0.002;
constexpr double kMaxRateError = 0.03;
constexpr double kLevelSmoothing = 0.02;
// The slow average that takes off DC spans this many bits: long enough that
// a message's longest runs of equal bits hardly move it.
constexpr double kDcBits = 128;
// A batch of noise has about a quarter of its words correctable, and some
// of those make an address and an idle word after it. A batch of a real
// signal where more than this many words cannot be put right is no place to
// trust the others: what ended in it is dropped.
constexpr int kMaxBadWords = 3;
// The least noise assumed, relative to the level: 30 dB.
constexpr double kNoiseFloor = 0.001;
// A message longer than this (about 700 characters) is no page.
constexpr std::size_t kMaxChunks = 256;
// The running sum is rebuilt now and then, so rounding cannot pile up over
// days of input.
constexpr std::int64_t kRefreshSamples = 1 << 16;

} // namespace

PocsagDemodulator::PocsagDemodulator(int channel, int baud, int sampleRate)
    : m_channel(channel), m_baud(baud),
      // Less than a sample per bit is no rate to listen at; the clamp keeps
      // the bit clock moving forward whatever the caller asks.
      m_bitSamples(std::max(1.0, static_cast<double>(sampleRate) / std::max(baud, 1))),
      m_window(static_cast<std::size_t>(std::max(1L, std::lround(m_bitSamples))), 0.0F),
      m_dcGain(1.0 / (kDcBits * m_bitSamples)), m_refreshAt(kRefreshSamples),
      m_huntStep(std::max<std::int64_t>(1, static_cast<std::int64_t>(m_bitSamples / 4)))
{
    const double longest = kRates.back() * m_bitSamples;
    const auto history =
        static_cast<std::size_t>(std::ceil(longest * static_cast<double>(kPatternBits + 2)));
    m_ring.assign(std::bit_ceil(history + 4), 0.0F);
    m_mask = m_ring.size() - 1;
    for (const double rate : kRates) {
        std::vector<std::int64_t> offsets;
        for (std::size_t k = 0; k < kPatternBits; ++k)
            offsets.push_back(std::llround(static_cast<double>(k) * rate * m_bitSamples));
        m_offsets.push_back(std::move(offsets));
    }
}

void PocsagDemodulator::feed(const float* samples, std::size_t count,
                             std::vector<PocsagReport>& out)
{
    for (std::size_t i = 0; i < count; ++i)
        step(samples[i], out);
}

void PocsagDemodulator::step(float sample, std::vector<PocsagReport>& out)
{
    // A sample that is no number would poison every sum after it.
    const double x = std::isfinite(sample) ? std::clamp(sample, -1.0F, 1.0F) : 0.0F;
    m_dc += m_dcGain * (x - m_dc);
    const auto v = static_cast<float>(x - m_dc);
    m_sum += static_cast<double>(v) - m_window[m_windowAt];
    m_window[m_windowAt] = v;
    m_windowAt = (m_windowAt + 1) % m_window.size();
    ++m_now;
    if (m_now >= m_refreshAt) {
        m_refreshAt = m_now + kRefreshSamples;
        m_sum = 0;
        for (const float w : m_window)
            m_sum += w;
    }
    m_ring[static_cast<std::size_t>(m_now) & m_mask] =
        static_cast<float>(m_sum / static_cast<double>(m_window.size()));
    hunt();
    while (m_locked && m_nextBit + 1 <= static_cast<double>(m_now))
        receiveBit(out);
}

float PocsagDemodulator::filtered(std::int64_t at) const
{
    return m_ring[static_cast<std::size_t>(at) & m_mask];
}

double PocsagDemodulator::filteredAt(double at) const
{
    const double oldest = static_cast<double>(m_now) - static_cast<double>(m_mask);
    at = std::clamp(at, oldest, static_cast<double>(m_now));
    const auto before = static_cast<std::int64_t>(std::floor(at));
    const double fraction = at - static_cast<double>(before);
    if (fraction == 0)
        return filtered(before);
    return filtered(before) * (1 - fraction) + filtered(before + 1) * fraction;
}

std::optional<PocsagDemodulator::Candidate> PocsagDemodulator::match(std::size_t rateIndex) const
{
    const std::vector<std::int64_t>& offsets = m_offsets[rateIndex];
    // The sync word's bits, its last one first; a "1" is the lower level.
    int wrong = 0;
    int wrongInverted = 0;
    for (std::size_t k = 0; k < 32; ++k) {
        const bool sent = ((kPocsagSync >> k) & 1U) != 0;
        const bool one = filtered(m_now - offsets[k]) < 0;
        (one == sent ? wrongInverted : wrong) += 1;
        if (wrong > kSyncErrorsToStart && wrongInverted > kSyncErrorsToStart)
            return std::nullopt;
    }
    const bool inverted = wrong > kSyncErrorsToStart;
    const double sign = inverted ? -1.0 : 1.0;
    // The preamble alternates; the standard one ends in a "0" before the sync
    // word, but either phase is taken.
    int offPhase = 0;
    for (std::size_t k = 32; k < kPatternBits; ++k) {
        const bool one = sign * filtered(m_now - offsets[k]) < 0;
        offPhase += one == (k % 2 == 0) ? 1 : 0;
    }
    const bool endsInZero = offPhase <= 16;
    if (std::min(offPhase, 32 - offPhase) > kPreambleErrors)
        return std::nullopt;
    double agreement = 0;
    double magnitude = 0;
    for (std::size_t k = 0; k < kPatternBits; ++k) {
        const bool sent = k < 32 ? ((kPocsagSync >> k) & 1U) != 0 : (k % 2 == 1) == endsInZero;
        const double soft = sign * filtered(m_now - offsets[k]);
        agreement += sent ? -soft : soft;
        magnitude += std::abs(soft);
    }
    if (magnitude <= 0)
        return std::nullopt;
    return Candidate{m_now, agreement, kRates[rateIndex] * m_bitSamples, inverted};
}

void PocsagDemodulator::hunt()
{
    // A transmission's first batch follows its sync word; nothing in it is
    // the start of another.
    if (m_now < static_cast<std::int64_t>(m_mask) || m_now < m_quietUntil)
        return;
    // The filter's output changes little within a quarter bit, so the
    // pattern is looked for that often; once it is found, at every sample,
    // for the best one.
    if (!m_best && m_now % m_huntStep != 0)
        return;
    for (std::size_t r = 0; r < kRates.size(); ++r) {
        const std::optional<Candidate> candidate = match(r);
        if (candidate && (!m_best || candidate->score > m_best->score))
            m_best = candidate;
    }
    // The best match of a run is the one no neighbour beats within half a bit.
    if (m_best && static_cast<double>(m_now - m_best->end) > m_bitSamples / 2) {
        lock(*m_best);
        m_best.reset();
    }
}

void PocsagDemodulator::lock(const Candidate& candidate)
{
    // A preamble and sync word mean a new transmission; what the last one
    // left open was never ended.
    m_message.reset();
    m_ended.clear();
    m_locked = true;
    m_inverted = candidate.inverted;
    m_period = candidate.period;
    const double sign = m_inverted ? -1.0 : 1.0;
    const auto end = static_cast<double>(candidate.end);
    m_lastSoft = sign * filteredAt(end);
    m_level = 0;
    for (int k = 0; k < kWordBits; ++k) {
        const double soft = filteredAt(end - k * m_period);
        m_level += soft * soft / kWordBits;
    }
    m_nextBit = end + m_period;
    m_quietUntil = candidate.end + std::llround(kBatchWords * kWordBits * m_period);
    m_word = 0;
    m_bits = 0;
    m_wordIndex = 1;
    m_skipping = false;
}

void PocsagDemodulator::receiveBit(std::vector<PocsagReport>& out)
{
    const double sign = m_inverted ? -1.0 : 1.0;
    const double soft = sign * filteredAt(m_nextBit);
    // Half a bit before a decision that follows a change of level, the filter
    // passes zero when the clock is right; it already leans to the new level
    // when the clock is late.
    const double middle = sign * filteredAt(m_nextBit - m_period / 2);
    double correction = 0;
    if (m_level > 0) {
        const double error = (m_lastSoft - soft) * middle / (4 * m_level);
        correction = std::clamp(kPhaseGain * error * m_period, -m_period / 4, m_period / 4);
        const double nominal = m_bitSamples;
        m_period = std::clamp(m_period + kRateGain * correction, nominal * (1 - kMaxRateError),
                              nominal * (1 + kMaxRateError));
    }
    m_level += kLevelSmoothing * (soft * soft - m_level);
    m_lastSoft = soft;
    m_nextBit += m_period + correction;
    m_word = (m_word << 1) | (soft < 0 ? 1U : 0U);
    m_soft[static_cast<std::size_t>(kWordBits - 1 - m_bits)] = static_cast<float>(soft);
    if (++m_bits == kWordBits) {
        m_bits = 0;
        wordComplete(m_word, out);
    }
}

void PocsagDemodulator::wordComplete(std::uint32_t word, std::vector<PocsagReport>& out)
{
    if (m_wordIndex == 0) {
        m_wordIndex = 1;
        m_badWords = 0;
        if (std::popcount(word ^ kPocsagSync) <= kSyncErrorsInStep) {
            m_skipping = false;
        } else if (!m_skipping) {
            m_skipping = true;
            m_message.reset();
        } else {
            m_locked = false;
        }
        return;
    }
    const int index = m_wordIndex;
    m_wordIndex = (m_wordIndex + 1) % (kBatchWords + 1);
    if (m_skipping)
        return;
    readWord(word, index);
    if (index == kBatchWords)
        batchComplete(out);
}

void PocsagDemodulator::readWord(std::uint32_t word, int index)
{
    const std::optional<PocsagWord> corrected = correctPocsagWord(word, reliability());
    if (!corrected) {
        ++m_badWords;
        m_message.reset();
        return;
    }
    const std::uint32_t w = corrected->word;
    if (w == kPocsagSync)
        return;
    if (w == kPocsagIdle) {
        endMessage();
        return;
    }
    if ((w & 0x80000000U) == 0) {
        endMessage();
        const long frame = (index - 1) / 2;
        m_message = Message{static_cast<long>((w >> 13) & 0x3FFFFU) << 3 | frame,
                            static_cast<int>((w >> 11) & 3U),
                            {}};
        return;
    }
    if (m_message) {
        m_message->chunks.push_back((w >> 11) & 0xFFFFFU);
        if (m_message->chunks.size() > kMaxChunks)
            m_message.reset();
    }
}

PocsagReliability PocsagDemodulator::reliability() const
{
    // The word's own bits tell the level and the noise: for decisions +-A
    // with Gaussian noise of variance s2, a decision of value y is
    // exp(2 A |y| / s2) times likelier than the other. The noise is floored so
    // that a clean signal's bits (all of one size, even those that were sent
    // wrong) weigh the same, large amount.
    double magnitude = 0;
    double power = 0;
    for (const float soft : m_soft) {
        magnitude += std::abs(soft);
        power += static_cast<double>(soft) * soft;
    }
    const double level = magnitude / kWordBits;
    const double noise = std::max(power / kWordBits - level * level, kNoiseFloor * level * level);
    PocsagReliability out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = noise > 0 ? static_cast<float>(2 * level * std::abs(m_soft[i]) / noise) : 0.0F;
    return out;
}

void PocsagDemodulator::endMessage()
{
    if (!m_message)
        return;
    m_ended.push_back(PocsagReport{m_channel, m_message->ric, m_message->function,
                                   pocsagText(m_message->chunks, m_message->function), m_baud});
    m_message.reset();
}

void PocsagDemodulator::batchComplete(std::vector<PocsagReport>& out)
{
    if (m_badWords > kMaxBadWords) {
        m_message.reset();
    } else {
        out.insert(out.end(), m_ended.begin(), m_ended.end());
    }
    m_ended.clear();
}

} // namespace rufana::decoder
