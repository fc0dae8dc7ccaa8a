#include "decoder/FiveToneDetector.h"

#include "signal/ToneTable.h"

#include <algorithm>
#include <cmath>

namespace rufana::decoder {

namespace {

constexpr int kListenRate = 11025;
constexpr double kWindowSeconds = 0.020;
constexpr double kHopSeconds = 0.005;
// Bins of each tone relative to its nominal frequency: together they cover
// +-2 % with at most 0.5 % to the nearest bin, where a 20 ms window still
// keeps 80 % of the power.
constexpr double kBinOffsets[] = {-0.015, -0.005, 0.005, 0.015};
// A window holds a tone when the tone carries this share of the window's
// power (a clean tone gives 1, white noise a few per cent in its strongest
// bin, a tone 3 dB below the noise about a third) ...
constexpr double kMinShare = 0.10;
// ... and this many times the power of the next strongest tone. Two tones of
// one window straddling a tone change stay below it, so the edges are clean.
constexpr double kDominance = 2.5;
// Each tone of a double tone carries half of the power.
constexpr double kSirenMinShare = 0.06;
constexpr double kSirenMaxImbalance = 6.0;
constexpr double kSilencePower = 1e-9;

constexpr double kWakeHz = 2600;
constexpr double kSirenBaseHz = 675;
constexpr double kSirenPartnerHz[] = {1240, 1860, 825, 2280, 1010};
constexpr FiveToneKind kSirenKinds[] = {FiveToneKind::SirenFire, FiveToneKind::SirenTest,
                                        FiveToneKind::SirenCivil, FiveToneKind::SirenWarning,
                                        FiveToneKind::SirenAllClear};

constexpr int kBridgeWindows = 3;       // dropout bridged inside a tone
constexpr int kSirenBridgeWindows = 10; // and inside a double tone
// A tone counts when its length is within 25 ms below and 20 ms above the
// set's (and within half to 1.6 times it): tight enough that a CCIR tone
// (100 ms) is no ZVEI tone (70 ms) and the other way round, although their
// frequencies lie within 3.5 % of each other.
constexpr double kMinToneLength = 0.5; // of the set's tone length
constexpr double kMaxToneLength = 1.6;
constexpr double kBelowToneSeconds = 0.025;
constexpr double kAboveToneSeconds = 0.020;
constexpr double kMaxToneGap = 0.6;
// The first and last window centre of a tone lie on its edges when silence
// borders it, and a quarter window inside them where another tone follows at
// once (a window must be mostly one tone to pass the dominance test). A
// tone's length is taken as the span of its centres plus a quarter window,
// so both cases come within a quarter window of the truth.
constexpr double kLengthAllowance = 0.25;

constexpr double kWakeMinSeconds = 0.150;
constexpr double kWakeEarliestSeconds = 0.500 - 0.030;
constexpr double kWakeLatestSeconds = 0.650 + 0.030;
constexpr double kSirenMinSeconds = 0.400;
constexpr double kFollowUpSeconds = 1.5;
constexpr double kEdgeSlackSeconds = 0.050;

constexpr int kRepeatClass = 10;

// The strongest of count candidates and the share of the runner-up.
struct Strongest
{
    int index = -1;
    double first = 0;
    double second = 0;
};

template <typename Share> Strongest strongest(int count, Share share)
{
    Strongest result;
    for (int i = 0; i < count; ++i) {
        const double s = share(i);
        if (s > result.first) {
            result.second = result.first;
            result.first = s;
            result.index = i;
        } else if (s > result.second) {
            result.second = s;
        }
    }
    return result;
}
constexpr int kDigits = 5;

} // namespace

FiveToneDetector::FiveToneDetector(int channel, int toneSet, int inputRate)
    : m_channel(channel), m_resampler(inputRate, kListenRate), m_sampleRate(kListenRate)
{
    const int sampleRate = m_sampleRate;
    const signal::ToneTable table = signal::BuildToneTable();
    const signal::ToneSet& set =
        table[static_cast<std::size_t>(std::clamp(toneSet, 1, signal::kToneSetCount) - 1)];
    m_setName = set.name;
    m_toneSamples = static_cast<int>(set.entries[signal::kToneDurationIndex] * sampleRate / 1000);
    m_window = static_cast<int>(kWindowSeconds * sampleRate);
    m_hop = std::max(1, static_cast<int>(kHopSeconds * sampleRate));
    m_minTone = std::max(static_cast<std::int64_t>(kMinToneLength * m_toneSamples),
                         static_cast<std::int64_t>(m_toneSamples - kBelowToneSeconds * sampleRate));
    m_maxTone = std::min(static_cast<std::int64_t>(kMaxToneLength * m_toneSamples),
                         static_cast<std::int64_t>(m_toneSamples + kAboveToneSeconds * sampleRate));

    std::array<double, kClassCount> freqs{};
    for (int d = 0; d < 10; ++d)
        freqs[static_cast<std::size_t>(d)] = set.entries[static_cast<std::size_t>(d)];
    freqs[kRepeatClass] = set.entries[signal::kRepeatToneIndex];
    m_classCount = kRepeatClass + 1;
    m_wakeClass = kNone;
    for (int c = 0; c < m_classCount; ++c) {
        if (std::abs(freqs[static_cast<std::size_t>(c)] - kWakeHz) < 1)
            m_wakeClass = c;
    }
    if (m_wakeClass == kNone) {
        m_wakeClass = m_classCount++;
        freqs[static_cast<std::size_t>(m_wakeClass)] = kWakeHz;
    }
    for (int c = 0; c < m_classCount; ++c) {
        for (int b = 0; b < kBinsPerTone; ++b) {
            m_toneBins[static_cast<std::size_t>(c)][static_cast<std::size_t>(b)] =
                Goertzel(freqs[static_cast<std::size_t>(c)] * (1 + kBinOffsets[b]), sampleRate);
        }
    }
    for (int b = 0; b < kBinsPerTone; ++b) {
        m_sirenBase[static_cast<std::size_t>(b)] =
            Goertzel(kSirenBaseHz * (1 + kBinOffsets[b]), sampleRate);
        for (int p = 0; p < kSirenPartners; ++p)
            m_sirenPartner[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)] =
                Goertzel(kSirenPartnerHz[p] * (1 + kBinOffsets[b]), sampleRate);
    }
    m_ring.assign(static_cast<std::size_t>(m_window), 0.0F);
    m_block.assign(static_cast<std::size_t>(m_window), 0.0F);
}

