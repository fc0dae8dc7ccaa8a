/*
 * Parses FMS telegrams from two sources into one FmsTelegram: the decoder service's "310" lines
 * and the serial box's receiver lines. ParseServiceFms and ParseBoxFms check their input field by
 * field and return either a telegram or a reason. FormatServiceFms and FormatBoxFms turn a failed
 * parse into a raw message and pass a good one to FormatFms. FormatFms settles the
 * acknowledgement, the window command and the status text first. It then runs the filter on
 * FmsFilterCode and adds the final line, and for service channels the free text, only when both
 * the filter and FmsShown allow it.
 */
#include "evaluation/FmsMessage.h"

#include "evaluation/MessageFormatDetail.h"
#include "settings/Hex.h"
#include "settings/Text.h"
#include "wire/Codes.h"

#include <array>

namespace rufana::evaluation {

using detail::at;

namespace {

// Lines of a free text, at most, in the piece-wise form.
constexpr int kMaxFreeTextPieces = 20;
// With the four-blank indent, each piece line is at most 48 characters.
constexpr std::size_t kFreeTextWidth = 44;
constexpr std::string_view kFreeTextIndent = "    ";

// The identifier that hides (status 0) and shows (status 1) the evaluator
// window from the air.
constexpr std::string_view kWindowControlIdentifier = "C0071065";

// TKI 1-4 as the numeral the station shows; the service's tactical text is
// the same, right-aligned in three columns.
constexpr std::array<std::string_view, 4> kTacticalNumerals{"I", "II", "III", "IV"};
// Pads the service numerals so "I" becomes "  I" and "II" becomes " II".
constexpr std::size_t kServiceTacticalWidth = 3;

// Squelch reports that ParseBoxFms cuts off the end of a box line.
constexpr std::array<std::string_view, 4> kSquelchReports{"$1RS0", "$1RS1", "$2RS0", "$2RS1"};

// Bytes below 32 inside a display line would end the record early when the
// log is read back; they show as blanks.
std::string printable(std::string text)
{
    // The unsigned cast keeps bytes of 128 and above, such as Latin-1 umlauts, which a signed char
    // would see as negative and blank out.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    }
    return text;
}

const FilterList& rowsOf(const FormatContext& context)
{
    // A static empty list stands in when the context has none, so callers always get a reference.
    static const FilterList kNoRows;
    return context.filterList ? *context.filterList : kNoRows;
}

// The text of `AlarmText` for the session list: the identifier split into
// its fields.
std::string sessionLine(const FmsTelegram& t, const LocalDateTime& now)
{
    const std::string& id = t.identifier;
    // For identifier "D8660031", status '3', direction 'L' and tactical text "  I" this gives
    // "SK0: D 8 66 0031 3 L   I    " followed by the date, " - " and the time.
    return ChannelLabel(t.channel) + ": " + id.substr(0, 1) + " " + id.substr(1, 1) + " " +
           id.substr(2, 2) + " " + id.substr(4, 4) + " " + std::string(1, t.status) + " " +
           std::string(1, t.directionLetter) + " " + t.tacticalText + "    " + now.formatDate() +
           " - " + now.formatTime();
}

} // namespace

FmsParse ParseServiceFms(std::string_view line)
{
    const std::string_view body = LineBody(line);
    // Requires the "310" code with its colon and a body reaching at least the end of the TKI
    // field.
    if (detail::shortOrWrongCode(body, wire::kFms, wire::kFmsTacticalField))
        return {std::nullopt, detail::shortOrWrongCodeText("FMS-Zeile", wire::kFms)};
    if (std::string reason = detail::missingColon(
            body,
            {wire::kChannelField, wire::kFmsIdentifierField, wire::kFmsStatusField,
             wire::kFmsStageField, wire::kFmsDirectionField, wire::kFmsTacticalField},
            wire::kFmsTextPosition);
        !reason.empty())
        return {std::nullopt, std::move(reason)};
    if (std::string reason = detail::badServiceChannel(body); !reason.empty())
        return {std::nullopt, std::move(reason)};

    FmsTelegram t;
    t.source = FmsSource::Service;
    // badServiceChannel has already limited this character, so the result lies in the service
    // channel range.
    t.channel = at(body, wire::kChannelField) - '0';
    t.identifier = std::string(detail::field(body, wire::kFmsIdentifierField));
    // Each identifier character must be a hexadecimal digit; it is upper-cased so filter patterns
    // and the window-control identifier compare in one case.
    for (char& c : t.identifier) {
        if (!isHexDigit(c))
            return {std::nullopt, detail::invalidField("FMS-Kennung", wire::kFmsIdentifierField)};
        c = upperHexDigit(c);
    }
    if (!isHexDigit(at(body, wire::kFmsStatusField)))
        return {std::nullopt, detail::invalidField("Status", wire::kFmsStatusField)};
    t.status = upperHexDigit(at(body, wire::kFmsStatusField));
    const char stage = at(body, wire::kFmsStageField);
    if (stage != '0' && stage != '1')
        return {std::nullopt, detail::invalidField("Baustufe", wire::kFmsStageField)};
    const char direction = at(body, wire::kFmsDirectionField);
    if (direction != '0' && direction != '1')
        return {std::nullopt, detail::invalidField("Richtung", wire::kFmsDirectionField)};
    // The service's '0' is the "L" direction and '1' is "F".
    t.directionLetter = direction == '0' ? 'L' : 'F';
    const char tactical = at(body, wire::kFmsTacticalField);
    // Only the digits 0-3 pass. The TKI minus one indexes the four numerals, which fits the range
    // of 1-4 that FmsTelegram documents.
    if (tactical < '0' || tactical > '3')
        return {std::nullopt, detail::invalidField("TKI", wire::kFmsTacticalField)};
    t.tacticalNumber = wire::tkiOfTacticalDigit(tactical - '0');
    t.tacticalText = rightAlign(kTacticalNumerals[static_cast<std::size_t>(t.tacticalNumber - 1)],
                                kServiceTacticalWidth);
    // kFmsTextPosition is 1-based. A body that ends before it leaves freeTextHex empty.
    if (body.size() >= wire::kFmsTextPosition)
        t.freeTextHex = std::string(body.substr(wire::kFmsTextPosition - 1));
    return {std::move(t), {}};
}

FmsParse ParseBoxFms(std::string_view boxLine, int channel)
{
    // Only the box's two receivers are accepted; service channels 0-5 must not come through this
    // path.
    if (channel != 6 && channel != 7)
        return {std::nullopt,
                "Kanal " + std::to_string(channel) + " ist kein Empf\xE4nger der Box"};
    std::string_view line = boxLine;
    // Trailing CR and LF are stripped before searching, so they cannot hide a report at the very
    // end.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // Example: in "$1RX5D866003130$1RS1" the report starts at index 15, so the line is cut to
    // "$1RX5D866003130". Each later report is searched in the already shortened line.
    for (const std::string_view report : kSquelchReports) {
        const std::size_t found = line.find(report);
        // Position above 10: a report inside the payload's first characters
        // would be the payload itself.
        if (found != std::string_view::npos && found >= 10)
            line = line.substr(0, found);
    }
    // A "$", a receiver character and "RX5" are recognised only by '$' at index 0 and '5' at index
    // 4. Without that prefix the whole line is taken as the payload; in the example above the
    // payload is "D866003130".
    const std::string_view payload =
        line.size() >= 5 && line[0] == '$' && line[4] == '5' ? line.substr(5) : line;
    // Characters after the first ten are ignored.
    if (payload.size() < 10)
        return {std::nullopt, "FMS-Daten der Box k\xFCrzer als 10 Zeichen"};

    FmsTelegram t;
    t.source = FmsSource::Box;
    t.channel = channel;
    // All ten characters are checked before any is used, so a bad one yields no telegram at all.
    for (std::size_t i = 0; i < 10; ++i) {
        if (!isHexDigit(payload[i]))
            return {std::nullopt, "FMS-Daten der Box: Zeichen " + std::to_string(i + 1) +
                                      " ist keine Hexadezimalziffer"};
    }
    t.identifier = std::string(payload.substr(0, 8));
    for (char& c : t.identifier)
        c = upperHexDigit(c);
    t.status = upperHexDigit(payload[8]);
    // In the control digit, bit 1 gives the direction and bits 2-3 give the tactical index; bit 0
    // is not read. Example: 'A' is 10, 10 & 2 is nonzero, so direction "F", and 10 >> 2 is 2, so
    // tactical number 3 with "III".
    const int control = hexDigitValue(payload[9]);
    t.directionLetter = (control & 2) != 0 ? 'F' : 'L';
    t.tacticalNumber = (control >> 2) + 1;
    t.tacticalText = std::string(kTacticalNumerals[static_cast<std::size_t>(control >> 2)]);
    return {std::move(t), {}};
}

std::string FmsHandOnText(const FmsTelegram& t)
{
    // Example: service channel 0 gives "1" + "5" + "D8660031" + "3" + "L" + "  I" = "15D86600313L
    // I". Box channel 6 would start with "7".
    return std::to_string(t.channel + 1) + "5" + t.identifier + std::string(1, t.status) +
           std::string(1, t.directionLetter) + t.tacticalText;
}

std::string FmsDisplayCode(const FmsTelegram& t)
{
    const std::string& id = t.identifier;
    // Identifier characters 5-8 as a vehicle number, so "0031" becomes "00-31".
    const std::string vehicle = id.substr(4, 2) + "-" + id.substr(6, 2);
    // Status 'A' has its own short layout, with no direction or tactical text.
    if (t.status == 'A')
        return id.substr(0, 4) + " " + vehicle + "    Kurztext";
    return id.substr(0, 1) + " " + id.substr(1, 1) + " " + id.substr(2, 2) + " " + vehicle + " " +
           std::string(1, t.status) + " " + std::string(1, t.directionLetter) + " " +
           t.tacticalText;
}

std::string FmsFilterCode(const FmsTelegram& t)
{
    // Service example: "  I", " II" and " IV" give a blank and "III" gives 'I'. A box telegram
    // with status 3, direction L and TKI 1 gives "D86600313L1".
    const char tactical = t.source == FmsSource::Box
                              ? static_cast<char>('0' + t.tacticalNumber)
                              : (t.tacticalText.empty() ? ' ' : t.tacticalText.front());
    return t.identifier + std::string(1, t.status) + std::string(1, t.directionLetter) +
           std::string(1, tactical);
}

bool FmsShown(const FmsTelegram& t, const EvaluatorSwitches& s)
{
    // The checks run in order: the FMS display switch first, then the direction switch, then the
    // extra status-'F' switch.
    if (!s.fmsDisplay)
        return false;
    const bool towardsVehicle = t.directionLetter == 'F';
    if (!(towardsVehicle ? s.fmsDirectionF : s.fmsDirectionL))
        return false;
    // A status-'F' telegram needs its own switch for its direction in addition to the direction
    // switch.
    if (t.status == 'F' && !(towardsVehicle ? s.statusFWithF : s.statusFWithL))
        return false;
    return true;
}

bool FmsAcknowledgementDue(const FmsTelegram& t, const AcknowledgementSettings& settings)
{
    // Only when acknowledgements are on and nothing is on the air (state 1). Statuses A-F are
    // never answered because the status must be a decimal digit.
    if (!settings.enabled || settings.state != 1 || !detail::isDigit(t.status))
        return false;
    // With ed12 "F", telegrams with direction "L" are answered; any other ed12 value, including
    // empty, answers direction "F".
    const char answered = settings.ed12 == "F" ? 'L' : 'F';
    return t.directionLetter == answered;
}

std::string FmsAnswerIdentifier(const FmsTelegram& t, std::string_view ed12)
{
    // Example: "D8660031" with ed12 "F" gives "D8660031x".
    return t.identifier + (ed12 == "F" ? "x" : "u");
}

std::string FmsBoxAnswerCommand(const FmsTelegram& t, std::string_view boxAddress)
{
    // Example: box address "$R1A" and a direction-"L" telegram give "$R1mD8660031F2". An address
    // shorter than three characters is used whole.
    return std::string(boxAddress.substr(0, 3)) + "m" + t.identifier +
           (t.directionLetter == 'L' ? "F2" : "E1");
}

WindowCommand FmsWindowCommand(const FmsTelegram& t)
{
    // Exact, case-sensitive comparison; the parsers have already upper-cased the identifier.
    if (t.identifier != kWindowControlIdentifier)
        return WindowCommand::None;
    if (t.status == '0')
        return WindowCommand::Hide;
    if (t.status == '1')
        return WindowCommand::Show;
    return WindowCommand::None;
}

std::vector<std::string> FmsFreeTextLines(std::string_view hexText)
{
    std::string text = HexDecode(trim(hexText));
    std::vector<std::string> lines;

    // A text with neither a line feed nor a '#' is cut into fixed pieces. Example: 100 characters
    // give pieces at 0, 44 and 88, and at most 880 characters are shown.
    if (text.find('\n') == std::string::npos && text.find('#') == std::string::npos) {
        for (int i = 0; i < kMaxFreeTextPieces; ++i) {
            const std::size_t start = static_cast<std::size_t>(i) * kFreeTextWidth;
            // Stops at the first piece from which the whole remaining text is blank, so trailing
            // blanks make no empty lines.
            if (start >= text.size() || trim(std::string_view(text).substr(start)).empty())
                break;
            lines.push_back(
                printable(std::string(kFreeTextIndent) + text.substr(start, kFreeTextWidth)));
        }
        return lines;
    }

    // A '#' alone is enough to pick this branch, even without any line feed.
    for (char& c : text) {
        if (c == '#')
            c = ' ';
    }
    // Example: "AB\n\nCD" gives "    AB" and "    CD". Pieces before a line feed are trimmed,
    // while the final piece is kept untrimmed once it is found to be non-blank.
    std::string_view rest = text;
    while (true) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) {
            if (!trim(rest).empty())
                lines.push_back(printable(std::string(kFreeTextIndent) + std::string(rest)));
            break;
        }
        const std::string piece = trim(rest.substr(0, lf));
        if (!piece.empty())
            lines.push_back(printable(std::string(kFreeTextIndent) + piece));
        rest.remove_prefix(lf + 1);
    }
    return lines;
}

