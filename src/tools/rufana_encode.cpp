// rufana-encode: writes the signal files of the station from the command
// line, byte for byte as the running station writes them (Amplitude 22000,
// SampleRateCorrection 1, the station's defaults otherwise).

#include "signal/FiveTone.h"
#include "signal/Synthesis.h"
#include "signal/ToneCalls.h"
#include "signal/ToneTable.h"
#include "signal/WavFile.h"
#include "tools/EncodeCommands.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace rufana::tools {

namespace {

using signal::SynthesisState;

// Bounds for --rate, both ends accepted because parseInteger refuses only values below min or
// above max; the message in readToneOptions repeats them as text, so change both together.
constexpr long kMinRateHz = 8000;
constexpr long kMaxRateHz = 96000;

// Printed whole on stdout with exit 0 when the first or second word is --help or -h. The defaults
// it names (set ZVEI1, direction L, TKI I, stage 2) are the fallbacks written into runFiveTone and
// the FMS commands, so a change to one needs the other.
constexpr char kUsage[] =
    "Usage: rufana-encode COMMAND [OPTIONS] -o FILE\n"
    "Writes one signal file of the Rufana station, exactly as the station writes it\n"
    "(8-bit mono WAV for tones, 16-bit stereo 44100 Hz for FMS; Amplitude 22000).\n"
    "\n"
    "Commands:\n"
    "  fivetone --code DDDDD [--set ZVEI1|ZVEI2|ZVEI3|CCIR|EEA] [--offset -50..50]\n"
    "           [--duration MS] [--rate HZ]\n"
    "      five-tone call as \"\\inisound\\ra.wav\". Default set ZVEI1; the duration\n"
    "      defaults to the set's tone length and may differ from it by 30 ms at most.\n"
    "      A digit equal to the tone before it is sent as the set's repeat tone.\n"
    "  fms --id D8660031 --status S [--direction L|F] [--tki I|II|III|IV] [--stage 1|2]\n"
    "      FMS telegram (status list for direction L, command list for F);\n"
    "      defaults L, I, 2.\n"
    "  shorttext --id D8660031 --text TEXT\n"
    "      FMS short text (TEXT in UTF-8).\n"
    "  tonecall 1|2 [--freq HZ] [--duration MS] [--offset -50..50] [--rate HZ]\n"
    "      \"Tonruf I\" (1750 Hz) or \"Tonruf II\" (2135 Hz), 1000 ms by default.\n"
    "  alert [--offset -50..50] [--rate HZ]\n"
    "      the alert tone \"\\inisound\\W.wav\": 5 x (800 ms of 2600 Hz, 300 ms silence).\n"
    "  siren P|F|K [--offset -50..50] [--rate HZ]\n"
    "      five seconds of a siren double tone (\"P.wav\", \"F.wav\", \"K.wav\").\n"
    "  sweep [--rate HZ]\n"
    "      the modulation test \"modtest1.wav\": 100 ms each of 100, 200 ... 5000 Hz.\n"
    "\n"
    "Common options:\n"
    "  --offset N   frequency offset in tenths of a percent (-50..50, default 0)\n"
    "  --rate HZ    sample rate of the mono files, 8000..96000 (default 11025)\n"
    "  -o FILE      output file; written whole, replaced atomically\n"
    "  --help       this text\n"
    "\n"
    "Exit status: 0 written, 1 the file could not be written, 2 bad input\n"
    "(one line on stderr, no file written).\n";

// Options shared by the tone commands, validated before anything is rendered.
struct ToneOptions
{
    // Settings handed to every renderer; the fivetone, tonecall and sweep commands read the
    // rendered samples back from its SampleBytes and put its SampleRate into the mono header.
    SynthesisState state;
    // Tenths of a percent; zero when --offset is absent, and turned into a frequency factor only
    // at render time.
    int offset = 0;
};

// Fills tone from the shared options and puts the first bad one in error, leaving the command
// prefix to the caller. Amplitude and SampleRateCorrection are set on every call; SampleRate is
// written only when --rate is given, otherwise the state's own default stands. --rate is checked
// before --offset, so with both wrong only the rate is reported.
bool readToneOptions(const CommandArgs& args, ToneOptions& tone, std::string& error)
{
    tone.state.Amplitude = signal::kStationAmplitude;
    tone.state.SampleRateCorrection = 1.0;
    if (const auto it = args.options.find("rate"); it != args.options.end()) {
        const auto rate = parseInteger(it->second, kMinRateHz, kMaxRateHz);
        if (!rate) {
            error = "--rate must be a whole number of Hz from 8000 to 96000, not \"" + it->second +
                    "\"";
            return false;
        }
        tone.state.SampleRate = static_cast<int>(*rate);
    }
    if (const auto it = args.options.find("offset"); it != args.options.end()) {
        const auto offset =
            parseInteger(it->second, signal::kMinFrequencyOffset, signal::kMaxFrequencyOffset);
        if (!offset) {
            error = "--offset must be a whole number from -50 to 50, not \"" + it->second + "\"";
            return false;
        }
        tone.offset = static_cast<int>(*offset);
    }
    return true;
}

// Checks in order: the words, the shared options, the tone set, that --code is present, the
// duration. RenderFiveToneCall judges the code's digits itself, and its error is also bad input,
// so every refusal comes before a file is opened.
int runFiveTone(const std::vector<std::string>& argv, std::ostream& err)
{
    const ParsedArgs parsed =
        parseCommandArgs(argv, {"set", "code", "offset", "duration", "rate"}, 0);
    if (!parsed.ok)
        return badInput(err, "fivetone: " + parsed.error);
    const CommandArgs& args = parsed.args;
    ToneOptions tone;
    std::string error;
    if (!readToneOptions(args, tone, error))
        return badInput(err, "fivetone: " + error);
    std::string setName = "ZVEI1";
    if (const auto it = args.options.find("set"); it != args.options.end())
        setName = it->second;
    // A name ToneSetNumber does not know and kEigenToneSet, although it is known, get the same
    // message listing the five sets.
    const auto setNumber = signal::ToneSetNumber(setName);
    if (!setNumber || *setNumber == signal::kEigenToneSet)
        return badInput(err, "fivetone: --set must be ZVEI1, ZVEI2, ZVEI3, CCIR or EEA, not \"" +
                                 setName + "\"");
    const auto code = args.options.find("code");
    if (code == args.options.end())
        return badInput(err, "fivetone: missing --code DDDDD");
    // The set is selected with the offset already applied, and that set's ToneDurationMs is the
    // nominal length the duration check below is centred on.
    signal::ToneParameters parameters =
        signal::SelectToneSet(signal::BuildToneTable(), *setNumber, tone.offset);
    // Accepted range is nominal minus span to nominal plus span, ends included: with a nominal 70
    // ms and the 30 ms span from the help text, 40 and 100 pass and 101 is refused, and the
    // message names both ends and the set.
    if (const auto it = args.options.find("duration"); it != args.options.end()) {
        const int nominal = parameters.ToneDurationMs;
        const auto duration = parseInteger(it->second, nominal - signal::kToneDurationSpanMs,
                                           nominal + signal::kToneDurationSpanMs);
        if (!duration)
            return badInput(err, "fivetone: --duration must be " +
                                     std::to_string(nominal - signal::kToneDurationSpanMs) +
                                     " to " +
                                     std::to_string(nominal + signal::kToneDurationSpanMs) +
                                     " ms for " + setName + ", not \"" + it->second + "\"");
        parameters.ToneDurationMs = static_cast<int>(*duration);
    }
    const signal::FiveToneRenderResult rendered =
        signal::RenderFiveToneCall(tone.state, parameters, code->second);
    if (!rendered.ok)
        return badInput(err, "fivetone: " + rendered.error);
    return writeOutputFile(args.outputPath,
                           signal::TransmitFileBytes(tone.state.SampleBytes, tone.state.SampleRate),
                           err);
}

// Exactly one positional word, 1 or 2: maxPositional 1 stops a second word during parsing and the
// size check here stops none. The word is checked before the shared options, so a missing call
// number is reported first.
int runToneCall(const std::vector<std::string>& argv, std::ostream& err)
{
    const ParsedArgs parsed = parseCommandArgs(argv, {"freq", "duration", "offset", "rate"}, 1);
    if (!parsed.ok)
        return badInput(err, "tonecall: " + parsed.error);
    const CommandArgs& args = parsed.args;
    if (args.positional.size() != 1 || (args.positional[0] != "1" && args.positional[0] != "2"))
        return badInput(err, "tonecall: say which call, 1 or 2");
    ToneOptions tone;
    std::string error;
    if (!readToneOptions(args, tone, error))
        return badInput(err, "tonecall: " + error);
    // Defaults are the initial values of a fresh ToneCallSettings, picked for call 1 or 2; --freq
    // and --duration each replace one of them.
    const signal::ToneCallSettings defaults;
    const bool first = args.positional[0] == "1";
    long freqHz = static_cast<long>(first ? defaults.freqIHz : defaults.freqIIHz);
    long durationMs = static_cast<long>(first ? defaults.durationIMs : defaults.durationIIMs);
    // Settings lines 20 and 22 hold four digits; a segment is bounded to 50 s.
    if (const auto it = args.options.find("freq"); it != args.options.end()) {
        const auto value = parseInteger(it->second, 1, 9999);
        if (!value)
            return badInput(err,
                            "tonecall: --freq must be a whole number of Hz from 1 to 9999, not \"" +
                                it->second + "\"");
        freqHz = *value;
    }
    if (const auto it = args.options.find("duration"); it != args.options.end()) {
        const auto value = parseInteger(it->second, 1, 50000);
        if (!value)
            return badInput(err, "tonecall: --duration must be 1 to 50000 ms, not \"" + it->second +
                                     "\"");
        durationMs = *value;
    }
    // Unlike fivetone, where SelectToneSet takes the offset itself, the offset here becomes a
    // multiplying factor passed beside frequency and duration.
    signal::RenderToneCall(tone.state, static_cast<double>(freqHz), static_cast<double>(durationMs),
                           signal::FrequencyFactorFor(tone.offset));
    return writeOutputFile(args.outputPath,
                           signal::TransmitFileBytes(tone.state.SampleBytes, tone.state.SampleRate),
                           err);
}

// RenderAlertTone returns a finished image, so it goes straight to MonoFileBytes, which adds only
// CR LF, the trailer text and CR LF; the sample-based commands build the header through
// TransmitFileBytes instead.
int runAlert(const std::vector<std::string>& argv, std::ostream& err)
{
    const ParsedArgs parsed = parseCommandArgs(argv, {"offset", "rate"}, 0);
    if (!parsed.ok)
        return badInput(err, "alert: " + parsed.error);
    ToneOptions tone;
    std::string error;
    if (!readToneOptions(parsed.args, tone, error))
        return badInput(err, "alert: " + error);
    const std::string image =
        signal::RenderAlertTone(tone.state, signal::FrequencyFactorFor(tone.offset));
    return writeOutputFile(parsed.args.outputPath, signal::MonoFileBytes(image), err);
}

// The siren letter is judged before the options, so a wrong letter is reported ahead of a wrong
// --rate. No positional word gives an empty string and the same message as a wrong letter; every
// branch either sets siren or returns, so it is set when RenderSiren runs.
int runSiren(const std::vector<std::string>& argv, std::ostream& err)
{
    const ParsedArgs parsed = parseCommandArgs(argv, {"offset", "rate"}, 1);
    if (!parsed.ok)
        return badInput(err, "siren: " + parsed.error);
    const CommandArgs& args = parsed.args;
    const std::string which = args.positional.empty() ? std::string() : args.positional[0];
    signal::Siren siren;
    if (which == "P")
        siren = signal::Siren::P;
    else if (which == "F")
        siren = signal::Siren::F;
    else if (which == "K")
        siren = signal::Siren::K;
    else
        return badInput(err, "siren: say which siren, P, F or K");
    ToneOptions tone;
    std::string error;
    if (!readToneOptions(args, tone, error))
        return badInput(err, "siren: " + error);
    const std::string image =
        signal::RenderSiren(tone.state, siren, signal::FrequencyFactorFor(tone.offset));
    return writeOutputFile(args.outputPath, signal::MonoFileBytes(image), err);
}

// Only --rate is accepted, so --offset is an unknown option here; readToneOptions still runs to
// set amplitude and correction.
int runSweep(const std::vector<std::string>& argv, std::ostream& err)
{
    const ParsedArgs parsed = parseCommandArgs(argv, {"rate"}, 0);
    if (!parsed.ok)
        return badInput(err, "sweep: " + parsed.error);
    ToneOptions tone;
    std::string error;
    if (!readToneOptions(parsed.args, tone, error))
        return badInput(err, "sweep: " + error);
    signal::RenderSweep(tone.state);
    return writeOutputFile(parsed.args.outputPath,
                           signal::TransmitFileBytes(tone.state.SampleBytes, tone.state.SampleRate),
                           err);
}

// Dispatches on the first word and hands the remaining words to that command. Help is tested
// before emptiness, so a lone --help prints usage instead of the no-command error. The lookup
// compares names exactly, so Fivetone is an unknown command with exit 2.
int run(const std::vector<std::string>& words, std::ostream& out, std::ostream& err)
{
    const auto isHelp = [](const std::string& w) { return w == "--help" || w == "-h"; };
    // "COMMAND --help" too; further on, "--help" may be the value of an option.
    if ((!words.empty() && isHelp(words[0])) || (words.size() > 1 && isHelp(words[1]))) {
        out << kUsage;
        return kExitOk;
    }
    if (words.empty())
        return badInput(err, "no command given (try --help)");
    const std::string& command = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    using Runner = std::function<int(const std::vector<std::string>&)>;
    // Each runner captures out and err by reference; the table lives only for this call, during
    // which the captures are used.
    const std::vector<std::pair<std::string, Runner>> commands = {
        {"fivetone", [&](const auto& a) { return runFiveTone(a, err); }},
        {"fms", [&](const auto& a) { return RunFmsCommand(a, out, err); }},
        {"shorttext", [&](const auto& a) { return RunShortTextCommand(a, out, err); }},
        {"tonecall", [&](const auto& a) { return runToneCall(a, err); }},
        {"alert", [&](const auto& a) { return runAlert(a, err); }},
        {"siren", [&](const auto& a) { return runSiren(a, err); }},
        {"sweep", [&](const auto& a) { return runSweep(a, err); }},
    };
    for (const auto& [name, runner] : commands) {
        if (name == command)
            return runner(rest);
    }
    return badInput(err, "unknown command \"" + command + "\" (try --help)");
}

} // namespace

} // namespace rufana::tools

int main(int argc, char** argv)
{
    // Skips argv[0], the program name; run writes only to the two streams it is given.
    const std::vector<std::string> words(argv + 1, argv + argc);
    return rufana::tools::run(words, std::cout, std::cerr);
}
