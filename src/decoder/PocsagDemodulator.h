#pragma once

#include "decoder/PocsagCode.h"
#include "decoder/Reports.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace rufana::decoder {

// POCSAG at one bit rate (512, 1200 or 2400 baud) on one channel, from the
// receiver's discriminator output: two-level NRZ, a "1" the lower level (a
// receiver that delivers it the other way up is read as well).
//
// How it listens:
//   - A slow average takes off what DC the receiver adds; a running sum over
//     one bit's length is the matched filter of the rectangular bits.
//   - A transmission starts where the filter's signs, read one bit length
//     apart, show the sync word with at most two bits wrong right after at
//     least 26 of 32 bits of the alternating preamble. Noise or speech that
//     happens to show a sync word is not enough; a preamble in front of it is
//     what every sender puts there. The bit length is tried at 2 % and 1 %
//     either side of the nominal one, for a sender or sound card whose clock
//     is off; of the neighbouring samples and bit lengths that match, the one
//     with the strongest correlation with the pattern starts the bit clock.
//   - A loop keeps the clock on the transitions from then on (the filter's
//     value half a bit before each decision tells whether the clock is early
//     or late), so the clock follows a sender over many batches.
//   - Each batch must start with the sync word (at most four bits wrong). A
//     batch whose sync word is lost is passed over; a second one ends the
//     transmission.
//   - Every word is corrected as PocsagCode.h says. An address word opens a
//     message; message words add to it; the next address word or an idle
//     word ends it, and it is reported at the end of that batch unless more
//     than three of the batch's words could not be put right (then the batch
//     is more noise than signal). A message with a word that could not be
//     corrected, or one whose batch was passed over, is dropped whole: a
//     message is reported as sent or not at all.
class PocsagDemodulator
{
public:
    PocsagDemodulator(int channel, int baud, int sampleRate);

    // Samples in -1..1. Messages received whole are appended to out.
    void feed(const float* samples, std::size_t count, std::vector<PocsagReport>& out);

private:
    struct Candidate
    {
        std::int64_t end = 0; // sample of the sync word's last bit decision
        double score = 0;     // correlation with the pattern
        double period = 0;    // samples per bit
        bool inverted = false;
    };
    struct Message
    {
        long ric = 0;
        int function = 0;
        std::vector<std::uint32_t> chunks;
    };

    void step(float sample, std::vector<PocsagReport>& out);
    float filtered(std::int64_t at) const;
    double filteredAt(double at) const;
    void hunt();
    std::optional<Candidate> match(std::size_t rateIndex) const;
    void lock(const Candidate& candidate);
    void receiveBit(std::vector<PocsagReport>& out);
    void wordComplete(std::uint32_t word, std::vector<PocsagReport>& out);
    void readWord(std::uint32_t word, int index);
    PocsagReliability reliability() const;
    void endMessage();
    void batchComplete(std::vector<PocsagReport>& out);

    int m_channel;
    int m_baud;
    double m_bitSamples;
    std::vector<float> m_window; // the last bit's length of input, for the running sum
    std::size_t m_windowAt = 0;
    double m_sum = 0;
    double m_dc = 0;
    double m_dcGain;
    std::vector<float> m_ring; // matched filter output by sample number
    std::size_t m_mask;
    std::int64_t m_now = -1;
    std::int64_t m_refreshAt;
    std::int64_t m_huntStep;
    // Per bit length tried, the samples from each pattern bit back to the
    // sync word's last one.
    std::vector<std::vector<std::int64_t>> m_offsets;
    std::optional<Candidate> m_best;
    std::int64_t m_quietUntil = 0;

    // The bit clock and what it has read.
    bool m_locked = false;
    bool m_inverted = false;
    double m_nextBit = 0;
    double m_period = 0;
    double m_lastSoft = 0;
    double m_level = 0; // mean square of the decisions, for the loop's gain
    std::uint32_t m_word = 0;
    std::array<float, 32> m_soft{}; // the word's decisions, bit 0 the last one sent
    int m_bits = 0;
    int m_wordIndex = 0; // 0 the sync word, 1-16 the batch's words
    bool m_skipping = false;
    int m_badWords = 0; // in this batch, words that could not be put right
    std::optional<Message> m_message;
    std::vector<PocsagReport> m_ended; // in this batch, reported at its end
};

} // namespace rufana::decoder
