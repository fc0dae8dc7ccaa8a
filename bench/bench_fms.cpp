// Rendering cost of FMS transmissions. A telegram is 68 bits of 1200 baud
// (about 57 ms of audio), the longest short text 99 characters (about 1 s);
// the station renders each while the operator holds the key, so it must take
// a tiny fraction of the audio's duration. The counter realtime_x is seconds
// of audio per second of CPU time. "Render" is coding and modulation; "File"
// adds the bytes of "ra.wav" (header, 6000-byte tail, CR LF).

#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"
#include "signal/WavFile.h"

#include <benchmark/benchmark.h>

using namespace rufana::signal;

namespace {

constexpr double kStereoBytesPerSecond = 44100.0 * 4;

void reportRealTime(benchmark::State& state, std::size_t sampleBytes)
{
    const double audioSeconds = double(sampleBytes) / kStereoBytesPerSecond;
    state.counters["audio_ms"] = audioSeconds * 1000;
    state.counters["realtime_x"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

FmsFields telegramFields()
{
    return *fmsFieldsFromText({.address = "D8660031", .symbol = "3"}).fields;
}

// 99 characters, the most the short-text window takes.
std::string shortText99()
{
    std::string text("Einsatz: Brand in Lagerhalle, Industriestra\xDF"
                     "e 12. Zufahrt \xFC"
                     "ber Tor 3, Hydrant vor Halle 2. R\xFC"
                     "ckmeldung!");
    text.resize(kShortTextMaxChars);
    return text;
}

void BM_FmsTelegramRender(benchmark::State& state)
{
    const FmsFields fields = telegramFields();
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    std::size_t sampleBytes = 0;
    for (auto _ : state) {
        const FmsIdentifierResult id = makeFmsIdentifier(fields);
        const std::string samples = renderFmsTelegram(synthesis, *id.identifier);
        sampleBytes = samples.size();
        benchmark::DoNotOptimize(samples.data());
    }
    reportRealTime(state, sampleBytes);
}
BENCHMARK(BM_FmsTelegramRender);

void BM_FmsTelegramFile(benchmark::State& state)
{
    const FmsFields fields = telegramFields();
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    std::size_t sampleBytes = 0;
    for (auto _ : state) {
        const FmsIdentifierResult id = makeFmsIdentifier(fields);
        std::string samples = renderFmsTelegram(synthesis, *id.identifier);
        sampleBytes = samples.size();
        const std::string file = FmsFileBytes(std::move(samples), FmsTail::Silence);
        benchmark::DoNotOptimize(file.data());
    }
    reportRealTime(state, sampleBytes);
}
BENCHMARK(BM_FmsTelegramFile);

void BM_FmsShortText99Render(benchmark::State& state)
{
    const std::string text = shortText99();
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    std::size_t sampleBytes = 0;
    for (auto _ : state) {
        const ShortTextResult coded = codeShortText("D8660031", text);
        const std::string samples = renderShortText(synthesis, *coded.coding);
        sampleBytes = samples.size();
        benchmark::DoNotOptimize(samples.data());
    }
    reportRealTime(state, sampleBytes);
}
BENCHMARK(BM_FmsShortText99Render);

void BM_FmsShortText99File(benchmark::State& state)
{
    const std::string text = shortText99();
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    std::size_t sampleBytes = 0;
    for (auto _ : state) {
        const ShortTextResult coded = codeShortText("D8660031", text);
        std::string samples = renderShortText(synthesis, *coded.coding);
        sampleBytes = samples.size();
        const std::string file = FmsFileBytes(std::move(samples), FmsTail::Silence);
        benchmark::DoNotOptimize(file.data());
    }
    reportRealTime(state, sampleBytes);
}
BENCHMARK(BM_FmsShortText99File);

} // namespace
