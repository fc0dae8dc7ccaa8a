#pragma once

#include "signal/FmsCodes.h"

#include <optional>
#include <string>
#include <string_view>

namespace rufana::signal {

// "ra-tx.dat": transmit requests that another program leaves in the station
// directory. Each line is one request; the station takes one line per tick
// of its main timer and leaves the rest in the file for the ticks after.
//
// A request is a transmit command in the encoder box's format (positions
// 1-3, the box address, are not read) or the short five-tone form:
//
//   "$R1E1"           tone call I ("E2": tone call II)
//   "$R1mD866003131"  FMS: positions 5-12 BOS, Land, Ort (2), Fahrzeug (4) as
//                     upper-case hexadecimal digits, 13 the status (or the
//                     command when 14 says "towards the vehicle"), 14 the
//                     control nibble: 1 L/I, 5 L/II, 9 L/III, D L/IV,
//                     3 F/I, 7 F/II, B F/III, C F/IV ("C", not "F", as the
//                     requesting programs send it)
//   "$R1tK54321"      five-tone: position 5 the call type ("R" or "0" without
//                     alert tone, "K" with alert tone, "P" siren test,
//                     "S" fire siren), 6-10 the five digits
//   "23456P"          short five-tone form: 1-5 the digits, 6 the type
//                     ("-" without alert tone, "S" with alert tone, "F" fire
//                     siren, "P" siren test); anything after a blank at 7 is
//                     a comment
//   "Ende"            the program ends
//
// A line that does not have exactly one of these forms is refused with a
// German reason and never transmitted: a request that is one character
// short, or a code followed by ten thousand more digits, is not "repaired"
// into some other call. Blanks after a box-format request are not part of
// it.

enum class RemoteRequestKind
{
    End,
    ToneCall,
    Fms,
    FiveTone,
};

struct RemoteRequest
{
    RemoteRequestKind kind = RemoteRequestKind::End;
    // ToneCall: 1 or 2.
    int toneCall = 0;
    // Fms: positions 5-13, the fields BOS .. status in order (9 characters).
    std::string fmsFields;
    // Fms: direction and TKI from the control nibble.
    FmsDirection direction = FmsDirection::ToControlCentre;
    FmsTki tki = FmsTki::I;
    // FiveTone: the five digits and the call-type option of the main window
    // (1 without alert tone, 2 with alert tone, 3 siren test, 4 fire siren).
    std::string code;
    int option = 1;
    // FiveTone in box format: the plain call is selected before the type,
    // as the box form always did.
    bool plainFirst = false;

    bool operator==(const RemoteRequest&) const = default;
};

struct RemoteRequestResult
{
    std::optional<RemoteRequest> request;
    std::string error; // German (UTF-8), names what is wrong; set when request is empty
};

// What the evaluator shows of a five-tone request in the box's form:
// "12-345 (mit Weckton)", the code as the box's receivers report one and the
// call type as the main window names it. Empty for other requests.
std::string RemoteFiveToneBoxLine(const RemoteRequest& request);

// Reads one request line (without its line end).
RemoteRequestResult ParseRemoteRequest(std::string_view line);

// The next request of the file and what stays in the file: blank lines are
// skipped; `rest` is empty when nothing follows.
struct RemoteRequestLine
{
    std::string line;
    std::string rest;
};
RemoteRequestLine TakeRemoteRequestLine(std::string_view fileBytes);

} // namespace rufana::signal
