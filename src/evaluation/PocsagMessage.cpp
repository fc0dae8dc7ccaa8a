/*
 * Turns a decoder-service POCSAG line into display lines. FormatPocsag runs its checks in turn,
 * and the first one that fails returns a raw message with a reason. A valid line becomes a heading
 * with the kind, an address line, one line per code 127, the decoded text in indented pieces and a
 * dashed closing line. DecodePocsagText, PocsagKind and PocsagFunctionLetter supply the text, the
 * kind and the letter.
 */
#include "evaluation/PocsagMessage.h"

#include "evaluation/MessageFormatDetail.h"
#include "wire/Codes.h"

#include <array>

namespace rufana::evaluation {

using detail::at;

namespace {

constexpr std::size_t kTextWidth = 44;
constexpr std::string_view kTextIndent = "     ";
constexpr std::string_view kClosingLine = "     ---------------------------------";
constexpr std::array<std::string_view, 3> kEndMarks{"<EM>", "<EOT>", "<FF>"};

} // namespace

char PocsagFunctionLetter(char functionDigit)
{
    // FormatPocsag passes only '0' to '3' here, which give 'A' to 'D'.
    return static_cast<char>('A' + (functionDigit - '0'));
}

std::string_view PocsagKind(std::size_t lengthWithLineEnd)
{
    // The length includes CR LF, so a 27-byte body gives 29, "Beep". The lengths 30 to 38, 40 and
    // anything under 29 give an empty kind.
    if (lengthWithLineEnd == 29)
        return "Beep";
    if (lengthWithLineEnd == 39)
        return "Num";
    if (lengthWithLineEnd > 40)
        return "Alpha";
    return {};
}

PocsagText DecodePocsagText(std::string_view hex)
{
    PocsagText result;
    for (const char c : HexDecode(hex)) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes are compared unsigned, so codes above 127 are kept. Code 127 is only counted, and
        // codes 0 to 31 are dropped.
        if (code == 127)
            ++result.code127Count;
        else if (code > 31)
            result.text.push_back(c);
    }
    // The marks are tried in array order and the first one found ends the search. "AB<FF>CD<EOT>"
    // is therefore cut at "<EOT>" to "AB<FF>CD", not at the earlier "<FF>".
    for (const std::string_view mark : kEndMarks) {
        const std::size_t found = result.text.find(mark);
        if (found != std::string::npos) {
            result.text.resize(found);
            break;
        }
    }
    return result;
}

FormattedMessage FormatPocsag(std::string_view line, const FormatContext& context)
{
    const std::string_view body = LineBody(line);
    // The later checks and the field reads rely on this one: once it passes, the line reaches the
    // function field.
    if (detail::shortOrWrongCode(body, wire::kPocsag, wire::kPocsagFunctionField))
        return detail::rawMessage(body,
                                  detail::shortOrWrongCodeText("POCSAG-Zeile", wire::kPocsag));
    if (std::string reason = detail::missingColon(
            body, {wire::kChannelField, wire::kPocsagAddressField, wire::kPocsagFunctionField},
            wire::kPocsagTextPosition);
        !reason.empty())
        return detail::rawMessage(body, std::move(reason));
    if (std::string reason = detail::badServiceChannel(body); !reason.empty())
        return detail::rawMessage(body, std::move(reason));
    const std::string_view address = detail::field(body, wire::kPocsagAddressField);
    for (const char c : address) {
        if (!detail::isDigit(c))
            return detail::rawMessage(body,
                                      detail::invalidField("Adresse", wire::kPocsagAddressField));
    }
    const char function = at(body, wire::kPocsagFunctionField);
    if (function < '0' || function > '3')
        return detail::rawMessage(body,
                                  detail::invalidField("Funktion", wire::kPocsagFunctionField));

    FormattedMessage message;
    message.kind = MessageKind::Pocsag;
    message.edRX = std::string(body);
    // badServiceChannel has passed, so this digit gives a channel from 0 to 5.
    message.channel = at(body, wire::kChannelField) - '0';
    // Such a message keeps its kind, channel and edRX but gets no display lines.
    if (address.substr(0, 6) == "000000")
        return message;

    const int channel = message.channel;
    const std::string date = context.now.formatDate();
    const std::string time = context.now.formatTime();
    auto add = [&message, channel](std::string text) {
        message.lines.push_back({std::move(text), channel});
    };

    // The body has lost its line end, so 2 is added back before judging the kind.
    add(std::string(kTextIndent) + "Pocsag (" + std::string(PocsagKind(body.size() + 2)) + ")");
    add(ChannelLabel(channel) + ": Adr. " + std::string(address) + "/" +
        std::string(1, PocsagFunctionLetter(function)) + std::string(9, ' ') + date + " - " + time);

    // Positions are 1-based, so the text starts at index kPocsagTextPosition - 1. A body that
    // stops before it shows only the heading, the address line and the closing line.
    if (body.size() >= wire::kPocsagTextPosition) {
        const PocsagText text = DecodePocsagText(body.substr(wire::kPocsagTextPosition - 1));
        for (int i = 0; i < text.code127Count; ++i)
            add(date + " " + time + " - 127 ist aufgetreten");
        for (std::string& piece : detail::pieces(text.text, kTextWidth, kTextIndent))
            add(std::move(piece));
    }
    add(std::string(kClosingLine));
    return message;
}

} // namespace rufana::evaluation