void FiveToneDetector::feed(const float* samples, std::size_t count,
                            std::vector<FiveToneReport>& out)
{
    if (m_resampler.passthrough()) {
        listen(samples, count, out);
        return;
    }
    m_listened.clear();
    m_resampler.process(samples, count, m_listened);
    listen(m_listened.data(), m_listened.size(), out);
}

void FiveToneDetector::listen(const float* samples, std::size_t count,
                              std::vector<FiveToneReport>& out)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_ring[m_ringPos] = samples[i];
        m_ringPos = (m_ringPos + 1) % m_ring.size();
        ++m_samples;
        if (++m_sinceHop < m_hop || m_samples < m_window)
            continue;
        m_sinceHop = 0;
        analyse(out);
    }
}

void FiveToneDetector::finish(std::vector<FiveToneReport>& out)
{
    if (!m_resampler.passthrough()) {
        m_listened.clear();
        m_resampler.finish(m_listened);
        listen(m_listened.data(), m_listened.size(), out);
    }
    if (m_havePrevious) {
        classify(m_previousClass, m_previousSiren, m_previousCentre, out);
        m_havePrevious = false;
    }
    if (m_toneRun.active)
        closeToneRun(out);
    endSequence(out);
    settle(m_samples, true, out);
}

void FiveToneDetector::analyse(std::vector<FiveToneReport>& out)
{
    const std::size_t n = m_ring.size();
    std::copy(m_ring.begin() + static_cast<std::ptrdiff_t>(m_ringPos), m_ring.end(),
              m_block.begin());
    std::copy(m_ring.begin(), m_ring.begin() + static_cast<std::ptrdiff_t>(m_ringPos),
              m_block.begin() + static_cast<std::ptrdiff_t>(n - m_ringPos));
    double energy = 0;
    for (const float x : m_block)
        energy += static_cast<double>(x) * x;
    const double meanPower = energy / static_cast<double>(n);

    int cls = kNone;
    if (meanPower <= kSilencePower) {
        m_heldSiren = 0;
    } else {
        // Share of the window's power: 2 |X|^2 / (N^2 mean power), 1 for a
        // clean tone on a bin.
        const double scale = 2.0 / (static_cast<double>(n) * static_cast<double>(n) * meanPower);
        const Strongest tone = strongest(m_classCount, [&](int c) {
            return share(m_toneBins[static_cast<std::size_t>(c)], scale);
        });
        if (tone.first >= kMinShare && tone.first >= kDominance * tone.second)
            cls = tone.index;
        if (m_sirenWindow)
            m_heldSiren = sirenOfWindow(scale);
    }
    const int siren = m_heldSiren;
    m_sirenWindow = !m_sirenWindow;

    const std::int64_t centre = m_samples - m_window / 2;
    if (!m_havePrevious) {
        m_havePrevious = true;
    } else {
        // One-window smoothing: a window that disagrees with both neighbours
        // while they agree takes their class.
        const int smoothed = m_beforeClass == cls ? cls : m_previousClass;
        const int smoothedSiren = m_beforeSiren == siren ? siren : m_previousSiren;
        classify(smoothed, smoothedSiren, m_previousCentre, out);
        m_beforeClass = m_previousClass;
        m_beforeSiren = m_previousSiren;
    }
    m_previousClass = cls;
    m_previousSiren = siren;
    m_previousCentre = centre;
}

