#pragma once

#include "evaluation/MessageFormat.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::evaluation {

// FMS telegrams from both sources, the decoder service ("310:" line, see
// MessageFormat.h) and the serial box, share one formatter. The service's
// telegram is handed on in the box's form, so DisplayCode, FilterCode, the
// display rule and the filter are the same for both.
//
// Box payload (ten characters, after "$" + receiver + "RX5"): identifier (8),
// status, and one hexadecimal digit for direction and tactical information:
//   0 1 -> L I    4 5 -> L II    8 9 -> L III    C D -> L IV
//   2 3 -> F I    6 7 -> F II    A B -> F III    E F -> F IV
// A squelch report ("$1RS0" ... "$2RS1") caught behind the payload is cut off.
//
// Service tactical digit: the TKI in the wire's order (wire/MessageLine.h),
// shown right-aligned in three columns: "  I", " II", "III", " IV".
//
// DisplayCode: status "A" (a short text follows): "D866 00-31    Kurztext";
// otherwise "D 8 66 00-31 3 L" + " " + tactical text.
// FilterCode: identifier, status, direction letter, and the first character
// of the service's tactical text or the box's tactical number.
//
// Display rule (settings line 35): shown only with the FMS display on, and
// then by the direction letter's switch (4 for "F", 5 for "L"); status "F" is
// hidden again when switch 6 ("F") or 7 ("L") is off. The filter runs
// whatever the rule says, because the siren-trigger supervision checks every
// code that passes it; only a telegram that passes and is shown gets its
// final line and its free text.

enum class FmsSource
{
    Service,
    Box,
};

struct FmsTelegram
{
    FmsSource source = FmsSource::Service;
    int channel = kNoChannel;
    std::string identifier; // BOS, Land, Ort (2), Fahrzeug (4)
    char status = '0';      // hexadecimal digit as received
    char directionLetter = 'L';
    std::string tacticalText; // service "  I" ... " IV", box "I" ... "IV"
    int tacticalNumber = 1;   // 1-4
    std::string freeTextHex;  // service: position 35 on, as received

    bool operator==(const FmsTelegram&) const = default;
};

struct FmsParse
{
    std::optional<FmsTelegram> telegram;
    std::string reason; // set when telegram is empty
};

FmsParse ParseServiceFms(std::string_view line);
// `channel`: 6 or 7, the box receiver the line came from.
FmsParse ParseBoxFms(std::string_view boxLine, int channel);

// The hand-on text in the box's form: channel + 1, "5", identifier, status,
// direction letter, tactical text ("15D86600313L  I").
std::string FmsHandOnText(const FmsTelegram& telegram);

std::string FmsDisplayCode(const FmsTelegram& telegram);
std::string FmsFilterCode(const FmsTelegram& telegram);
bool FmsShown(const FmsTelegram& telegram, const EvaluatorSwitches& switches);

// An answer is due when acknowledgements are on, none is being sent, the
// status is a digit, and the telegram comes from the other side: direction
// "L" when ed12 shows "F", direction "F" otherwise.
bool FmsAcknowledgementDue(const FmsTelegram& telegram, const AcknowledgementSettings& settings);
// Positions 1-9 of the answer telegram: the identifier and "x" when ed12
// shows "F", else "u".
std::string FmsAnswerIdentifier(const FmsTelegram& telegram, std::string_view ed12);
// The box answer: the first three characters of the box address, "m", the
// identifier, and "F2" for a telegram with letter "L" or "E1" with "F".
std::string FmsBoxAnswerCommand(const FmsTelegram& telegram, std::string_view boxAddress);

WindowCommand FmsWindowCommand(const FmsTelegram& telegram);

// The free text's display lines (without the output gate's treatment).
// Without line feed and "#": pieces of 44 characters, each after four blanks,
// at most 20, ending where the rest is blank. Otherwise each line feed ends a
// line (four blanks + the trimmed text before it, empty ones skipped) and
// each "#" is a blank. Control codes that would split a log record become
// blanks.
std::vector<std::string> FmsFreeTextLines(std::string_view hexText);

// The status text of FMS-LST.TXT (direction "L") or the instruction text of
// FMS-RDH.TXT ("F") for the telegram's status; empty when the list has none.
std::string FmsStatusText(const FmsTelegram& telegram, const StatusList* statusTexts,
                          const StatusList* instructionTexts);

FormattedMessage FormatFms(const FmsTelegram& telegram, const FormatContext& context);
FormattedMessage FormatServiceFms(std::string_view line, const FormatContext& context);
FormattedMessage FormatBoxFms(std::string_view boxLine, int channel, const FormatContext& context);

} // namespace rufana::evaluation
