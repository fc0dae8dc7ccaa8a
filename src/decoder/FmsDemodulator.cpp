#include "decoder/FmsDemodulator.h"

#include "settings/Hex.h"
#include "signal/FmsCharset.h"
#include "signal/FmsModulator.h"
#include "signal/FmsTelegram.h"
#include "signal/ShortText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

namespace rufana::decoder {

namespace {

constexpr double kBaud = 1200;
constexpr std::size_t kBlockBits = 48; // every block after the sync word
constexpr std::size_t kDataBits = 40;
constexpr std::size_t kCheckBits = 7;
constexpr std::size_t kTrailerAt = 32; // status and control nibble of a telegram
constexpr std::size_t kCharBits = 8;
constexpr std::size_t kFirstBlockTextAt = 8; // after the leading "0" and the block count
constexpr int kFirstBlockChars = 3;
constexpr int kLaterBlockChars = 4;
// The whole preamble and the sync word are what a telegram must show, every
// bit right, before its bits are read; with the check bits and the closing
// bit this keeps noise and speech from making telegrams (each bit fewer
// would double the matches that noise makes).
constexpr std::size_t kPreambleBitsNeeded = 12;
// The weakest pattern correlation a lock accepts: with every bit already
// right, this only keeps a near-silent input from locking on its own hiss.
constexpr double kMinSyncScore = 0.1;
// The least share of the input's energy that the two tones must hold, on
// average over the pattern's decisions. Noise matches the pattern's signs
// about every twenty seconds and then passes the check bits and closing bit
// one time in 256, so signs alone would make a false telegram every hour or
// two. But the two correlators take about 0.7 of a clean FSK signal's energy
// and about 0.11 of white noise's (two of the window's 18 frequency bins at
// 22050 Hz); with noise over the whole band as strong as the signal's tones
// (0 dB) they still hold about 0.4, and at -3 dB about 0.3.
constexpr double kMinTonality = 0.2;
// Bit lengths the sync word is looked for at, relative to the nominal one:
// a sender whose clock is off by 2 % drifts a third of a bit over the
// pattern and a whole bit over a telegram, more than the clock loop
// catches up with in time.
constexpr std::array<double, 3> kRates = {0.98, 1.0, 1.02};
// The bit clock's loop: how much of a measured timing error one bit
// corrects, and how much of it goes into the bit length. Small enough that
// noise at the lowest usable SNR does not walk the clock off, large enough
// to follow a sender whose clock is 2 % off through a long short text.
constexpr double kPhaseGain = 0.05;
constexpr double kRateGain = 0.0005;
constexpr double kMaxRateError = 0.03;
constexpr double kLevelSmoothing = 0.05;
// The correlator sums are rebuilt now and then, so rounding in the running
// sums cannot pile up over days of input.
constexpr std::int64_t kRefreshSamples = 1 << 16;
// Locks read at the same time; noise matches the pattern far more rarely.
constexpr std::size_t kMaxReceivers = 3 * kRates.size();
constexpr char kClosingBit = '0';
// How long a passed telegram waits for the other clocks locked on its sync
// word: their bit lengths differ by 2 %, so over the sync word and a block
// they end up to about two bits apart.
constexpr double kHoldBits = 3;
// The in-band noise floor is the quietest of the last second's mean tone
// energies over a fiftieth of a second: a telegram (57 ms) hardly moves it,
// and the gap before the next one brings it back down.
constexpr double kFloorBlocksPerSecond = 50;
// How far above that floor the tones' mean energy must stand, over the sync
// word and again over the block. Noise that went through a radio's audio
// path (band-pass 300-3000 Hz, de-emphasis) puts most of its energy into the
// two tone bins, so the tones' share of the input says little there, and
// its matches of the pattern stood at most 2.4 times above the floor in two
// hours; telegrams that are decoded at all stand 6 times above it or more.
constexpr double kMinAboveFloor = 4;
// The look back over a whole telegram: the bits read, sync word included,
// against the soft bits at one steady clock, bit lengths 0.97 to 1.03 of the
// nominal one and the last decision up to a quarter bit earlier; the mean
// signed soft bit of the best clock is the telegram's fit.
constexpr double kMinRate = 0.97;
constexpr double kMaxRate = 1.03;
constexpr double kFitRateStep = 0.0025;
constexpr double kFitShiftBits = 0.25;
constexpr double kFitShiftStepBits = 1.0 / 32;
// A reading that passed its check bits is believed only when its fit, less
// this share of its mean timing error at the transitions, reaches
// kMinEvidence. Near the noise threshold the check bits (7 of them) pass one
// damaged block in 128, and a damaged block is read from unsure bits and
// comes with transitions off the clock; a clean telegram fits at about 0.5
// with its transitions on time. Measured near the threshold, this keeps
// about 93 % of the telegrams and drops about 85 % of the damaged ones.
constexpr double kTimingWeight = 0.3;
constexpr double kMinEvidence = 0.29;

std::size_t powerOfTwoAtLeast(std::size_t n)
{
    std::size_t size = 1;
    while (size < n)
        size *= 2;
    return size;
}

std::vector<std::complex<float>> oscillator(double freqHz, int sampleRate, std::size_t length)
{
    std::vector<std::complex<float>> table(length);
    for (std::size_t i = 0; i < length; ++i) {
        const double phase = -2.0 * std::numbers::pi * freqHz * static_cast<double>(i) / sampleRate;
        table[i] = {static_cast<float>(std::cos(phase)), static_cast<float>(std::sin(phase))};
    }
    return table;
}

bool checkBitsRight(std::string_view block)
{
    return block.size() >= kDataBits + kCheckBits &&
           block.substr(kDataBits, kCheckBits) == signal::fmsCheckBits(block.substr(0, kDataBits));
}

// The 7-bit characters of a block's text bits, or nothing when a parity bit
// is wrong.
std::optional<std::string> charactersOf(std::string_view bits, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string_view charBits =
            bits.substr(static_cast<std::size_t>(i) * kCharBits, kCharBits);
        int code = 0;
        for (std::size_t b = 0; b < 7; ++b)
            code |= (charBits[b] == '1' ? 1 : 0) << b;
        const char c = static_cast<char>(code);
        if (signal::CharBits(c) != charBits)
            return std::nullopt;
        text += c;
    }
    return text;
}

} // namespace

