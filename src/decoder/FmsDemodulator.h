#pragma once

#include "decoder/HumFilter.h"
#include "decoder/Reports.h"

#include <array>
#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::decoder {

// The 48 bits that follow the sync word of an FMS telegram (40 data bits, 7
// check bits, the closing bit) as a message, only when the check bits are
// those the station's own FMS code computes for the data: a damaged
// telegram is dropped, never turned into a different, valid one.
std::optional<FmsReport> fmsFromBits(std::string_view bits, int channel);

// FMS telegrams and short texts of one channel, demodulated here rather than
// by multimon-ng, which knows no short texts.
//
// The signal is 1200 baud FSK, "1" 1200 Hz and "0" 1800 Hz with continuous
// phase (signal/FmsModulator.h). How it listens:
//   - A linear-phase high-pass first takes out mains hum (HumFilter.h).
//   - Two quadrature correlators, one per tone, each over the last bit's
//     length of samples; the normalised difference of their energies is the
//     soft bit, +1 for a clean "1", -1 for a clean "0" (the two tones are not
//     orthogonal over one bit, so a clean tone gives about +-0.4).
//   - A telegram starts where the soft bits, read one bit length apart (the
//     nominal one and 2 % either side), give the preamble and the sync word,
//     every bit right, and the tones stand well above the in-band noise
//     floor (the quietest 20 ms of the last second); of the neighbouring
//     samples where that holds, the one with the strongest correlation with
//     that pattern starts a bit clock, one per bit length that fits. Of the
//     clocks whose bits pass the check bits within a few bits of one
//     another, the one whose bits, sync word included, fit one steady clock
//     best over the whole telegram is the telegram: a clock that slipped a
//     bit in a run of equal bits reads the same tones as a different word,
//     and the check bits are a polynomial code, so a codeword moved by one
//     bit often passes them too. Such a clock's decisions can stand as clear
//     as the right one's, but no steady clock reads its bits from the tones.
//     A reading whose fit is poor, or whose transitions came off its clock,
//     is damaged even when its check bits pass, and is dropped.
//   - A loop keeps the bit clock on the signal from then on (the timing
//     error is read half a bit before each decision, as the transitions
//     show it), so a short text of more than a hundred blocks stays in step.
//   - The 48 bits after the sync word must pass the check bits and end in
//     the closing "0". A header
//     with the short-text trailer "01010111" in place of status and control
//     nibble is followed by 48-bit blocks (signal/ShortText.h); the text is
//     reported only when every block passes its check bits, its trailer and
//     every character's parity. Otherwise the header is reported as the
//     status "A" telegram it is, without a text.
// Texts are code page 1252, the German letters mapped back from their 7-bit
// codes, the line-break code as a line feed (where the evaluator breaks the
// free text's lines), the blanks that fill the last block dropped.
class FmsDemodulator
{
public:
    FmsDemodulator(int channel, int sampleRate);

    // Samples in -1..1. Telegrams and short texts received whole are
    // appended to out.
    void feed(const float* samples, std::size_t count, std::vector<FmsReport>& out);

private:
    enum class Stage
    {
        Telegram,
        FirstBlock,
        TextBlocks,
        Done,
    };
    struct Candidate
    {
        std::int64_t end = 0; // sample of the sync word's last bit decision
        double score = 0;     // mean correlation with the pattern
        double rate = 1;      // bit length relative to the nominal one
        double energy = 0;    // the tones' mean energy at the pattern's decisions
    };
    // The bits after one sync word, read with a bit clock of their own.
    struct Receiver
    {
        Stage stage = Stage::Telegram;
        double nextBit = 0; // sample position of the next bit decision
        double period = 0;  // the loop's bit length
        double lastSoft = 0;
        double level = 0;  // mean square of the soft bits, for the loop's gain
        std::string bits;  // the block being received
        double timing = 0; // sum of the block's |timing error| at transitions
        int transitions = 0;
        double blockTiming = 0; // the last whole block's mean |timing error|
        double floor = 0;       // the in-band noise floor when the sync word came
        double syncEnergy = 0;
        double energy = 0; // sum of the tones' energy at the block's decisions
        double blockEnergy = 0;
        double lastAt = 0; // sample position of the last decision
        double fit = 0;    // telegramFit of the block
        std::string header;
        int blockCount = 0;
        int blocksDone = 0;
        std::string text; // 7-bit characters received so far
    };

    // A telegram whose check bits passed, held while the other clocks
    // locked on the same sync word finish their block.
    struct Held
    {
        Receiver receiver;
        std::vector<FmsReport> messages;
        std::int64_t decideAt = 0;
    };

    void step(float sample, std::vector<FmsReport>& out);
    void hold(Receiver&& receiver, std::vector<FmsReport>&& messages);
    void decide(std::vector<FmsReport>& out);
    // Where a sample's values are in m_soft and m_tonality.
    std::size_t ringIndex(std::int64_t at) const;
    void trackFloor(double energy);
    // The mean signed soft bit of the sync pattern and the block just read,
    // at the steady bit clock that fits them best.
    double telegramFit(const Receiver& r) const;
    double softBit(std::int64_t at) const;
    double softBitAt(double at) const;
    void hunt();
    // Reads the bits that are due; true when a telegram's check bits passed.
    bool receive(Receiver& r, std::vector<FmsReport>& out);
    bool blockComplete(Receiver& r, std::vector<FmsReport>& out);
    void reportText(Receiver& r, std::vector<FmsReport>& out);
    void reportHeader(const Receiver& r, std::vector<FmsReport>& out);

    int m_channel;
    double m_bitSamples;  // nominal bit length in samples
    std::size_t m_window; // correlator length: one bit, rounded
    HumFilter m_humFilter;
    std::vector<float> m_filtered; // the piece being fed, hum taken out
    std::vector<std::complex<float>> m_markTable;
    std::vector<std::complex<float>> m_spaceTable;
    std::size_t m_phase = 0;
    std::vector<std::complex<double>> m_markRing;
    std::vector<std::complex<double>> m_spaceRing;
    std::complex<double> m_markSum;
    std::complex<double> m_spaceSum;
    std::vector<double> m_powerRing; // the input's power over the same window
    double m_powerSum = 0;
    std::vector<float> m_soft; // soft bits of the recent samples, by sample number
    // The share of the window's input energy that the two tones hold, by
    // sample number like m_soft.
    std::vector<float> m_tonality;
    std::vector<float> m_energy; // the two tones' energy, by sample number
    std::int64_t m_now = -1;     // number of the newest sample
    // The in-band noise floor: the quietest of the last second's mean tone
    // energies over a fiftieth of a second.
    std::int64_t m_floorBlock = 1;
    std::int64_t m_blockFill = 0;
    double m_blockSum = 0;
    std::array<double, 50> m_floorBlocks{};
    std::size_t m_floorAt = 0;
    std::size_t m_floorCount = 0;
    double m_floor = 0;

    // Per bit length tried, samples from each pattern bit to the sync word's
    // end, longest bit length last.
    std::vector<std::vector<std::int64_t>> m_syncOffsets;
    std::string m_syncPattern;
    // Per bit length, the best of the current run of matches.
    std::array<std::optional<Candidate>, 3> m_candidates;
    std::vector<Receiver> m_receivers;
    std::optional<Held> m_held;
};

} // namespace rufana::decoder
