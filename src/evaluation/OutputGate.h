#pragma once

#include "evaluation/MessageFormat.h"

#include <set>
#include <string>
#include <string_view>

namespace rufana::evaluation {

// The output gate every display line passes, and where a passing line goes.
// A pure decision: the app adds the line to the lists, appends it to the logs
// (AppendAlarmLine) and plays the sound as the decision says.
//
// Continuation lines (a blank at position 4) are moved one column right: a
// blank in front and their first four characters blanks. The source switches
// decide for every line by the channel it belongs to: service channels 0-5
// need the decoder service evaluated, the box's 6 and 7 the box. A line's
// channel is the one its formatter gave it, never read back from its text:
// "FK1: ..." would read as channel 1, and a continuation line or a siren line
// would read as channel 0 and land in another channel's list and log.
// Station messages (kNoChannel) go only to the log of all alarms and lbRX,
// whichever sources are evaluated.

struct SourceSwitches
{
    bool evaluateService = true; // chkAWEIN
    bool evaluateBox = true;
};

struct GateDecision
{
    bool output = false;
    std::string line; // as it is listed and logged
    int channel = kNoChannel;
    std::string channelList; // "lbAnz3" for channel 0 ... "lbAnz2" for 7; empty for 4, 5 and none
    std::string channelLog;  // program path of the channel's day log, empty without one
    std::string allLog;      // program path of the day log of all alarms
    bool playPing = false;   // AlarmSound: play kPingPath without waiting
};

inline constexpr std::string_view kPingPath = "\\inisound\\ping.wav";

// The per-channel list of a channel, empty when it has none.
std::string_view ChannelListName(int channel);

// `extraText`: the ExtraText of the running five-tone message; a continuation
// line is replaced by five blanks and its text from the sixth character when
// it is longer than 45 characters.
// The messages the wake-tone switch (menu 35) rings for: a tone call
// ("Tonruf I", "Tonruf II"), a request to speak (FMS status 5,
// "Sprechwunsch") and a vehicle that is in none of the station's name lists
// ("Fremdanmeldung"). knownIdentifiers: the FMS identifiers (8 characters)
// of the name lists.
bool IsWakeToneMessage(const FormattedMessage& message,
                       const std::set<std::string>& knownIdentifiers);

GateDecision OutputGate(const DisplayLine& line, const SourceSwitches& sources, bool alarmSound,
                        std::string_view yymmdd, std::string_view extraText = {});

} // namespace rufana::evaluation
