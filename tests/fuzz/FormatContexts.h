#pragma once

// A FormatContext with every switch the formatters read set from input bytes,
// so that each combination of evaluator switches, filter state and
// acknowledgement settings is reached.

#include "FuzzSupport.h"
#include "evaluation/Filter.h"
#include "evaluation/MessageFormat.h"
#include "settings/DataFiles.h"

#include <string>
#include <vector>

namespace rufana::fuzz {

struct ContextData
{
    evaluation::FilterList filterList;
    StatusList statusTexts;
    StatusList instructionTexts;
    evaluation::FormatContext context;
};

inline ContextData& contextFrom(Input& input)
{
    static ContextData data = [] {
        ContextData d;
        // The default filter list plus a row that matches every FMS and
        // five-tone code, so that both outcomes of the filter are reached.
        d.filterList =
            evaluation::LoadFilter(defaultFilterList() + "\r\nxxxxxxxxxxx  xxxxx  alle\r\n");
        d.statusTexts = parseStatusList(defaultFmsStatusTexts());
        d.instructionTexts = parseStatusList(defaultFmsInstructionTexts());
        return d;
    }();

    const std::uint8_t a = input.byte();
    const std::uint8_t b = input.byte();
    const std::uint8_t c = input.byte();
    evaluation::FormatContext& context = data.context;
    context = {};
    context.now = {2000 + c % 100, 1 + c % 12, 1 + (a ^ c) % 28, b % 24, (a + c) % 60, c % 60};

    evaluation::EvaluatorSwitches& s = context.switches;
    s.fiveToneOutput = input.flag(a, 0);
    s.fmsDisplay = input.flag(a, 1);
    s.fmsDirectionF = input.flag(a, 2);
    s.fmsDirectionL = input.flag(a, 3);
    s.statusFWithF = input.flag(a, 4);
    s.statusFWithL = input.flag(a, 5);
    s.alarmSound = input.flag(a, 6);

    context.filterList = input.flag(a, 7) ? &data.filterList : nullptr;
    switch (b % 3) {
    case 0:
        context.filter.mode = evaluation::FilterMode::Off;
        break;
    case 1:
        context.filter.mode = evaluation::FilterMode::On;
        break;
    default:
        context.filter.mode = evaluation::FilterMode::Inverted;
        break;
    }
    context.filter.filePresent = input.flag(b, 2);
    context.filter.supervisionActive = input.flag(b, 3);

    context.acknowledgement.enabled = input.flag(b, 4);
    context.acknowledgement.state = input.flag(b, 5) ? 2 : 1;
    context.acknowledgement.ed12 = input.flag(b, 6) ? "F" : "L";
    context.acknowledgement.boxAddress = input.flag(b, 7) ? "$R1A" : "";

    const bool lists = input.flag(c, 7);
    context.fmsStatusTexts = lists ? &data.statusTexts : nullptr;
    context.fmsInstructionTexts = lists ? &data.instructionTexts : nullptr;
    return data;
}

// What every formatted message must keep: nothing half-formatted reaches a
// list or a log, and every display line is one log record on a known channel.
inline void checkFormatted(const evaluation::FormattedMessage& m, int highestChannel)
{
    using evaluation::kNoChannel;
    FUZZ_CHECK(m.channel == kNoChannel || (m.channel >= 0 && m.channel <= highestChannel));
    if (m.kind == evaluation::MessageKind::Raw) {
        FUZZ_CHECK(m.lines.empty());
        FUZZ_CHECK(m.sessionLine.empty());
        FUZZ_CHECK(!m.answerIdentifier && !m.boxAnswerCommand);
        FUZZ_CHECK(!m.reason.empty());
    }
    for (const evaluation::DisplayLine& line : m.lines) {
        FUZZ_CHECK(!hasLineBreak(line.text));
        FUZZ_CHECK(line.channel == kNoChannel ||
                   (line.channel >= 0 && line.channel <= highestChannel));
    }
    FUZZ_CHECK(!hasLineBreak(m.sessionLine));
    if (m.answerIdentifier)
        FUZZ_CHECK(m.answerIdentifier->size() == 9);
}

} // namespace rufana::fuzz
