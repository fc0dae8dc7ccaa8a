#pragma once

#include "evaluation/Filter.h"
#include "settings/DataFiles.h"
#include "settings/DateTime.h"
#include "settings/Hex.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// Turns the decoder service's message lines into the evaluator's display
// lines. Pure: the caller supplies date, time and switches, and receives the
// lines with their channel, the codes, and what the app has to do besides
// (answer telegram, window control). Nothing here sends, shows or writes.
//
// Message lines (1252 bytes, with or without their CR LF): the fields and
// their positions are those of wire/MessageLine.h. The service's time stamp
// is not used; of the five-tone call kinds the station names 1 wake-up tone,
// 2 siren fire, 3 siren test and 4 siren civil defence; the five-tone line's
// own text is unused.
//
// A line that is too short for its fields, lacks a colon where one belongs,
// or holds a byte no field takes is a raw line: it is shown in edRX as it
// came and otherwise ignored, so that nothing half-formatted reaches a list
// or a log. Channels 6 and 7 belong to the serial box, so a service line
// naming them is raw too.

inline constexpr int kNoChannel = -1;

// One line for the output gate. `channel` is the channel whose lists and logs
// the line belongs to; continuation lines carry the channel of the heading
// they continue, station messages kNoChannel.
struct DisplayLine
{
    std::string text;
    int channel = kNoChannel;

    bool operator==(const DisplayLine&) const = default;
};

// The evaluator switches of settings line 35 that formatting reads.
struct EvaluatorSwitches
{
    bool fiveToneOutput = true; // position 2, lblfuenfton
    bool fmsDisplay = true;     // position 3, lblCmdFMS
    bool fmsDirectionF = true;  // position 4, lblF
    bool fmsDirectionL = true;  // position 5, lblL
    bool statusFWithF = true;   // position 6, lblLQ
    bool statusFWithL = true;   // position 7, lblTX
    bool alarmSound = false;    // position 8, lblPing

    // From Settings::evaluatorSwitches (index = position, 1 = on).
    static EvaluatorSwitches fromPositions(const std::array<int, 14>& positions);
};

// The automatic FMS acknowledgement as the main window holds it.
struct AcknowledgementSettings
{
    bool enabled = false;   // "LQ ist AN" / "FQ ist AN" (settings line 05)
    int state = 1;          // 1 idle; 2 while an answer is on the air
    std::string ed12;       // the encoder's direction field, "F" or "L"
    std::string boxAddress; // settings line 06 ("$R1A"), for answers through the box
};

struct FormatContext
{
    LocalDateTime now;
    EvaluatorSwitches switches;
    const FilterList* filterList = nullptr; // no list: no rows
    FilterSettings filter;
    AcknowledgementSettings acknowledgement;
    // FMS-LST.TXT and FMS-RDH.TXT, for the status text of a telegram.
    const StatusList* fmsStatusTexts = nullptr;
    const StatusList* fmsInstructionTexts = nullptr;
};

enum class MessageKind
{
    Raw,
    FiveTone,
    Fms,
    Pocsag,
    ToneCall,  // "Tonruf I" / "Tonruf II" from the box
    ShortText, // a short text the box received or confirmed
    Station,   // the station's own note
};

// "C0071065" with status 0 or 1 hides or shows the evaluator window.
enum class WindowCommand
{
    None,
    Hide,
    Show,
};

struct FormattedMessage
{
    MessageKind kind = MessageKind::Raw;
    std::string reason;       // why a line is raw
    std::string edRX;         // the line less its line end, for edRX
    int channel = kNoChannel; // `AlarmChannel`
    // `AlarmText` for the session list lbA1 (added while ShowInList is 1);
    // empty for POCSAG and box lines.
    std::string sessionLine;
    // Every line for the output gate, in order.
    std::vector<DisplayLine> lines;
    // `ExtraText` of a five-tone call, for the output gate.
    std::string extraText;

    std::string filterCode;  // `FilterCode`
    std::string displayCode; // `DisplayCode`
    // The filter let the code through: the siren-trigger supervision checks
    // it (FMS) whether or not the display rule shows it.
    bool displayStepReached = false;

    // Automatic acknowledgement due. Through the sound card: positions 1-9 of
    // the answer telegram (identifier and "x" or "u"); the encoder adds the
    // control nibble. Through the box: the whole command line.
    std::optional<std::string> answerIdentifier;
    std::optional<std::string> boxAnswerCommand;
    WindowCommand windowCommand = WindowCommand::None;

    std::string statusText;    // FMS: the status or instruction text, if the lists have one
    std::string receiverLabel; // box lines shown: the first 20 characters of DisplayCode
};

// The line without one trailing CR LF (or lone LF or CR).
std::string_view LineBody(std::string_view line);

// "SK0".."SK5" for service channels, "FK1", "FK2" for the box's 6 and 7.
std::string ChannelLabel(int channel);

// Final line layout: label + ": " + DisplayCode padded to 23 + date + " - " +
// time ("SK0: 12-345" + 17 blanks + "12.12.2026 - 08:00:00").
std::string FinalLine(std::string_view displayCode, int channel, const LocalDateTime& now);

// Dispatches a service line by its code ("300", "310", "320:"); anything else
// is raw.
FormattedMessage FormatServiceLine(std::string_view line, const FormatContext& context);

} // namespace rufana::evaluation
