/*
 * Decides, for each display line, whether it is output and where it goes, and which formatted
 * messages ring the wake tone. OutputGate rewrites continuation lines and checks the source switch
 * for the line's channel. A passing line gets a GateDecision naming its channel list (from
 * ChannelListName), its day logs for yymmdd and the sound flag.
 */
#include "evaluation/OutputGate.h"

#include "evaluation/AlarmLog.h"
#include "settings/Text.h"

namespace rufana::evaluation {

std::string_view ChannelListName(int channel)
{
    switch (channel) {
    case 0:
        return "lbAnz3";
    case 1:
        return "lbAnz4";
    case 2:
        return "lbAnz5";
    case 3:
        return "lbAnz6";
    case 6:
        return "lbAnz1";
    case 7:
        return "lbAnz2";
    // Channels 4 and 5, and any other value, get an empty name, so their lines reach no
    // per-channel list.
    default:
        return {};
    }
}

GateDecision OutputGate(const DisplayLine& line, const SourceSwitches& sources, bool alarmSound,
                        std::string_view yymmdd, std::string_view extraText)
{
    GateDecision decision;
    decision.channel = line.channel;

    std::string text = line.text;
    // Index 3 is position 4: "    ABC" becomes five blanks and "ABC". With an extraText of 46 or
    // more characters, the line is five blanks plus extraText from its sixth character instead.
    if (text.size() >= 4 && text[3] == ' ') {
        if (extraText.size() > 45)
            text = "     " + std::string(extraText.substr(5));
        else
            text = "     " + text.substr(4);
    }

    // The station's own notes ("Kurztext nicht bestätigt", a deleted log,
    // a remote request) follow no source switch: with the evaluator off
    // they would vanish unseen and unlogged.
    const bool boxChannel = line.channel > 5;
    // stationNote is tested first, so a kNoChannel line passes whichever switches are off.
    const bool stationNote = line.channel == kNoChannel;
    const bool sourceEvaluated =
        stationNote || (boxChannel ? sources.evaluateBox : sources.evaluateService);
    // An empty or blank line is never output.
    if (!sourceEvaluated || trim(text).empty())
        return decision;

    decision.output = true;
    decision.line = std::move(text);
    decision.channelList = std::string(ChannelListName(line.channel));
    if (ChannelKeepsOwnLog(line.channel))
        decision.channelLog = ChannelLogName(yymmdd, line.channel);
    decision.allLog = DayLogName(yymmdd);
    decision.playPing = alarmSound;
    return decision;
}

bool IsWakeToneMessage(const FormattedMessage& message,
                       const std::set<std::string>& knownIdentifiers)
{
    if (message.kind == MessageKind::ToneCall)
        return true;
    // Any kind but ToneCall and Fms rings nothing, and so does an FMS code shorter than nine
    // characters. A '5' in the ninth character rings, and so does an identifier (the first eight
    // characters) that is missing from knownIdentifiers.
    if (message.kind != MessageKind::Fms || message.filterCode.size() < 9)
        return false;
    return message.filterCode[8] == '5' ||
           knownIdentifiers.count(message.filterCode.substr(0, 8)) == 0;
}

} // namespace rufana::evaluation
