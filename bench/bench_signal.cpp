// Rendering speed of the tone signals. The real-time factor realtime_x is
// signal length / render time (a five-tone call is 5 x 70 ms, a tone call
// 1 s, the alert tone 5.5 s, a siren and the sweep 5 s); ns_per_sample is
// the render time over the samples of the signal, file bytes included.

#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"

#include <benchmark/benchmark.h>

using namespace rufana::signal;

namespace {

void reportRealTime(benchmark::State& state, std::size_t samples, int sampleRate)
{
    const double signalSeconds = static_cast<double>(samples) / sampleRate;
    state.counters["realtime_x"] =
        benchmark::Counter(signalSeconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(samples) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

SynthesisState stationState()
{
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    return synthesis;
}

void BM_FiveToneCall(benchmark::State& state)
{
    const ToneParameters parameters = SelectToneSet(BuildToneTable(), 1);
    SynthesisState synthesis = stationState();
    for (auto _ : state) {
        RenderFiveToneCall(synthesis, parameters, "60000");
        std::string file = TransmitFileBytes(synthesis.SampleBytes, synthesis.SampleRate);
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, synthesis.SampleBytes.size(), synthesis.SampleRate);
}
BENCHMARK(BM_FiveToneCall);

void BM_ToneCall(benchmark::State& state, ToneCall call)
{
    const ToneCallSettings settings;
    const double hz = call == ToneCall::I ? settings.freqIHz : settings.freqIIHz;
    const double ms = call == ToneCall::I ? settings.durationIMs : settings.durationIIMs;
    SynthesisState synthesis = stationState();
    for (auto _ : state) {
        RenderToneCall(synthesis, hz, ms, 1.0);
        std::string file = TransmitFileBytes(synthesis.SampleBytes, synthesis.SampleRate);
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, synthesis.SampleBytes.size(), synthesis.SampleRate);
}
BENCHMARK_CAPTURE(BM_ToneCall, I, ToneCall::I);
BENCHMARK_CAPTURE(BM_ToneCall, II, ToneCall::II);

void BM_AlertTone(benchmark::State& state)
{
    SynthesisState synthesis = stationState();
    for (auto _ : state) {
        std::string file = MonoFileBytes(RenderAlertTone(synthesis, 1.0));
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, synthesis.SampleBytes.size(), synthesis.SampleRate);
}
BENCHMARK(BM_AlertTone);

void BM_Siren(benchmark::State& state, Siren siren)
{
    SynthesisState synthesis = stationState();
    for (auto _ : state) {
        std::string file = MonoFileBytes(RenderSiren(synthesis, siren, 1.0));
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, synthesis.SampleBytes.size(), synthesis.SampleRate);
}
BENCHMARK_CAPTURE(BM_Siren, P, Siren::P);
BENCHMARK_CAPTURE(BM_Siren, F, Siren::F);
BENCHMARK_CAPTURE(BM_Siren, K, Siren::K);

void BM_Sweep(benchmark::State& state)
{
    SynthesisState synthesis = stationState();
    for (auto _ : state) {
        RenderSweep(synthesis);
        std::string file = TransmitFileBytes(synthesis.SampleBytes, synthesis.SampleRate);
        benchmark::DoNotOptimize(file);
    }
    reportRealTime(state, synthesis.SampleBytes.size(), synthesis.SampleRate);
}
BENCHMARK(BM_Sweep);

} // namespace