std::optional<FmsReport> fmsFromBits(std::string_view bits, int channel)
{
    if (!checkBitsRight(bits))
        return std::nullopt;
    std::vector<int> nibbles;
    for (std::size_t n = 0; n < kDataBits / 4; ++n) {
        int value = 0;
        for (std::size_t b = 0; b < 4; ++b)
            value |= (bits[n * 4 + b] == '1' ? 1 : 0) << b;
        nibbles.push_back(value);
    }
    FmsReport message;
    message.channel = channel;
    for (std::size_t i = 0; i < 8; ++i)
        message.identifier.push_back(hexDigit(nibbles[i]));
    message.status = nibbles[8];
    const int control = nibbles[9];
    message.stage = control & 1;
    message.direction = (control >> 1) & 1;
    message.tactical = wire::tacticalDigit((control >> 2) + 1);
    return message;
}

FmsDemodulator::FmsDemodulator(int channel, int sampleRate)
    : m_channel(channel), m_bitSamples(sampleRate / kBaud),
      m_window(static_cast<std::size_t>(std::lround(m_bitSamples))), m_humFilter(sampleRate)
{
    // Both tones are whole multiples of 300 Hz, so one table of this length
    // holds whole periods of each.
    const auto period = static_cast<std::size_t>(sampleRate / std::gcd(sampleRate, 300));
    m_markTable = oscillator(signal::kFmsMarkHz, sampleRate, period);
    m_spaceTable = oscillator(signal::kFmsSpaceHz, sampleRate, period);
    m_markRing.assign(m_window, {});
    m_spaceRing.assign(m_window, {});
    m_powerRing.assign(m_window, 0.0);

    m_syncPattern = std::string(signal::kFmsPreamble.substr(0, kPreambleBitsNeeded)) +
                    std::string(signal::kFmsSyncWord);
    const std::size_t last = m_syncPattern.size() - 1;
    for (const double rate : kRates) {
        std::vector<std::int64_t> offsets;
        for (std::size_t k = 0; k < m_syncPattern.size(); ++k)
            offsets.push_back(std::llround(static_cast<double>(last - k) * m_bitSamples * rate));
        m_syncOffsets.push_back(std::move(offsets));
    }
    // The pattern and the block after it, for the look back over the whole
    // telegram, and room to spare.
    m_soft.assign(powerOfTwoAtLeast(static_cast<std::size_t>(
                      (m_syncPattern.size() + kBlockBits + 4) * m_bitSamples * kMaxRate)),
                  0.0F);
    m_tonality.assign(m_soft.size(), 0.0F);
    m_energy.assign(m_soft.size(), 0.0F);
    m_floorBlock = static_cast<std::int64_t>(sampleRate / kFloorBlocksPerSecond);
}

