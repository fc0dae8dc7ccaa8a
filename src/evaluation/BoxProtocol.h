#pragma once

#include "evaluation/MessageFormat.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// The text lines the serial encoder/decoder box sends (1252 bytes). A line
// starts with "$" and ends with CR; a line feed is ignored, and what comes
// before a "$" is noise on the line and dropped. Two boxes speak two forms:
//
//   MI-2000, 19200 baud:  "$" r "RX" kind ddmmyyhhmmss payload
//   UGA, 4800 baud:       address(4) separator "$" r "RX" kind payload
//                         ("$R1A $1RX5..."; channel from the address digit)
//   squelch reports:      "$1RS0" "$1RS1" "$2RS0" "$2RS1" (either form)
//
// r is the receiver, 1 or 2, shown as FK1 and FK2 (channels 6 and 7).

// Puts the box's byte stream together into lines. The port is read as bytes
// arrive, so a line may come in any number of pieces and several lines in
// one piece; none is lost or joined to the next.
class BoxLineAssembler
{
public:
    // Longer than any line the box sends: a line that never ends (a box that
    // lost its CR, or noise after a "$") is dropped instead of growing.
    static constexpr std::size_t kMaxLineLength = 512;

    // The lines completed by these bytes, each without its CR.
    std::vector<std::string> feed(std::string_view bytes);
    // A reopened port starts afresh: the piece of a line from before is not
    // completed by what the box sends after.
    void reset();

private:
    std::string m_line;
    bool m_inLine = false;
};

enum class BoxLineKind
{
    Squelch,               // "$1RS1": receiver 1's squelch opened
    Fms,                   // kind 5: an FMS telegram
    ShortText,             // kind 6: an FMS short text
    ShortTextConfirmation, // kind 5 with "EC" at 14-15: the box sent our short text
    ToneCall,              // kind 2: "Tonruf I" / "Tonruf II"
    FiveTone,              // kind 3: a five-tone call
};

struct BoxLine
{
    BoxLineKind kind = BoxLineKind::Fms;
    int channel = kNoChannel; // 6 (FK1) or 7 (FK2)
    // Squelch reports: receiver 1 or 2 and whether its squelch is open.
    int receiver = 0;
    bool squelchOpen = false;
    // The line in the form the handlers take: "$" r "RX" kind payload, at
    // most 120 characters, every CR or form feed inside it a line feed, and
    // one CR appended (squelch reports: just the report).
    std::string text;
};

struct BoxLineParse
{
    std::optional<BoxLine> line;
    std::string reason; // why a line is not taken (German)
};

// Reads one assembled line (as BoxLineAssembler gives it). The line rate
// tells the two forms apart: 19200 baud is the MI-2000, anything else the
// UGA.
BoxLineParse ParseBoxLine(std::string_view line, int baudRate);

// What the box polled at 4800 baud is asked: its address and CR.
std::string BoxPollCommand(std::string_view boxAddress);

// Kind 2: "Tonruf I" or "Tonruf II" through the final line layout on the
// receiver's channel; any other payload is raw.
FormattedMessage FormatBoxToneCall(const BoxLine& line, const FormatContext& context);
// Kind 3: five digits shown as a five-tone call of the service would be, on
// the receiver's channel.
FormattedMessage FormatBoxFiveTone(const BoxLine& line, const FormatContext& context);
// Kind 6 and the "EC" confirmation: the lines of a received or confirmed
// short text, for the output gate.
std::vector<DisplayLine> BoxShortTextLines(const BoxLine& line, const LocalDateTime& now);
// The modem input lines of the box's port.
struct ModemInputs
{
    bool dcd = false;
    bool dsr = false;
    bool cts = false;
    bool ri = false;
};

// The four RSP indicators (a receiver's squelch or a relay wired to an
// input line of the port). Each names its input by a digit of settings line
// 47: the connector pin 1, 6, 8 or 9 (DCD, DSR, CTS, RI), or the same lines
// counted 1 to 4; a digit naming no line leaves its indicator off. An
// indicator is lit when the line's state equals its polarity digit of line
// 48 (1 normal, 0 inverted).
std::array<bool, 4> RspIndicatorsLit(const std::array<int, 4>& pins,
                                     const std::array<int, 4>& polarity, ModemInputs inputs);

// A long line of the remote request file, shown as a short text is: a
// heading that names it a remote short-text request (and no transmission:
// the box confirms only what it sent), then the text of the command (from
// position 13) converted back as a received short text is.
std::vector<DisplayLine> RemoteShortTextLines(std::string_view line);

} // namespace rufana::evaluation
