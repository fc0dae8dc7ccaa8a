#pragma once

#include "decoder/DecoderConfig.h"
#include "decoder/FiveToneDetector.h"
#include "decoder/FmsDemodulator.h"
#include "decoder/PocsagDemodulator.h"
#include "decoder/Reports.h"
#include "decoder/Resampler.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace rufana::decoderservice {

// Everything one input channel goes through: resampling to the decoders'
// 22050 Hz, the five-tone detector, the FMS demodulator and a POCSAG
// demodulator per bit rate. Decoded messages are handed to the sink as they
// come.
class ChannelPipeline : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDecoderRate = 22050;
    using Sink = std::function<void(const decoder::DecodedMessage&)>;

    ChannelPipeline(int channel, const decoder::ChannelSetup& setup, int inputRate, Sink sink,
                    QObject* parent = nullptr);

    // Every decoder runs in this process, so there is nothing to start, and
    // everything is decoded and handed on by the time feed() and finish()
    // return: start() is always true, finished() true and backlog() 0 (the
    // service's drain and flow control still ask).
    bool start() { return true; }
    void feed(const std::vector<float>& samples);
    // End of input: settles the detectors.
    void finish();
    bool finished() const { return true; }
    qint64 backlog() const { return 0; }

private:
    void decode(const std::vector<float>& samples);

    int m_channel;
    decoder::ChannelSetup m_setup;
    Sink m_sink;
    decoder::Resampler m_resampler;
    std::unique_ptr<decoder::FiveToneDetector> m_fiveTone;
    std::unique_ptr<decoder::FmsDemodulator> m_fms;
    std::vector<decoder::PocsagDemodulator> m_pocsag;
    std::vector<float> m_resampled;
    std::vector<decoder::FiveToneReport> m_calls;
    std::vector<decoder::FmsReport> m_telegrams;
    std::vector<decoder::PocsagReport> m_pages;
};

} // namespace rufana::decoderservice
