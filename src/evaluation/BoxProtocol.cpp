#include "evaluation/BoxProtocol.h"

#include "evaluation/FiveToneMessage.h"
#include "evaluation/MessageFormatDetail.h"

namespace rufana::evaluation {

namespace {

using detail::at;

// The box's handlers take at most this much of a line.
constexpr std::size_t kHandledLength = 120;
// At 19200 baud characters 6-17 are the box's date and time stamp.
constexpr std::size_t kStampEnd = 17;
// At 4800 baud the address and its separator come first.
constexpr std::size_t kAddressLength = 5;

// 1-based, clipped to the string.
std::string mid(std::string_view s, std::size_t position, std::size_t count = std::string::npos)
{
    if (position < 1 || position > s.size())
        return {};
    return std::string(s.substr(position - 1, count));
}

bool isReceiverDigit(char c)
{
    return c == '1' || c == '2';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The 7-bit short-text alphabet carries the German letters in the places of
// brackets and the like; "#" stands for a line break.
char fromShortTextCharacter(char c)
{
    switch (c) {
    case '~':
        return '\xDF'; // ß
    case '{':
        return '\xE4'; // ä
    case '}':
        return '\xFC'; // ü
    case '|':
        return '\xF6'; // ö
    case '[':
        return '\xC4'; // Ä
    case '\\':
        return '\xD6'; // Ö
    case ']':
        return '\xDC'; // Ü
    case '#':
        return '\r';
    default:
        return c;
    }
}

// The text of a short text, one display line for each piece that a line
// break ends; the CR every handled line ends with closes the last one.
void appendTextLines(std::string_view text, int channel, std::vector<DisplayLine>& lines)
{
    std::string piece;
    for (const char raw : text) {
        const char c = fromShortTextCharacter(raw);
        if (c == '\n' || c == '\f' || c == '\r') {
            lines.push_back({"    " + piece, channel});
            piece.clear();
        } else {
            piece += c;
        }
    }
}

} // namespace

std::vector<std::string> BoxLineAssembler::feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    for (const char c : bytes) {
        if (!m_inLine) {
            if (c == '$') {
                m_inLine = true;
                m_line.assign(1, c);
            }
            continue;
        }
        if (c == '\r') {
            lines.push_back(std::move(m_line));
            m_line.clear();
            m_inLine = false;
        } else if (c != '\n') {
            m_line += c;
            if (m_line.size() > kMaxLineLength)
                reset();
        }
    }
    return lines;
}

void BoxLineAssembler::reset()
{
    m_line.clear();
    m_inLine = false;
}

BoxLineParse ParseBoxLine(std::string_view raw, int baudRate)
{
    if (raw.empty() || raw.front() != '$')
        return {std::nullopt, "Boxzeile beginnt nicht mit \"$\""};

    int channel = kNoChannel;
    std::string text;
    if (baudRate == 19200) {
        if (!isReceiverDigit(at(raw, 2)))
            return {std::nullopt, "Empf\xE4nger an Stelle 2 ung\xFCltig"};
        channel = 5 + (at(raw, 2) - '0');
        text = mid(raw, 1, 5) + mid(raw, kStampEnd + 1);
    } else if (detail::isDigit(at(raw, 2))) {
        // A report without the box's address in front.
        if (!isReceiverDigit(at(raw, 2)))
            return {std::nullopt, "Empf\xE4nger an Stelle 2 ung\xFCltig"};
        channel = 5 + (at(raw, 2) - '0');
        text = std::string(raw);
    } else {
        if (!isReceiverDigit(at(raw, 3)))
            return {std::nullopt, "Adressziffer an Stelle 3 ung\xFCltig"};
        channel = 5 + (at(raw, 3) - '0');
        text = mid(raw, kAddressLength + 1);
    }
    if (text.size() > kHandledLength)
        text.resize(kHandledLength);

    BoxLine line;
    line.channel = channel;
    // A squelch report is known by its form: a tone call ("$1RX21") is as
    // short as a report, so the length alone would take it for one.
    const std::string_view report = trimmed(text);
    if (report.size() >= 4 && report.size() < 7 && report[0] == '$' &&
        report.substr(2, 2) == "RS") {
        if (report.size() != 5 || !isReceiverDigit(report[1]) ||
            (report[4] != '0' && report[4] != '1'))
            return {std::nullopt, "Rauschsperren-Meldung ung\xFCltig"};
        line.kind = BoxLineKind::Squelch;
        line.receiver = report[1] - '0';
        line.squelchOpen = report[4] == '1';
        line.channel = 5 + line.receiver;
        line.text = std::string(report);
        return {std::move(line), {}};
    }

    if (text.size() < 6 || text[0] != '$' || !isReceiverDigit(text[1]) || text.substr(2, 2) != "RX")
        return {std::nullopt, "Boxzeile ohne \"$\", Empf\xE4nger, \"RX\" und Art"};
    for (char& c : text) {
        if (c == '\r' || c == '\f')
            c = '\n';
    }
    text += '\r';
    switch (text[4]) {
    case '6':
        line.kind = BoxLineKind::ShortText;
        break;
    case '5':
        line.kind =
            mid(text, 14, 2) == "EC" ? BoxLineKind::ShortTextConfirmation : BoxLineKind::Fms;
        break;
    case '2':
        line.kind = BoxLineKind::ToneCall;
        break;
    case '3':
        line.kind = BoxLineKind::FiveTone;
        break;
    default:
        return {std::nullopt, std::string("Boxzeile der unbekannten Art \"") + text[4] + "\""};
    }
    line.text = std::move(text);
    return {std::move(line), {}};
}

std::string BoxPollCommand(std::string_view boxAddress)
{
    return std::string(boxAddress) + "\r";
}

FormattedMessage FormatBoxToneCall(const BoxLine& line, const FormatContext& context)
{
    const std::string_view body = LineBody(line.text);
    const char which = at(body, 6);
    if ((which != '1' && which != '2') || body.size() != 6)
        return detail::rawMessage(body, "Tonruf der Box weder I noch II");
    FormattedMessage message;
    message.kind = MessageKind::ToneCall;
    message.edRX = std::string(body);
    message.channel = line.channel;
    message.displayCode = which == '1' ? "Tonruf I" : "Tonruf II";
    message.lines.push_back(
        {FinalLine(message.displayCode, message.channel, context.now), message.channel});
    message.receiverLabel = message.displayCode;
    return message;
}

FormattedMessage FormatBoxFiveTone(const BoxLine& line, const FormatContext& context)
{
    const std::string_view body = LineBody(line.text);
    std::string code = mid(body, 6);
    if (code.size() != 5)
        return detail::rawMessage(body, "F\xFCnfton-Code der Box nicht f\xFCnfstellig");
    for (char& c : code) {
        if (!isHexDigit(c))
            return detail::rawMessage(body, "F\xFCnfton-Code der Box ung\xFCltig");
        c = upperHexDigit(c);
    }
    FormattedMessage message = FormatFiveToneCode(code, '0', line.channel, body, context);
    // What the box heard is not a call of the decoder service's session.
    message.sessionLine.clear();
    message.receiverLabel = message.displayCode.substr(0, 20);
    return message;
}

std::vector<DisplayLine> BoxShortTextLines(const BoxLine& line, const LocalDateTime& now)
{
    const std::string& t = line.text;
    // The heading's fields end where the line or its first line break
    // ends, however short the line is: a break would split the log record.
    std::string_view body = LineBody(t);
    body = body.substr(0, body.find('\n'));
    const std::string label = ChannelLabel(line.channel);
    std::vector<DisplayLine> lines;
    if (line.kind == BoxLineKind::ShortTextConfirmation) {
        lines.push_back({label + ": " + mid(body, 6, 8) +
                             "  Kurztext-\xDC"
                             "bertragung OK     -",
                         line.channel});
        return lines;
    }
    if (line.kind != BoxLineKind::ShortText)
        return lines;
    lines.push_back({label + ": " + mid(body, 6, 4) + " " + mid(body, 10, 2) + "-" +
                         mid(body, 12, 2) + "    Kurztext " + now.formatDate() + " - " +
                         now.formatTime(),
                     line.channel});
    appendTextLines(mid(t, 14), line.channel, lines);
    return lines;
}

std::array<bool, 4> RspIndicatorsLit(const std::array<int, 4>& pins,
                                     const std::array<int, 4>& polarity, ModemInputs inputs)
{
    std::array<bool, 4> lit{};
    for (std::size_t i = 0; i < lit.size(); ++i) {
        std::optional<bool> state;
        switch (pins[i]) {
        case 1:
            state = inputs.dcd;
            break;
        case 2:
        case 6:
            state = inputs.dsr;
            break;
        case 3:
        case 8:
            state = inputs.cts;
            break;
        case 4:
        case 9:
            state = inputs.ri;
            break;
        default:
            break;
        }
        lit[i] = state && *state == (polarity[i] == 1);
    }
    return lit;
}

std::vector<DisplayLine> RemoteShortTextLines(std::string_view line)
{
    std::vector<DisplayLine> lines;
    // No short text goes out for it (remote requests have no short-text
    // form), so the heading names the request and claims no transmission.
    lines.push_back({"    Kurztext-Fernauftrag++++++++++++++++++++", kNoChannel});
    // The request is a short-text command as the station writes it for the
    // box: address (3), "K", identifier (8), then the text.
    std::string text = mid(line, 13);
    text += '\r';
    appendTextLines(text, kNoChannel, lines);
    return lines;
}

} // namespace rufana::evaluation
