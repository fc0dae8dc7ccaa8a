#pragma once

#include "decoder/DecoderConfig.h"
#include "decoder/FiveToneDetector.h"
#include "decoder/FmsDemodulator.h"
#include "decoder/Reports.h"
#include "decoder/Resampler.h"

#include <QObject>
#include <QProcess>
#include <functional>
#include <memory>
#include <vector>

namespace rufana::decoderservice {

// Everything one input channel goes through: resampling to the decoders'
// 22050 Hz, the five-tone detector, the FMS demodulator, and a multimon-ng
// process for POCSAG fed through a pipe. Decoded messages are handed to the sink as they
// come.
class ChannelPipeline : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDecoderRate = 22050;
    using Sink = std::function<void(const decoder::DecodedMessage&)>;

    ChannelPipeline(int channel, const decoder::ChannelSetup& setup, int inputRate, Sink sink,
                    QObject* parent = nullptr);
    ~ChannelPipeline() override;

    // Starts multimon-ng when the channel needs it; false (with a message on
    // stderr) when it cannot run, and then POCSAG is not decoded.
    bool start();
    void feed(const std::vector<float>& samples);
    // End of input: settles the detector and lets multimon-ng finish.
    void finish();
    // Everything decoded has been handed on.
    bool finished() const;
    // Bytes written to multimon-ng that it has not taken yet.
    qint64 backlog() const;

private:
    void readMultimon();
    void multimonEnded();
    void startMultimon();
    void decode(const std::vector<float>& samples);

    int m_channel;
    decoder::ChannelSetup m_setup;
    Sink m_sink;
    decoder::Resampler m_resampler;
    std::unique_ptr<decoder::FiveToneDetector> m_fiveTone;
    std::unique_ptr<decoder::FmsDemodulator> m_fms;
    QProcess* m_multimon = nullptr;
    QByteArray m_multimonLine;
    std::vector<float> m_resampled;
    std::vector<decoder::FiveToneReport> m_calls;
    std::vector<decoder::FmsReport> m_telegrams;
    bool m_finishing = false;
    int m_restarts = 0;
};

} // namespace rufana::decoderservice