std::string FmsStatusText(const FmsTelegram& t, const StatusList* statusTexts,
                          const StatusList* instructionTexts)
{
    // A direction-"L" telegram reads the status list and a direction-"F" telegram reads the
    // instruction list; a missing list gives empty text.
    const StatusList* list = t.directionLetter == 'L' ? statusTexts : instructionTexts;
    if (list == nullptr || !isHexDigit(t.status))
        return {};
    // Index 0 of the lists is an empty line; symbol n stands at n + 1.
    return list->text(static_cast<std::size_t>(hexDigitValue(t.status)) + 1);
}

FormattedMessage FormatFms(const FmsTelegram& t, const FormatContext& context)
{
    FormattedMessage message;
    message.kind = MessageKind::Fms;
    message.channel = t.channel;

    // Decided before the filter runs, so an answer is due even for a telegram the filter or
    // display rule hides.
    if (FmsAcknowledgementDue(t, context.acknowledgement)) {
        if (t.source == FmsSource::Service)
            message.answerIdentifier = FmsAnswerIdentifier(t, context.acknowledgement.ed12);
        else
            message.boxAnswerCommand = FmsBoxAnswerCommand(t, context.acknowledgement.boxAddress);
    }
    // Box telegrams get no session line and cannot control the window.
    if (t.source == FmsSource::Service) {
        message.sessionLine = sessionLine(t, context.now);
        message.windowCommand = FmsWindowCommand(t);
    }
    message.statusText = FmsStatusText(t, context.fmsStatusTexts, context.fmsInstructionTexts);

    message.displayCode = FmsDisplayCode(t);
    message.filterCode = FmsFilterCode(t);
    // displayStepReached records the filter's verdict alone, before the display rule, so the
    // supervision sees codes that FmsShown hides.
    message.displayStepReached = PassFilter(rowsOf(context), message.filterCode, context.filter);
    if (!message.displayStepReached || !FmsShown(t, context.switches))
        return message;

    message.lines.push_back({FinalLine(message.displayCode, t.channel, context.now), t.channel});
    // Box receivers (6, 7) get a receiver label and no free text; only service telegrams carry
    // freeTextHex.
    if (t.channel > 5) {
        message.receiverLabel = message.displayCode.substr(0, 20);
        return message;
    }
    // `FmsTextPending`: the free text follows only a telegram that was shown.
    for (std::string& line : FmsFreeTextLines(t.freeTextHex))
        message.lines.push_back({std::move(line), t.channel});
    return message;
}

FormattedMessage FormatServiceFms(std::string_view line, const FormatContext& context)
{
    const std::string_view body = LineBody(line);
    // ParseServiceFms applies LineBody again itself; body here supplies edRX and the raw text.
    FmsParse parsed = ParseServiceFms(line);
    if (!parsed.telegram)
        return detail::rawMessage(body, std::move(parsed.reason));
    FormattedMessage message = FormatFms(*parsed.telegram, context);
    message.edRX = std::string(body);
    return message;
}

FormattedMessage FormatBoxFms(std::string_view boxLine, int channel, const FormatContext& context)
{
    std::string_view body = boxLine;
    // Only the line end is stripped here, so edRX keeps any squelch report that the parser cuts
    // off.
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n'))
        body.remove_suffix(1);
    FmsParse parsed = ParseBoxFms(boxLine, channel);
    if (!parsed.telegram)
        return detail::rawMessage(body, std::move(parsed.reason));
    FormattedMessage message = FormatFms(*parsed.telegram, context);
    message.edRX = std::string(body);
    return message;
}

} // namespace rufana::evaluation
