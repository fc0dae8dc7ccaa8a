// The evaluator's path without windows, timers or the socket: the bytes of a
// burst of decoder-service lines cut into lines, classified, formatted under
// the station's default filter and status lists, passed through the output
// gate and appended to the day's logs. The end-to-end figure
// (rufana-bench-evaluator) adds the socket, the event loop and the lists; this
// one shows what the rules and the files cost by themselves, so a slowdown
// can be placed on one side or the other. The counter lines_per_s is service
// lines per second.

#include "evaluation/AlarmLog.h"
#include "evaluation/Filter.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/OutputGate.h"
#include "evaluation/ServiceProtocol.h"
#include "settings/DataFiles.h"
#include "settings/StationPaths.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace rufana;
using namespace rufana::evaluation;

namespace {

constexpr int kBurstLines = 1000;

std::string lowerHex(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xF];
    }
    return hex;
}

// What the service pushes during a busy hour: FMS status telegrams of many
// vehicles, five-tone calls with their follow-up and POCSAG texts, in turn.
std::string burst(int lines)
{
    std::string bytes;
    for (int n = 0; n < lines; ++n) {
        const std::string digits = std::to_string(10000 + n % 90000);
        switch (n % 3) {
        case 0:
            bytes += "310:1702051200:" + std::to_string(n % 4) + ":6" + digits +
                     "11:" + std::to_string(n % 10) + ":1:0:" + std::to_string(n % 4);
            break;
        case 1:
            bytes += "300:1702051200:" + std::to_string(n % 4) + ":" + digits + ":" +
                     std::to_string(n % 5) + ":";
            break;
        default:
            bytes += "320:1702051200:" + std::to_string(n % 4) + ":12" + digits + ":" +
                     std::to_string(n % 4) + ":" + lowerHex("Brand 3 Musterstr. 12 Person");
            break;
        }
        bytes += "\r\n";
    }
    return bytes;
}

struct Rules
{
    FilterList filterList = LoadFilter(defaultFilterList());
    StatusList statusTexts = parseStatusList(defaultFmsStatusTexts());
    StatusList instructionTexts = parseStatusList(defaultFmsInstructionTexts());
    FormatContext context;

    Rules()
    {
        context.now = {2026, 12, 13, 10, 0, 0};
        context.filterList = &filterList;
        context.fmsStatusTexts = &statusTexts;
        context.fmsInstructionTexts = &instructionTexts;
    }
};

// Assembler, classification, formatting and the gate; what reaches the logs
// is counted so that nothing is optimised away.
template <typename Sink>
std::size_t evaluate(const std::string& bytes, const Rules& rules, Sink&& sink)
{
    LineAssembler assembler;
    std::size_t output = 0;
    for (const std::string& line : assembler.feed(bytes)) {
        if (classifyLine(line) == LineKind::Other)
            continue;
        const FormattedMessage message = FormatServiceLine(line, rules.context);
        for (const DisplayLine& display : message.lines) {
            const GateDecision gate =
                OutputGate(display, SourceSwitches{}, false, "261213", message.extraText);
            if (gate.output) {
                sink(gate);
                ++output;
            }
        }
    }
    return output;
}

void reportLines(benchmark::State& state, int lines)
{
    state.counters["lines_per_s"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ServiceLinesFormatted(benchmark::State& state)
{
    const std::string bytes = burst(kBurstLines);
    const Rules rules;
    for (auto _ : state) {
        std::size_t output = evaluate(bytes, rules, [](const GateDecision&) {});
        benchmark::DoNotOptimize(output);
    }
    reportLines(state, kBurstLines);
}
BENCHMARK(BM_ServiceLinesFormatted);

// The same with every shown line appended to its channel's log and the log
// of all alarms, each line written whole before the next is taken.
void BM_ServiceLinesLogged(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rufana-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary station directory");
        return;
    }
    const std::filesystem::path stationDir = pattern;
    const StationPaths paths(stationDir);
    const std::string bytes = burst(kBurstLines);
    const Rules rules;
    {
        AlarmLogWriter logs(paths);
        for (auto _ : state) {
            std::size_t output = evaluate(bytes, rules, [&](const GateDecision& gate) {
                if (!logs.append(gate.line, gate.channel, "261213"))
                    state.SkipWithError("a log line could not be written");
            });
            benchmark::DoNotOptimize(output);
            // Keep the files small so the figure is the write, not the disk.
            state.PauseTiming();
            logs.close();
            std::filesystem::remove_all(stationDir / "aw");
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(stationDir);
    reportLines(state, kBurstLines);
}
BENCHMARK(BM_ServiceLinesLogged)->Unit(benchmark::kMillisecond);

} // namespace
