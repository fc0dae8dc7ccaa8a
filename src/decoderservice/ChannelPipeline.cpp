#include "decoderservice/ChannelPipeline.h"

namespace rufana::decoderservice {

ChannelPipeline::ChannelPipeline(int channel, const decoder::ChannelSetup& setup, int inputRate,
                                 Sink sink, QObject* parent)
    : QObject(parent), m_channel(channel), m_setup(setup), m_sink(std::move(sink)),
      m_resampler(inputRate, kDecoderRate)
{
    if (setup.toneSet != 0)
        m_fiveTone =
            std::make_unique<decoder::FiveToneDetector>(channel, setup.toneSet, kDecoderRate);
    if (setup.fms)
        m_fms = std::make_unique<decoder::FmsDemodulator>(channel, kDecoderRate);
    for (const int baud : setup.pocsagBauds())
        m_pocsag.emplace_back(channel, baud, kDecoderRate);
}

void ChannelPipeline::feed(const std::vector<float>& samples)
{
    m_resampled.clear();
    m_resampler.process(samples.data(), samples.size(), m_resampled);
    decode(m_resampled);
}

void ChannelPipeline::decode(const std::vector<float>& samples)
{
    if (m_fiveTone) {
        m_calls.clear();
        m_fiveTone->feed(samples.data(), samples.size(), m_calls);
        for (const decoder::FiveToneReport& call : m_calls)
            m_sink(call);
    }
    if (m_fms) {
        m_telegrams.clear();
        m_fms->feed(samples.data(), samples.size(), m_telegrams);
        for (const decoder::FmsReport& telegram : m_telegrams)
            m_sink(telegram);
    }
    // POCSAG is NRZ straight from the discriminator, its energy reaching down
    // to a few hertz (512 baud sends runs of twenty equal bits): it needs the
    // input without a high-pass that suits the tone decoders; the
    // demodulator takes off DC itself.
    for (decoder::PocsagDemodulator& pocsag : m_pocsag) {
        m_pages.clear();
        pocsag.feed(samples.data(), samples.size(), m_pages);
        for (const decoder::PocsagReport& page : m_pages)
            m_sink(page);
    }
}

void ChannelPipeline::finish()
{
    m_resampled.clear();
    m_resampler.finish(m_resampled);
    // Half a second of silence carries the last bits and tones through the
    // demodulators' filters.
    m_resampled.resize(m_resampled.size() + kDecoderRate / 2, 0.0F);
    decode(m_resampled);
    if (m_fiveTone) {
        m_calls.clear();
        m_fiveTone->finish(m_calls);
        for (const decoder::FiveToneReport& call : m_calls)
            m_sink(call);
    }
}

} // namespace rufana::decoderservice