double FiveToneDetector::share(const Bins& bins, double scale) const
{
    double best = 0;
    for (const Goertzel& g : bins)
        best = std::max(best, g.power(m_block.data(), m_block.size()));
    return best * scale;
}

int FiveToneDetector::sirenOfWindow(double scale) const
{
    const double base = share(m_sirenBase, scale);
    const Strongest partner = strongest(kSirenPartners, [&](int p) {
        return share(m_sirenPartner[static_cast<std::size_t>(p)], scale);
    });
    if (base >= kSirenMinShare && partner.first >= kSirenMinShare &&
        partner.first >= kDominance * partner.second &&
        std::max(base, partner.first) <= kSirenMaxImbalance * std::min(base, partner.first))
        return static_cast<int>(kSirenKinds[partner.index]);
    return 0;
}

void FiveToneDetector::classify(int cls, int siren, std::int64_t centre,
                                std::vector<FiveToneReport>& out)
{
    trackTone(cls, centre, out);
    trackSiren(siren, centre, out);
    settle(centre, false, out);
}

std::int64_t FiveToneDetector::startEdge(const Run& run) const
{
    return run.first;
}

std::int64_t FiveToneDetector::endEdge(const Run& run) const
{
    return run.last;
}

void FiveToneDetector::trackTone(int cls, std::int64_t centre, std::vector<FiveToneReport>& out)
{
    Run& run = m_toneRun;
    if (run.active) {
        if (cls == run.cls)
            run.last = centre;
        else if (cls != kNone || centre - run.last > kBridgeWindows * m_hop)
            closeToneRun(out);
    }
    if (!run.active && cls != kNone)
        run = Run{cls, centre, centre, true, false};

    if (run.active && run.cls == m_wakeClass && !run.reported &&
        run.last - run.first >= static_cast<std::int64_t>(kWakeMinSeconds * m_sampleRate)) {
        run.reported = true;
        if (m_pending && startEdge(run) > m_pending->end)
            m_wakeStart = startEdge(run);
    }

    if (!m_sequence.empty()) {
        const std::int64_t gapEnd =
            m_sequence.back().end + static_cast<std::int64_t>(kMaxToneGap * m_toneSamples);
        // A run that is already too long for a tone (a double tone's upper
        // tone near a digit's frequency, right after the call) does not
        // hold the call back.
        const bool continuing =
            run.active && startEdge(run) <= gapEnd && endEdge(run) - startEdge(run) <= m_maxTone;
        if (!continuing && centre > gapEnd + m_window)
            endSequence(out);
    }
}

void FiveToneDetector::closeToneRun(std::vector<FiveToneReport>& out)
{
    Run& run = m_toneRun;
    run.active = false;
    const Tone tone{run.cls, startEdge(run), endEdge(run)};
    const std::int64_t length =
        tone.end - tone.start + static_cast<std::int64_t>(kLengthAllowance * m_window);
    if (length < m_minTone)
        return; // a blip: neither a tone nor a break
    const bool setTone = run.cls <= kRepeatClass;
    if (length > m_maxTone || !setTone) {
        endSequence(out);
        return;
    }
    if (!m_sequence.empty() &&
        tone.start - m_sequence.back().end > static_cast<std::int64_t>(kMaxToneGap * m_toneSamples))
        endSequence(out);
    m_sequence.push_back(tone);
    if (m_sequence.size() > kDigits)
        m_overlong = true;
}

