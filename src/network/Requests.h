#pragma once

#include "network/Payloads.h"

#include <optional>
#include <string>
#include <string_view>

namespace rufana::network {

// Remote transmit requests over the alarm network, beside the topics of
// network/Topics.h:
//
//   rufana/v1/<station>/request         one request, QoS 0, never retained
//   rufana/v1/<station>/request/result  the station's answer, QoS 1
//
// A request payload is the bare text of one request in the forms of a
// "ra-tx.dat" line (see signal/RemoteRequest.h), e.g. "$R1E1" or "23456P";
// one line end after it (CR LF, LF or CR) is allowed, a second line is not.
//
// Result (JSON):
//   {"station": "...", "time": "2026-12-14T08:15:30+01:00",
//    "request": "<the request as received, without a line end after it>",
//    "accepted": true|false,
//    "reason": "<German; empty when accepted>"}
// "accepted" means the request passed every check and went to the
// transmitter; "reason" says why one was refused and nothing was sent.
std::optional<std::string> requestTopic(std::string_view station);
std::optional<std::string> requestResultTopic(std::string_view station);

struct RequestResult
{
    std::string station;
    std::string time; // ISO 8601 with offset
    std::string request;
    bool accepted = false;
    std::string reason;
    bool operator==(const RequestResult&) const = default;
};

std::string toJson(const RequestResult& result);
Read<RequestResult> readRequestResult(std::string_view payload);

// The request line of a payload: one line end at its end is dropped; an
// empty payload or one of several lines is refused with a German reason.
Read<std::string> requestLineOf(std::string_view payload);

} // namespace rufana::network