void FmsDemodulator::feed(const float* samples, std::size_t count, std::vector<FmsReport>& out)
{
    m_filtered.assign(samples, samples + count);
    m_humFilter.process(m_filtered.data(), count);
    for (const float sample : m_filtered)
        step(sample, out);
}

void FmsDemodulator::step(float sample, std::vector<FmsReport>& out)
{
    ++m_now;
    const std::size_t slot = static_cast<std::size_t>(m_now) % m_window;
    const std::complex<double> mark(sample * m_markTable[m_phase]);
    const std::complex<double> space(sample * m_spaceTable[m_phase]);
    m_phase = (m_phase + 1) % m_markTable.size();
    m_markSum += mark - m_markRing[slot];
    m_spaceSum += space - m_spaceRing[slot];
    m_markRing[slot] = mark;
    m_spaceRing[slot] = space;
    const double power = static_cast<double>(sample) * sample;
    m_powerSum += power - m_powerRing[slot];
    m_powerRing[slot] = power;
    if (m_now % kRefreshSamples == 0) {
        m_markSum = std::accumulate(m_markRing.begin(), m_markRing.end(), std::complex<double>());
        m_spaceSum =
            std::accumulate(m_spaceRing.begin(), m_spaceRing.end(), std::complex<double>());
        m_powerSum = std::accumulate(m_powerRing.begin(), m_powerRing.end(), 0.0);
    }
    const double markEnergy = std::norm(m_markSum);
    const double spaceEnergy = std::norm(m_spaceSum);
    const double total = markEnergy + spaceEnergy;
    const std::size_t at = ringIndex(m_now);
    m_soft[at] = total > 1e-12 ? static_cast<float>((markEnergy - spaceEnergy) / total) : 0.0F;
    // A tone of amplitude a gives |sum|^2 = (window a / 2)^2 and a power sum
    // of window a^2 / 2: a share of 1/2 in its own correlator.
    const double input = static_cast<double>(m_window) * m_powerSum;
    m_tonality[at] = input > 1e-12 ? static_cast<float>(total / input) : 0.0F;
    m_energy[at] = static_cast<float>(total);
    trackFloor(total);

    hunt();
    if (m_held && m_held->receiver.stage != Stage::Done)
        receive(m_held->receiver, m_held->messages);
    std::vector<FmsReport> got;
    for (std::size_t i = 0; i < m_receivers.size();) {
        Receiver& receiver = m_receivers[i];
        got.clear();
        const bool passed = receive(receiver, got);
        if (passed)
            hold(std::move(receiver), std::move(got));
        else
            out.insert(out.end(), got.begin(), got.end());
        if (passed || receiver.stage == Stage::Done)
            m_receivers.erase(m_receivers.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    if (m_held && (m_now >= m_held->decideAt || m_receivers.empty()))
        decide(out);
}

void FmsDemodulator::hold(Receiver&& receiver, std::vector<FmsReport>&& messages)
{
    if (!m_held) {
        m_held = Held{std::move(receiver), std::move(messages),
                      m_now + static_cast<std::int64_t>(std::ceil(kHoldBits * m_bitSamples))};
    } else if (receiver.fit > m_held->receiver.fit) {
        m_held->receiver = std::move(receiver);
        m_held->messages = std::move(messages);
    }
}

void FmsDemodulator::decide(std::vector<FmsReport>& out)
{
    // A telegram holds the channel: every other lock is noise that matched
    // before or inside it, or the same telegram locked twice.
    out.insert(out.end(), m_held->messages.begin(), m_held->messages.end());
    m_receivers.clear();
    if (m_held->receiver.stage != Stage::Done)
        m_receivers.push_back(std::move(m_held->receiver));
    m_held.reset();
}

double FmsDemodulator::telegramFit(const Receiver& r) const
{
    const std::string bits = m_syncPattern + r.bits;
    double best = -1;
    for (double rate = kMinRate; rate <= kMaxRate + 1e-9; rate += kFitRateStep) {
        const double period = m_bitSamples * rate;
        for (double shift = -kFitShiftBits; shift <= 1e-9; shift += kFitShiftStepBits) {
            const double last = r.lastAt + shift * m_bitSamples;
            double sum = 0;
            for (std::size_t k = 0; k < bits.size(); ++k) {
                const double soft =
                    softBitAt(last - static_cast<double>(bits.size() - 1 - k) * period);
                sum += bits[k] == '1' ? soft : -soft;
            }
            best = std::max(best, sum / static_cast<double>(bits.size()));
        }
    }
    return best;
}

void FmsDemodulator::trackFloor(double energy)
{
    m_blockSum += energy;
    if (++m_blockFill < m_floorBlock)
        return;
    m_floorBlocks[m_floorAt] = m_blockSum / static_cast<double>(m_floorBlock);
    m_floorAt = (m_floorAt + 1) % m_floorBlocks.size();
    m_floorCount = std::min(m_floorCount + 1, m_floorBlocks.size());
    m_blockSum = 0;
    m_blockFill = 0;
    m_floor = *std::min_element(m_floorBlocks.begin(),
                                m_floorBlocks.begin() + static_cast<std::ptrdiff_t>(m_floorCount));
}

std::size_t FmsDemodulator::ringIndex(std::int64_t at) const
{
    return static_cast<std::size_t>(at) & (m_soft.size() - 1);
}

double FmsDemodulator::softBit(std::int64_t at) const
{
    return m_soft[ringIndex(at)];
}

double FmsDemodulator::softBitAt(double at) const
{
    const double below = std::floor(at);
    const double fraction = at - below;
    const auto index = static_cast<std::int64_t>(below);
    return softBit(index) * (1 - fraction) + softBit(index + 1) * fraction;
}

void FmsDemodulator::hunt()
{
    if (m_now < m_syncOffsets.back().front() + static_cast<std::int64_t>(m_window))
        return;
    bool any = false;
    for (std::size_t r = 0; r < m_syncOffsets.size(); ++r) {
        const std::vector<std::int64_t>& offsets = m_syncOffsets[r];
        bool match = true;
        double score = 0;
        double tonality = 0;
        double energy = 0;
        for (std::size_t k = 0; k < m_syncPattern.size() && match; ++k) {
            const double soft = softBit(m_now - offsets[k]);
            const bool one = m_syncPattern[k] == '1';
            match = (soft > 0) == one;
            score += one ? soft : -soft;
            tonality += m_tonality[ringIndex(m_now - offsets[k])];
            energy += m_energy[ringIndex(m_now - offsets[k])];
        }
        const auto size = static_cast<double>(m_syncPattern.size());
        if (!match || tonality < kMinTonality * size || energy < kMinAboveFloor * m_floor * size)
            continue;
        any = true;
        score /= static_cast<double>(m_syncPattern.size());
        std::optional<Candidate>& best = m_candidates[r];
        energy /= size;
        if (!best || score > best->score)
            best = Candidate{m_now, score, kRates[r], energy};
    }
    if (any)
        return;
    // Noise matches the pattern now and then; each match gets a receiver of
    // its own, so that one on noise never keeps a real telegram from being
    // read. The oldest gives way when there are too many. Which bit length
    // fits best cannot be told from the pattern (its preamble has no
    // transitions), so every one that fits is read; the first whose check
    // bits pass wins.
    for (const std::optional<Candidate>& sync : m_candidates) {
        if (!sync || sync->score < kMinSyncScore)
            continue;
        if (m_receivers.size() >= kMaxReceivers)
            m_receivers.erase(m_receivers.begin());
        Receiver receiver;
        receiver.period = m_bitSamples * sync->rate;
        receiver.nextBit = static_cast<double>(sync->end) + receiver.period;
        receiver.lastSoft = softBit(sync->end);
        receiver.level = sync->score * sync->score;
        receiver.floor = m_floor;
        receiver.syncEnergy = sync->energy;
        m_receivers.push_back(std::move(receiver));
    }
    m_candidates = {};
}

bool FmsDemodulator::receive(Receiver& r, std::vector<FmsReport>& out)
{
    bool success = false;
    // Both samples around a decision must be in before it is read.
    while (r.stage != Stage::Done && static_cast<double>(m_now) >= std::floor(r.nextBit) + 1) {
        const double soft = softBitAt(r.nextBit);
        const double middle = softBitAt(r.nextBit - r.period / 2);
        // Between two different bits the soft bit crosses zero half a bit
        // before the decision when the clock is right; read there, it leans
        // towards the later bit when the clock is late and towards the
        // earlier one when it is early.
        const double error =
            std::clamp((r.lastSoft - soft) * middle / (2 * r.level + 1e-9), -1.0, 1.0);
        if ((soft > 0) != (r.lastSoft > 0)) {
            r.timing += std::abs(error);
            ++r.transitions;
        }
        r.lastAt = r.nextBit;
        r.bits += soft > 0 ? '1' : '0';
        r.energy += m_energy[ringIndex(static_cast<std::int64_t>(std::lround(r.nextBit)))];
        r.level += kLevelSmoothing * (soft * soft - r.level);
        r.lastSoft = soft;
        r.period =
            std::clamp(r.period * (1 + kRateGain * error), m_bitSamples * (1 - kMaxRateError),
                       m_bitSamples * (1 + kMaxRateError));
        r.nextBit += r.period * (1 + kPhaseGain * error);
        if (r.bits.size() == kBlockBits) {
            r.blockTiming = r.transitions > 0 ? r.timing / r.transitions : 0;
            r.blockEnergy = r.energy / static_cast<double>(kBlockBits);
            r.energy = 0;
            r.timing = 0;
            r.transitions = 0;
            success = blockComplete(r, out) || success;
            r.bits.clear();
        }
    }
    return success;
}

bool FmsDemodulator::blockComplete(Receiver& r, std::vector<FmsReport>& out)
{
    const std::string_view trailer = std::string_view(r.bits).substr(kTrailerAt, 8);
    const Stage stage = r.stage;
    r.stage = Stage::Done;
    switch (stage) {
    case Stage::Telegram: {
        const std::optional<FmsReport> telegram = fmsFromBits(r.bits, m_channel);
        if (!telegram || r.bits.back() != kClosingBit)
            return false;
        // The whole telegram must stand above the noise as its sync word did,
        // and fit one steady bit clock.
        r.fit = telegramFit(r);
        if (r.blockEnergy < kMinAboveFloor * r.floor ||
            r.fit - kTimingWeight * r.blockTiming < kMinEvidence)
            return false;
        if (trailer == signal::kShortTextTrailer) {
            r.header = r.bits;
            r.stage = Stage::FirstBlock;
            return true;
        }
        out.push_back(*telegram);
        return true;
    }
    case Stage::FirstBlock: {
        const std::optional<std::string> chars =
            charactersOf(std::string_view(r.bits).substr(kFirstBlockTextAt), kFirstBlockChars);
        if (r.bits[0] != '0' || trailer != signal::kShortTextTrailer || !chars ||
            !checkBitsRight(r.bits)) {
            reportHeader(r, out);
            return false;
        }
        r.blockCount = 0;
        for (std::size_t b = 0; b < 7; ++b)
            r.blockCount |= (r.bits[1 + b] == '1' ? 1 : 0) << b;
        r.blocksDone = 1;
        r.text = *chars;
        if (r.blockCount > 1)
            r.stage = Stage::TextBlocks;
        else
            reportText(r, out);
        return false;
    }
    case Stage::TextBlocks: {
        const bool last = r.blocksDone + 1 == r.blockCount;
        const std::optional<std::string> chars = charactersOf(r.bits, kLaterBlockChars);
        if (!chars || !checkBitsRight(r.bits) ||
            trailer != (last ? signal::kShortTextLastTrailer : signal::kShortTextTrailer)) {
            reportHeader(r, out);
            return false;
        }
        r.text += *chars;
        if (++r.blocksDone < r.blockCount)
            r.stage = Stage::TextBlocks;
        else
            reportText(r, out);
        return false;
    }
    case Stage::Done:
        break;
    }
    return false;
}

void FmsDemodulator::reportHeader(const Receiver& r, std::vector<FmsReport>& out)
{
    if (std::optional<FmsReport> header = fmsFromBits(r.header, m_channel))
        out.push_back(*header);
}

void FmsDemodulator::reportText(Receiver& r, std::vector<FmsReport>& out)
{
    std::optional<FmsReport> message = fmsFromBits(r.header, m_channel);
    if (!message)
        return;
    // Groups beyond the end of the text are blanks and a character of code 0.
    while (!r.text.empty() && (r.text.back() == ' ' || r.text.back() == '\0'))
        r.text.pop_back();
    std::string text;
    for (const char code : r.text)
        text += code == signal::kFmsLineBreakCode ? '\n' : signal::fromFms7Bit(code);
    message->shortText = std::move(text);
    out.push_back(*message);
}

} // namespace rufana::decoder
