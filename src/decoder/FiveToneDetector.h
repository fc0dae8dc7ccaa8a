#pragma once

#include "decoder/Goertzel.h"
#include "decoder/Reports.h"
#include "decoder/Resampler.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rufana::decoder {

// Five-tone calls of one channel in one tone set (ZVEI1, ZVEI2, ZVEI3, CCIR,
// EEA; the frequencies come from the station's own tone table), with the
// follow-up that gives the call its kind.
//
// How it listens: at 11025 Hz (every tone lies below 3 kHz, and half the
// samples halve the filters' work), every 5 ms a 20 ms window is measured
// with Goertzel filters, four per tone spread over +-1.5 % so that a transmitter off by up
// to 2 % still lands near one of them. A window holds a tone when that tone
// carries a fair share of the window's whole power and clearly more than any
// other tone; measuring the share rather than an absolute level makes the
// detector indifferent to the input level. A one-window blip is smoothed
// away, and a dropout of up to three windows inside a tone is bridged.
//
// A tone counts when it lasts about the set's tone length (25 ms shorter to
// 20 ms longer); five
// of them in a row (gaps below 0.6 tone lengths) make a call, a sixth makes
// the run something else and it is dropped. The repeat tone stands for the
// digit before it.
//
// The kind is settled by what follows the call:
//   1  2600 Hz for at least 150 ms, starting 0.5 to 0.65 s after the call
//      (30 ms of measuring tolerance each side); outside that window it is 0
//   2  675 + 1240 Hz, 3  675 + 1860 Hz, 4  675 + 825 Hz, 5  675 + 2280 Hz,
//   6  675 + 1010 Hz: the double tone for at least 400 ms, starting within
//      1.5 s after the call; measured in every other window, which is
//      plenty for a tone that must last 400 ms
//   0  nothing of that within 1.5 s, or another call first
// The same call heard again before its kind is settled is one call (senders
// repeat the call before the follow-up); the follow-up is then measured from
// the repetition. So a call is reported when its kind is known: at most about
// 1.9 s after it ended.
class FiveToneDetector
{
public:
    // toneSet 1-5 (ZVEI1, ZVEI2, ZVEI3, CCIR, EEA); sampleRate of the input.
    FiveToneDetector(int channel, int toneSet, int sampleRate);

    // Samples in -1..1. Calls whose kind became known are appended to out.
    void feed(const float* samples, std::size_t count, std::vector<FiveToneReport>& out);
    // End of input: settles whatever is pending with what was heard.
    void finish(std::vector<FiveToneReport>& out);

    const std::string& toneSetName() const { return m_setName; }

private:
    static constexpr int kBinsPerTone = 4;
    static constexpr int kClassCount = 12; // 10 digits, repeat, wake tone (if not the repeat)
    static constexpr int kSirenPartners = 5;
    static constexpr int kNone = -1;

    struct Run
    {
        int cls = kNone;
        std::int64_t first = 0; // window centres, in samples
        std::int64_t last = 0;
        bool active = false;
        bool reported = false; // wake tone or siren already counted
    };
    struct Tone
    {
        int cls = kNone;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };
    struct Pending
    {
        std::string digits;
        std::int64_t end = 0;
    };

    void listen(const float* samples, std::size_t count, std::vector<FiveToneReport>& out);
    void analyse(std::vector<FiveToneReport>& out);
    using Bins = std::array<Goertzel, kBinsPerTone>;
    // The best share of the window's power among the bins of one tone.
    double share(const Bins& bins, double scale) const;
    int sirenOfWindow(double scale) const;
    void classify(int cls, int siren, std::int64_t centre, std::vector<FiveToneReport>& out);
    void trackTone(int cls, std::int64_t centre, std::vector<FiveToneReport>& out);
    void trackSiren(int siren, std::int64_t centre, std::vector<FiveToneReport>& out);
    void closeToneRun(std::vector<FiveToneReport>& out);
    void endSequence(std::vector<FiveToneReport>& out);
    void callHeard(const std::string& digits, std::int64_t end, std::vector<FiveToneReport>& out);
    void settle(std::int64_t now, bool final, std::vector<FiveToneReport>& out);
    void report(FiveToneKind kind, std::vector<FiveToneReport>& out);
    std::int64_t startEdge(const Run& run) const;
    std::int64_t endEdge(const Run& run) const;

    int m_channel;
    Resampler m_resampler; // the input down to the listening rate
    std::vector<float> m_listened;
    int m_sampleRate; // the listening rate
    std::string m_setName;
    int m_toneSamples;          // the set's tone length
    int m_window;               // samples per measured window
    int m_hop;                  // samples between windows
    std::int64_t m_minTone = 0; // accepted tone lengths
    std::int64_t m_maxTone = 0;
    int m_wakeClass; // class of 2600 Hz
    int m_classCount;
    std::array<std::array<Goertzel, kBinsPerTone>, kClassCount> m_toneBins;
    std::array<Goertzel, kBinsPerTone> m_sirenBase;
    std::array<std::array<Goertzel, kBinsPerTone>, kSirenPartners> m_sirenPartner;

    std::vector<float> m_ring; // the last m_window samples
    std::vector<float> m_block;
    std::size_t m_ringPos = 0;
    std::int64_t m_samples = 0; // samples fed so far
    int m_sinceHop = 0;
    bool m_sirenWindow = true; // whether this window measures the double tones
    int m_heldSiren = 0;       // the double tone of the last window that measured it

    // Classes of the last two windows, for the one-window smoothing.
    int m_previousClass = kNone;
    int m_beforeClass = kNone;
    int m_previousSiren = 0;
    int m_beforeSiren = 0;
    std::int64_t m_previousCentre = 0;
    bool m_havePrevious = false;

    Run m_toneRun;
    Run m_sirenRun;
    std::vector<Tone> m_sequence;
    bool m_overlong = false;
    std::optional<Pending> m_pending;
    std::optional<std::int64_t> m_wakeStart; // a confirmed 2600 Hz after the call
};

} // namespace rufana::decoder