void FiveToneDetector::endSequence(std::vector<FiveToneReport>& out)
{
    const bool complete = m_sequence.size() == kDigits && !m_overlong;
    std::string digits;
    if (complete) {
        for (std::size_t i = 0; i < m_sequence.size(); ++i) {
            const int cls = m_sequence[i].cls;
            // The same tone twice in a row is a tone broken by a dropout, not
            // a call: a sender repeats a digit with the repeat tone.
            if (i > 0 && cls == m_sequence[i - 1].cls) {
                digits.clear();
                break;
            }
            if (cls == kRepeatClass) {
                if (i == 0) {
                    digits.clear();
                    break;
                }
                digits.push_back(digits.back());
            } else {
                digits.push_back(static_cast<char>('0' + cls));
            }
        }
    }
    const std::int64_t end = m_sequence.empty() ? 0 : m_sequence.back().end;
    m_sequence.clear();
    m_overlong = false;
    if (digits.size() == kDigits)
        callHeard(digits, end, out);
}

void FiveToneDetector::callHeard(const std::string& digits, std::int64_t end,
                                 std::vector<FiveToneReport>& out)
{
    if (m_pending && m_pending->digits == digits) {
        m_pending->end = end;
        m_wakeStart.reset();
        return;
    }
    if (m_pending)
        report(FiveToneKind::Unclear, out);
    m_pending = Pending{digits, end};
    m_wakeStart.reset();
}

void FiveToneDetector::trackSiren(int siren, std::int64_t centre, std::vector<FiveToneReport>& out)
{
    (void)out;
    Run& run = m_sirenRun;
    if (run.active) {
        if (siren == run.cls)
            run.last = centre;
        else if (siren != 0 || centre - run.last > kSirenBridgeWindows * m_hop)
            run.active = false;
    }
    if (!run.active && siren != 0)
        run = Run{siren, centre, centre, true, false};
    if (run.active && !run.reported &&
        run.last - run.first >= static_cast<std::int64_t>(kSirenMinSeconds * m_sampleRate))
        run.reported = true; // confirmed; settle() decides whether it follows a call
}

void FiveToneDetector::settle(std::int64_t now, bool final, std::vector<FiveToneReport>& out)
{
    if (!m_pending)
        return;
    if (m_wakeStart) {
        const double pause = static_cast<double>(*m_wakeStart - m_pending->end) / m_sampleRate;
        report(pause >= kWakeEarliestSeconds && pause <= kWakeLatestSeconds ? FiveToneKind::WakeTone
                                                                            : FiveToneKind::Unclear,
               out);
        return;
    }
    // A confirmed double tone that began with or after the call, within the
    // follow-up time. It may have been confirmed before the call was
    // complete (while the call's end was still being measured).
    const std::int64_t slack = static_cast<std::int64_t>(kEdgeSlackSeconds * m_sampleRate);
    const std::int64_t latest =
        m_pending->end + static_cast<std::int64_t>(kFollowUpSeconds * m_sampleRate);
    if (m_sirenRun.reported && startEdge(m_sirenRun) >= m_pending->end - slack &&
        startEdge(m_sirenRun) <= latest) {
        report(static_cast<FiveToneKind>(m_sirenRun.cls), out);
        return;
    }
    if (final) {
        report(FiveToneKind::Unclear, out);
        return;
    }
    if (now - m_pending->end < static_cast<std::int64_t>(kFollowUpSeconds * m_sampleRate))
        return;
    // A follow-up that began in time but is not confirmed yet keeps the call
    // waiting until it is confirmed or breaks off.
    if (m_sirenRun.active && !m_sirenRun.reported && startEdge(m_sirenRun) <= latest)
        return;
    if (m_toneRun.active && m_toneRun.cls == m_wakeClass && !m_toneRun.reported &&
        startEdge(m_toneRun) <= latest)
        return;
    report(FiveToneKind::Unclear, out);
}

void FiveToneDetector::report(FiveToneKind kind, std::vector<FiveToneReport>& out)
{
    out.push_back(FiveToneReport{m_channel, m_pending->digits, kind, m_setName});
    m_pending.reset();
    m_wakeStart.reset();
}

} // namespace rufana::decoder
