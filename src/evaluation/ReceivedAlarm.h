#pragma once

#include "evaluation/BoxProtocol.h"
#include "evaluation/MessageFormat.h"
#include "evaluation/OutputGate.h"
#include "settings/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// Where a received alarm came from.
enum class AlarmSource
{
    DecoderService, // a "300", "310" or "320:" line
    SerialBox,      // a line of the box's receivers
    Station,        // the station's own note ("Kurztext nicht bestätigt", ...)
};

// The automatic acknowledgement a received telegram asks for, as data: the
// alarm path sends it after the alarm is shown and logged.
struct AutomaticAnswer
{
    enum class Route
    {
        SoundCard, // the FMS encoder answers the identifier of `line`
        Box,       // `line` is the box's command, without its CR
    };
    Route route = Route::SoundCard;
    // SoundCard: the received service line (the encoder takes positions
    // 18-25); Box: the whole command line.
    std::string line;

    bool operator==(const AutomaticAnswer&) const = default;
};

// One received message, parsed once and formatted once: what every sink of
// the alarm path reads. Nothing in it changes after the gate has run.
struct ReceivedAlarm
{
    AlarmSource source = AlarmSource::Station;
    MessageKind kind = MessageKind::Raw;
    // `AlarmChannel`: 0-5 the service's channels, 6 and 7 the box's
    // receivers, kNoChannel for the station's own notes.
    int channel = kNoChannel;
    // When it was received; its date names the day logs.
    LocalDateTime time;
    // The line as it came, without its line end.
    std::string raw;
    // The fields of its kind (codes, status text, window command) and its
    // display lines, as the formatter built them.
    FormattedMessage message;
    std::optional<AutomaticAnswer> answer;
    // The display lines that passed the output gate, in order, as they are
    // listed and logged.
    std::vector<GateDecision> shown;
    // Who heard a decoder-service message (UTF-8 names): kLocalReceiver for
    // the station's own decoder service over TCP, a receiver of the alarm
    // network by its name. Empty for the box's lines and the station's notes.
    std::vector<std::string> receivers;
};

// The receiver name of the station's own decoder service.
inline constexpr std::string_view kLocalReceiver = "Dekoderdienst";

// Decides whether a message heard by a receiver is a new alarm, before it is
// shown (see DuplicateWindow). `id` is the message's unique id, empty when it
// came without one (TCP).
class HearingFilter
{
public:
    virtual ~HearingFilter() = default;
    // False: no new alarm; it goes no further.
    virtual bool admit(const ReceivedAlarm& alarm, std::string_view id) = 0;
};

// A decoder-service message line (without its line end).
ReceivedAlarm ReceiveServiceLine(std::string_view line, const FormatContext& context);

// A box line other than a squelch report.
ReceivedAlarm ReceiveBoxLine(const BoxLine& line, const FormatContext& context);

// The station's own lines, such as a remote request shown as the box would
// show it; `lines` keep their channels.
ReceivedAlarm StationAlarm(std::vector<DisplayLine> lines, const LocalDateTime& now);

// Runs every display line through the output gate into `alarm.shown`.
void PassGate(ReceivedAlarm& alarm, const SourceSwitches& sources, bool alarmSound);

} // namespace rufana::evaluation
