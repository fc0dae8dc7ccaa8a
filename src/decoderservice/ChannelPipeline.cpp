#include "decoderservice/ChannelPipeline.h"

#include "decoder/MultimonOutput.h"

#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rufana::decoderservice {

namespace {

// A multimon-ng that dies is started again, but not for ever: a broken
// installation would otherwise spin.
constexpr int kMaxRestarts = 5;

void note(int channel, const QString& text)
{
    std::fprintf(stderr, "rufana-decoder: channel %d: %s\n", channel, qPrintable(text));
}

} // namespace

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
}

ChannelPipeline::~ChannelPipeline()
{
    if (m_multimon) {
        m_multimon->disconnect(this);
        m_multimon->kill();
        m_multimon->waitForFinished(1000);
    }
}

bool ChannelPipeline::start()
{
    if (m_setup.multimonDemodulators().empty())
        return true;
    if (QStandardPaths::findExecutable("multimon-ng").isEmpty()) {
        note(m_channel, "multimon-ng not found (Debian package multimon-ng): POCSAG is not "
                        "decoded");
        return false;
    }
    startMultimon();
    return true;
}

void ChannelPipeline::startMultimon()
{
    QStringList args{"-q", "-j", "-c"};
    for (const std::string& demod : m_setup.multimonDemodulators())
        args << "-a" << QString::fromStdString(demod);
    args << "-t"
         << "raw"
         << "-";
    m_multimon = new QProcess(this);
    m_multimon->setProcessChannelMode(QProcess::SeparateChannels);
    // Its statistics and warnings are not messages; they would only fill a
    // pipe nobody reads.
    m_multimon->setStandardErrorFile(QProcess::nullDevice());
    connect(m_multimon, &QProcess::readyReadStandardOutput, this, &ChannelPipeline::readMultimon);
    connect(m_multimon, &QProcess::finished, this, &ChannelPipeline::multimonEnded);
    m_multimon->start("multimon-ng", args);
}

void ChannelPipeline::multimonEnded()
{
    readMultimon();
    if (m_finishing)
        return;
    m_multimon->deleteLater();
    m_multimon = nullptr;
    if (++m_restarts > kMaxRestarts) {
        note(m_channel, "multimon-ng keeps ending: POCSAG is no longer decoded");
        return;
    }
    note(m_channel, "multimon-ng ended unexpectedly; starting it again");
    startMultimon();
}

void ChannelPipeline::feed(const std::vector<float>& samples)
{
    m_resampled.clear();
    m_resampler.process(samples.data(), samples.size(), m_resampled);
    decode(m_resampled);
    if (m_multimon && m_multimon->state() != QProcess::NotRunning) {
        QByteArray pcm(static_cast<qsizetype>(m_resampled.size() * 2), Qt::Uninitialized);
        char* p = pcm.data();
        for (const float x : m_resampled) {
            const auto v = static_cast<std::int16_t>(
                std::lround(std::clamp(x, -1.0F, 32767.0F / 32768.0F) * 32768.0F));
            p[0] = static_cast<char>(v & 0xFF);
            p[1] = static_cast<char>((v >> 8) & 0xFF);
            p += 2;
        }
        m_multimon->write(pcm);
    }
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
}

void ChannelPipeline::finish()
{
    m_resampled.clear();
    m_resampler.finish(m_resampled);
    // Half a second of silence carries the last bits and tones through the
    // demodulators' filters.
    m_resampled.resize(m_resampled.size() + kDecoderRate / 2, 0.0F);
    std::vector<float> tail;
    tail.swap(m_resampled);
    decode(tail);
    if (m_fiveTone) {
        m_calls.clear();
        m_fiveTone->finish(m_calls);
        for (const decoder::FiveToneReport& call : m_calls)
            m_sink(call);
    }
    m_finishing = true;
    if (m_multimon && m_multimon->state() != QProcess::NotRunning) {
        QByteArray pcm(static_cast<qsizetype>(tail.size() * 2), '\0');
        m_multimon->write(pcm);
        m_multimon->closeWriteChannel();
    }
}

bool ChannelPipeline::finished() const
{
    return !m_multimon || m_multimon->state() == QProcess::NotRunning;
}

qint64 ChannelPipeline::backlog() const
{
    return m_multimon ? m_multimon->bytesToWrite() : 0;
}

void ChannelPipeline::readMultimon()
{
    if (!m_multimon)
        return;
    m_multimonLine += m_multimon->readAllStandardOutput();
    qsizetype end;
    while ((end = m_multimonLine.indexOf('\n')) >= 0) {
        const QByteArray line = m_multimonLine.left(end);
        m_multimonLine.remove(0, end + 1);
        if (const std::optional<decoder::DecodedMessage> message = decoder::parseMultimonLine(
                std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                m_channel))
            m_sink(*message);
    }
    // A line without end that grows beyond any real one is not output.
    if (m_multimonLine.size() > 64 * 1024)
        m_multimonLine.clear();
}

} // namespace rufana::decoderservice
