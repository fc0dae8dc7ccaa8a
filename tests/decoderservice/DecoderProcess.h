#pragma once

// The real rufana-decoder as a child process on a free port of 127.0.0.1,
// with a configuration file of the test's own, for tests that talk to it
// over TCP or read what it prints.

#include "signal/FiveTone.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <vector>

namespace rufana::test {

inline quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Raw signed 16-bit little-endian bytes of samples in -1..1.
inline QByteArray pcm16(const std::vector<float>& samples)
{
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(samples.size() * 2));
    for (const float x : samples) {
        const auto v = static_cast<std::int16_t>(std::max(-1.0F, std::min(x, 0.99997F)) * 32768);
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>((v >> 8) & 0xFF));
    }
    return bytes;
}

// A mono 16-bit WAV file of samples.
inline QByteArray wav16(const std::vector<float>& samples, int rate)
{
    const QByteArray data = pcm16(samples);
    const auto u32 = [](quint32 v) {
        const char b[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                          char(v >> 24)};
        return QByteArray(b, 4);
    };
    const auto u16 = [](quint16 v) {
        const char b[] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(b, 2);
    };
    return "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(quint32(rate)) + u32(quint32(rate * 2)) + u16(2) + u16(16) + "data" +
           u32(quint32(data.size())) + data;
}

// A ZVEI1 call at 22050 Hz, 16-bit, with 0.5 s of silence before it and 2 s
// after it, written to `path`: what a sound input plays to the service.
inline bool writeZvei1CallWav(const QString& path, const std::string& code)
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    state.SampleRate = 22050;
    signal::RenderFiveToneCall(state, signal::SelectToneSet(signal::BuildToneTable(), 1), code);
    std::vector<float> samples(11025, 0.0F);
    for (const unsigned char b : state.SampleBytes)
        samples.push_back((static_cast<int>(b) - 128) / 128.0F);
    samples.resize(samples.size() + 22050 * 2, 0.0F);
    return writeAll(path, wav16(samples, 22050));
}

struct DecoderProcess
{
    QTemporaryDir dir;
    QProcess process;
    quint16 port = 0;
    QByteArray err;

    ~DecoderProcess() { stop(); }

    QString configPath() const { return dir.filePath("decoder.conf"); }

    // Starts with `args` (the listen address and the configuration file are
    // added) and waits until it listens. An empty config writes the default
    // one: the station's default login, only channel 0. On `onPort`, or a
    // free port when it is 0.
    bool start(const QStringList& args, const QByteArray& config = {}, quint16 onPort = 0)
    {
        writeAll(configPath(), config.isEmpty() ? QByteArray("user = User\npassword = Ljvocluk\n"
                                                             "channel1 = off\n")
                                                : config);
        port = onPort != 0 ? onPort : freePort();
        err.clear();
        process.setProgram(binDir() + "/rufana-decoder");
        process.setArguments(QStringList{"--listen", "127.0.0.1:" + QString::number(port),
                                         "--config", configPath()} +
                             args);
        process.start();
        if (!process.waitForStarted(kRealTimeWaitMs))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!err.contains("listening on") && waited.elapsed() < kRealTimeWaitMs) {
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
            err += process.readAllStandardError();
        }
        return err.contains("listening on");
    }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }

    bool running() const { return process.state() == QProcess::Running; }
};

} // namespace rufana::test
