// Rendering speed of the tone signals, file bytes included. realtime_x is
// signal length / render time (a five-tone call is 5 x 70 ms, a tone call
// 1 s, the alert tone 5.5 s, a siren and the sweep 5 s); per_sample is the
// render time over the samples of the signal. Every signal is measured on
// the widest kernels the processor has and on the x86-64 baseline ones.

#include "signal/FastSamples.h"
#include "signal/FiveTone.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"

#include <benchmark/benchmark.h>
#include <functional>

using namespace rufana::signal;

namespace {

// Renders one signal into its file bytes and returns them.
using Render = std::function<std::string(SynthesisState&)>;

struct Signal
{
    const char* name;
    Render render;
};

std::vector<Signal> signals()
{
    const ToneCallSettings settings;
    std::vector<Signal> all = {
        {"FiveToneCall",
         [parameters = SelectToneSet(BuildToneTable(), 1)](SynthesisState& s) {
             RenderFiveToneCall(s, parameters, "60000");
             return TransmitFileBytes(s.SampleBytes, s.SampleRate);
         }},
        {"ToneCall/I",
         [settings](SynthesisState& s) {
             RenderToneCall(s, settings.freqIHz, settings.durationIMs, 1.0);
             return TransmitFileBytes(s.SampleBytes, s.SampleRate);
         }},
        {"ToneCall/II",
         [settings](SynthesisState& s) {
             RenderToneCall(s, settings.freqIIHz, settings.durationIIMs, 1.0);
             return TransmitFileBytes(s.SampleBytes, s.SampleRate);
         }},
        {"AlertTone", [](SynthesisState& s) { return MonoFileBytes(RenderAlertTone(s, 1.0)); }},
        {"Sweep",
         [](SynthesisState& s) {
             RenderSweep(s);
             return TransmitFileBytes(s.SampleBytes, s.SampleRate);
         }},
    };
    for (const SirenTone& siren : SirenTable()) {
        static const char* const names[] = {"Siren/P", "Siren/F", "Siren/K"};
        all.push_back(
            {names[static_cast<int>(siren.siren)], [which = siren.siren](SynthesisState& s) {
                 return MonoFileBytes(RenderSiren(s, which, 1.0));
             }});
    }
    return all;
}

void renderSignal(benchmark::State& state, const Render& render, KernelWidth width)
{
    chooseKernelWidth(width);
    SynthesisState synthesis;
    synthesis.Amplitude = kStationAmplitude;
    for (auto _ : state) {
        std::string file = render(synthesis);
        benchmark::DoNotOptimize(file);
    }
    chooseKernelWidth(KernelWidth::Widest);
    const auto samples = static_cast<double>(synthesis.SampleBytes.size());
    state.counters["realtime_x"] = benchmark::Counter(
        samples / synthesis.SampleRate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["per_sample"] = benchmark::Counter(
        samples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    for (const auto& [width, suffix] :
         {std::pair{KernelWidth::Widest, ""}, std::pair{KernelWidth::Baseline, "/baseline"}}) {
        for (const Signal& signal : signals()) {
            const std::string name = std::string("BM_") + signal.name + suffix;
            benchmark::RegisterBenchmark(name.c_str(), renderSignal, signal.render, width);
        }
    }
    return true;
}();

} // namespace
