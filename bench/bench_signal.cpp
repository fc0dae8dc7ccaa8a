// Rendering speed of the tone signals. The real-time factor is signal
// length / render time: a five-tone call is 5 x 70 ms, a siren 5 s.

#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"

#include <benchmark/benchmark.h>

using namespace rufana::signal;

namespace {

void reportRealTime(benchmark::State& state, double signalSeconds)
{
    state.counters["realtime_x"] = benchmark::Counter(
        signalSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FiveToneCall(benchmark::State& state)
{
    const ToneParameters parameters = SelectToneSet(BuildToneTable(), 1);
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    for (auto _ : state) {
        RenderFiveToneCall(synthesis, parameters, "60000");
        std::string file = TransmitFileBytes(synthesis.SampleBytes, synthesis.SampleRate);
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, 5 * 0.070);
}
BENCHMARK(BM_FiveToneCall);

void BM_Siren(benchmark::State& state)
{
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    for (auto _ : state) {
        std::string file = MonoFileBytes(RenderSiren(synthesis, Siren::F, 1.0));
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, 5.0);
}
BENCHMARK(BM_Siren)->Unit(benchmark::kMillisecond);

} // namespace
