#include "settings/Cp1252.h"
#include "signal/FmsIdentifier.h"
#include "signal/FmsModulator.h"
#include "signal/ShortText.h"
#include "signal/Synthesis.h"
#include "signal/WavFile.h"
#include "tools/EncodeCommands.h"

#include <ostream>

// The FMS commands of rufana-encode: a status or command telegram and a short
// text, each written as the stereo file the station plays ("ra.wav" bytes,
// with the tail the station adds). Like the other commands they write nothing
// on stdout.

namespace rufana::tools {

namespace {

// The tool is built for the systems other than Windows that the station runs
// on; there the station's tail is silence, whatever the kernel.
constexpr signal::FmsTail kStationFmsTail = signal::fmsTailFor(/*windows=*/false, 0);

signal::SynthesisState stationState()
{
    signal::SynthesisState state;
    state.Amplitude = signal::kStationAmplitude;
    return state;
}

// A line break typed in a shell is LF (or CR LF); in a short text it is the
// carriage return that the 7-bit set carries as 0x0C.
std::string lineBreaksAsCarriageReturns(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\n' ? '\r' : text[i];
    }
    return out;
}

std::string optionOr(const CommandArgs& args, const std::string& name, const std::string& fallback)
{
    const auto it = args.options.find(name);
    return it == args.options.end() ? fallback : it->second;
}

} // namespace

int RunFmsCommand(const std::vector<std::string>& args, std::ostream& /*out*/, std::ostream& err)
{
    const ParsedArgs parsed =
        parseCommandArgs(args, {"id", "status", "direction", "tki", "stage"}, 0);
    if (!parsed.ok)
        return badInput(err, parsed.error);
    const CommandArgs& a = parsed.args;
    if (!a.options.count("id"))
        return badInput(err, "missing --id (8 characters: BOS, Land, Ort, Fahrzeug)");
    if (!a.options.count("status"))
        return badInput(err, "missing --status");

    const std::optional<long> stage = parseInteger(optionOr(a, "stage", "2"), 1, 2);
    if (!stage)
        return badInput(err, "--stage must be 1 or 2");
    const signal::FmsFieldsResult fields =
        signal::fmsFieldsFromText({.address = a.options.at("id"),
                                   .symbol = a.options.at("status"),
                                   .direction = optionOr(a, "direction", "L"),
                                   .tki = optionOr(a, "tki", "I"),
                                   .stage = static_cast<int>(*stage)});
    if (!fields.fields)
        return badInput(err, fields.error);

    const signal::FmsIdentifierResult identifier = signal::makeFmsIdentifier(*fields.fields);
    if (!identifier.identifier)
        return badInput(err, identifier.error);

    signal::SynthesisState state = stationState();
    const std::string samples = signal::renderFmsTelegram(state, *identifier.identifier);
    return writeOutputFile(a.outputPath, signal::FmsFileBytes(samples, kStationFmsTail), err);
}

int RunShortTextCommand(const std::vector<std::string>& args, std::ostream& /*out*/,
                        std::ostream& err)
{
    const ParsedArgs parsed = parseCommandArgs(args, {"id", "text"}, 0);
    if (!parsed.ok)
        return badInput(err, parsed.error);
    const CommandArgs& a = parsed.args;
    if (!a.options.count("id"))
        return badInput(err, "missing --id (8 characters: BOS, Land, Ort, Fahrzeug)");
    if (!a.options.count("text"))
        return badInput(err, "missing --text");

    std::size_t replaced = 0;
    const std::string text1252 =
        utf8ToCp1252(lineBreaksAsCarriageReturns(a.options.at("text")), &replaced);
    if (replaced > 0)
        return badInput(err, "--text holds characters that code page 1252 cannot carry");

    const signal::ShortTextResult coded = signal::codeShortText(a.options.at("id"), text1252);
    if (!coded.coding)
        return badInput(err, coded.error);

    signal::SynthesisState state = stationState();
    const std::string samples = signal::renderShortText(state, *coded.coding);
    return writeOutputFile(a.outputPath, signal::FmsFileBytes(samples, kStationFmsTail), err);
}

} // namespace rufana::tools
