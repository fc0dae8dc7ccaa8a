/*
 * Parses the lines of the request file into RemoteRequest values. TakeRemoteRequestLine cuts the
 * next non-blank line off the file bytes, and ParseRemoteRequest picks a form by its shape. One
 * helper per form checks length and characters, then either fills a RemoteRequest or returns a
 * German reason through refused. RemoteFiveToneBoxLine turns a parsed box-format five-tone request
 * back into the text the evaluator shows.
 */
#include "signal/RemoteRequest.h"

#include "settings/Hex.h"
#include "settings/Text.h"
#include "signal/FmsCodes.h"
#include "signal/FmsIdentifier.h"

#include <array>

namespace rufana::signal {

namespace {

constexpr std::size_t kToneCallLength = 5;
constexpr std::size_t kFmsLength = 14;
constexpr std::size_t kFiveToneLength = 10;
constexpr std::size_t kShortFormLength = 6;
constexpr std::size_t kCodeLength = 5;

// Also true for an empty text; callers pass five-character slices.
bool isDigits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string wrongLength(std::string_view form, std::size_t have, std::size_t want)
{
    return std::string(form) + ": " + std::to_string(have) + " Zeichen statt " +
           std::to_string(want);
}

RemoteRequestResult refused(std::string error)
{
    return {std::nullopt, std::move(error)};
}

RemoteRequestResult toneCall(std::string_view line)
{
    if (line.size() != kToneCallLength)
        return refused(wrongLength("Tonruf-Auftrag", line.size(), kToneCallLength));
    // Position 5 gives the tone call number directly: "$R1E2" yields toneCall 2.
    if (line[4] != '1' && line[4] != '2')
        return refused("Tonruf-Auftrag: Zeichen " + quotedCharacter(line[4]) +
                       " an Stelle 5 nicht erlaubt (erlaubt: 1, 2)");
    RemoteRequest r;
    r.kind = RemoteRequestKind::ToneCall;
    r.toneCall = line[4] - '0';
    return {r, {}};
}

struct Nibble
{
    char digit;
    FmsDirection direction;
    FmsTki tki;
};
// These eight digits are the only control digits accepted, each mapped to a direction and TKI; no
// stage is taken from the digit.
constexpr std::array<Nibble, 8> kNibbles = {{{'1', FmsDirection::ToControlCentre, FmsTki::I},
                                             {'5', FmsDirection::ToControlCentre, FmsTki::II},
                                             {'9', FmsDirection::ToControlCentre, FmsTki::III},
                                             {'D', FmsDirection::ToControlCentre, FmsTki::IV},
                                             {'3', FmsDirection::ToVehicle, FmsTki::I},
                                             {'7', FmsDirection::ToVehicle, FmsTki::II},
                                             {'B', FmsDirection::ToVehicle, FmsTki::III},
                                             {'C', FmsDirection::ToVehicle, FmsTki::IV}}};

RemoteRequestResult fms(std::string_view line)
{
    if (line.size() != kFmsLength)
        return refused(wrongLength("FMS-Auftrag", line.size(), kFmsLength));
    // Checks run in the order length, control digit, address, symbol, because the symbol's list
    // depends on the direction given by the control digit.
    const Nibble* nibble = nullptr;
    for (const Nibble& n : kNibbles)
        if (n.digit == line[13])
            nibble = &n;
    if (!nibble)
        return refused("FMS-Auftrag: Zeichen " + quotedCharacter(line[13]) +
                       " an Stelle 14 nicht erlaubt (erlaubt: 1, 5, 9, D, 3, 7, B, C)");
    // Positions 5-12 of the line are the eight address positions.
    if (std::string error = checkFmsAddress(line.substr(4, 8)); !error.empty())
        return refused("FMS-Auftrag: " + error);
    const FmsCodeList list = fmsCodeListFor(nibble->direction);
    if (!fmsSymbolIndex(list, line[12]))
        return refused("FMS-Auftrag: Feld " + std::string(fmsFieldName(9, list)) + ": Zeichen " +
                       quotedCharacter(line[12]) +
                       " nicht erlaubt (erlaubt: " + std::string(fmsSymbols(list)) + ")");
    RemoteRequest r;
    r.kind = RemoteRequestKind::Fms;
    // Positions 5-13 hold the address and symbol; the control digit itself is not kept, only the
    // direction and TKI it stands for.
    r.fmsFields = std::string(line.substr(4, 9));
    r.direction = nibble->direction;
    r.tki = nibble->tki;
    return {r, {}};
}

struct TypeLetter
{
    char letter;
    int option;
};

RemoteRequestResult fiveTone(std::string_view line)
{
    // "0" is the letter the station itself writes for a call without alert
    // tone, so a command copied from "RA-RX.dat" or the box log is taken too.
    static constexpr std::array<TypeLetter, 5> kTypes = {
        {{'R', 1}, {'0', 1}, {'K', 2}, {'P', 3}, {'S', 4}}};
    if (line.size() != kFiveToneLength)
        return refused(wrongLength("Fünfton-Auftrag", line.size(), kFiveToneLength));
    // The digits are checked before the call type, so a line wrong in both reports the digits.
    const std::string_view code = line.substr(5, kCodeLength);
    if (!isDigits(code))
        return refused("Fünfton-Auftrag: an Stelle 6 bis 10 stehen nicht fünf Ziffern: \"" +
                       std::string(code) + "\"");
    for (const TypeLetter& t : kTypes) {
        if (t.letter == line[4]) {
            RemoteRequest r;
            r.kind = RemoteRequestKind::FiveTone;
            r.code = std::string(code);
            r.option = t.option;
            // Only the box form sets plainFirst, so RemoteFiveToneBoxLine shows nothing for
            // short-form requests.
            r.plainFirst = true;
            return {r, {}};
        }
    }
    return refused("Fünfton-Auftrag: Ruftyp " + quotedCharacter(line[4]) +
                   " an Stelle 5 nicht erlaubt (erlaubt: R, 0, K, P, S)");
}

RemoteRequestResult shortForm(std::string_view line)
{
    // The letters differ from the box form: here "S" is option 2 (with alert tone), while in the
    // box form "S" is option 4 (fire siren).
    static constexpr std::array<TypeLetter, 4> kTypes = {{{'-', 1}, {'S', 2}, {'P', 3}, {'F', 4}}};
    // ParseRemoteRequest sends only lines whose first five characters are digits here, so the line
    // "12345" fails with "5 Zeichen statt 6".
    if (line.size() < kShortFormLength)
        return refused(wrongLength("Fünfton-Kurzform", line.size(), kShortFormLength));
    // Everything from position 7 on is ignored once a blank stands there: "23456P Probe" is read
    // as "23456P".
    if (line.size() > kShortFormLength && line[6] != ' ')
        return refused("Fünfton-Kurzform: an Stelle 7 muss ein Leerzeichen stehen, nicht " +
                       quotedCharacter(line[6]));
    for (const TypeLetter& t : kTypes) {
        if (t.letter == line[5]) {
            RemoteRequest r;
            r.kind = RemoteRequestKind::FiveTone;
            r.code = std::string(line.substr(0, kCodeLength));
            r.option = t.option;
            return {r, {}};
        }
    }
    return refused("Fünfton-Kurzform: Ruftyp " + quotedCharacter(line[5]) +
                   " an Stelle 6 nicht erlaubt (erlaubt: -, S, F, P)");
}

bool isBlankLine(std::string_view s)
{
    return s.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

RemoteRequestResult ParseRemoteRequest(std::string_view line)
{
    // "Ende" is matched after trimming, so blanks around it are allowed.
    if (trim(line) == "Ende") {
        RemoteRequest r;
        r.kind = RemoteRequestKind::End;
        return {r, {}};
    }
    // The short form is recognised on the untrimmed line and before the box forms; a leading blank
    // sends the line down the box path instead.
    if (line.size() >= kCodeLength && isDigits(line.substr(0, kCodeLength)))
        return shortForm(line);
    // Trailing blanks are dropped before the exact length checks of the box forms, so "$R1E1  " is
    // still a tone call.
    const std::string box = trimRight(line);
    // Lines shorter than four characters get '\0' and fall through to the refusal.
    const char kind = box.size() >= 4 ? box[3] : '\0';
    switch (kind) {
    case 'E':
        return toneCall(box);
    case 'm':
        return fms(box);
    case 't':
        return fiveTone(box);
    default:
        return refused("Unbekannter Auftrag: erwartet Adresse und E, m oder t an Stelle 4, "
                       "fünf Ziffern mit Ruftyp oder \"Ende\"");
    }
}

RemoteRequestLine TakeRemoteRequestLine(std::string_view fileBytes)
{
    std::string_view rest = fileBytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        // A CR LF pair counts as one line end, but LF CR counts as two, and the empty line between
        // them is skipped. Example: "A\r\n\r\nB" returns line "A" and rest "\r\nB".
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        // One line end: CR LF, or a bare CR or LF.
        if (rest.starts_with("\r\n"))
            rest.remove_prefix(2);
        else if (!rest.empty())
            rest.remove_prefix(1);
        if (isBlankLine(line))
            continue;
        // When only blanks and line ends remain, rest is emptied so the caller sees no further
        // request.
        if (rest.find_first_not_of(" \t\r\n") == std::string_view::npos)
            rest = {};
        return {std::string(line), std::string(rest)};
    }
    // When the file holds nothing but blank lines, both line and rest are empty.
    return {};
}

std::string RemoteFiveToneBoxLine(const RemoteRequest& request)
{
    if (request.kind != RemoteRequestKind::FiveTone || !request.plainFirst ||
        request.code.size() < 5)
        return {};
    static constexpr const char* kOptionTexts[] = {"o. Weckton", "mit Weckton", "Sirenenal. Probe",
                                                   "Sirenenal. Feuer"};
    // An option outside 1-4 is shown as option 1.
    const int option = request.option >= 1 && request.option <= 4 ? request.option : 1;
    // Example: code "54321" with option 2 gives "54-321 (mit Weckton)".
    std::string tail = request.code.substr(2, 3);
    while (!tail.empty() && tail.back() == ' ')
        tail.pop_back();
    return request.code.substr(0, 2) + "-" + tail + " (" + kOptionTexts[option - 1] + ")";
}

} // namespace rufana::signal
