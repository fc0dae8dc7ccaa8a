#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rufana::network {

// The JSON payloads of the alarm network (topics in network/Topics.h). Texts
// are UTF-8; the station's 1252 bytes are converted before they get here. A
// writer never fails: bytes that are not UTF-8 go out as U+FFFD. A reader takes
// what any publisher sent and either gives the value or a German reason why the
// payload was refused; it never throws. Fields a reader does not know are
// ignored, so a later v1 publisher may add fields without breaking this one.
//
// Message (rufana/v1/<receiver>/message):
//   {"id": "<receiver>-<sequence>", "receiver": "...", "channel": "...",
//    "time": "2026-12-14T08:15:30+01:00", "kind": "fms",
//    "fms": {"identifier": "...", "status": "...", "direction": "...",
//            "tki": "...", "stage": "...", "text": "..."},
//    "line": "<the decoder-service line as sent over TCP>"}
//   The kind names the object that holds its fields:
//   "fivetone": {"code": "...", "follow_up": "..."}
//   "pocsag":   {"ric": "...", "function": 0..3, "text": "..."}
// Alarm (rufana/v1/<station>/alarm): "station", "time", "kind" with its
//   object as above, "display" (the line as the alarm list shows it), "names"
//   (names found in the name lists), "receivers" (the receivers that had
//   heard it when it was published; the alarm does not wait for the others).
// Vehicle state (rufana/v1/<station>/fms/<identifier>, retained):
//   {"station", "identifier", "status", "time", "text"}
// Node state (rufana/v1/<node>/state, retained): the bare text "online" or
//   "offline", not JSON, so that a dashboard shows it as it is.

enum class MessageKind
{
    FiveTone,
    Fms,
    Pocsag
};

std::string_view kindName(MessageKind kind); // "fivetone", "fms", "pocsag"

struct FiveToneFields
{
    std::string code;     // the five tones as digits
    std::string followUp; // what followed the code (alarm kind); empty: nothing
    bool operator==(const FiveToneFields&) const = default;
};

struct FmsFields
{
    std::string identifier; // the vehicle's FMS identifier
    std::string status;
    std::string direction; // vehicle to control centre, or back
    std::string tki;       // the tactical short information
    std::string stage;     // empty when none
    std::string text;      // short text; empty when none
    bool operator==(const FmsFields&) const = default;
};

struct PocsagFields
{
    std::string ric;  // the pager address, decimal digits
    int function = 0; // 0..3 (A..D)
    std::string text;
    bool operator==(const PocsagFields&) const = default;
};

using KindFields = std::variant<FiveToneFields, FmsFields, PocsagFields>;

MessageKind kindOf(const KindFields& fields);

// Every message a receiver decodes.
struct ReceivedMessage
{
    std::string id; // messageId(receiver, sequence)
    std::string receiver;
    std::string channel;
    std::string time; // ISO 8601 with offset
    KindFields fields;
    std::string line;
    bool operator==(const ReceivedMessage&) const = default;
};

// Every alarm a station shows after its filter.
struct AlarmPayload
{
    std::string station;
    std::string time;
    KindFields fields;
    std::string display;
    std::vector<std::string> names;
    std::vector<std::string> receivers;
    bool operator==(const AlarmPayload&) const = default;
};

// A vehicle's last status.
struct VehicleState
{
    std::string station;
    std::string identifier;
    std::string status;
    std::string time;
    std::string text;
    bool operator==(const VehicleState&) const = default;
};

inline constexpr std::string_view kOnline = "online";
inline constexpr std::string_view kOffline = "offline";

// A message's unique id: the receiver's name and its sequence number, which
// the receiver keeps across restarts, so that the same id is always the same
// message (a QoS 1 redelivery) and never a new one.
std::string messageId(std::string_view receiver, std::uint64_t sequence);

// True for "YYYY-MM-DDTHH:MM:SS" with optional fraction and an offset ("Z" or
// "+HH:MM"/"-HH:MM"); a time without offset is ambiguous across sites.
bool isIsoTimeWithOffset(std::string_view text);

template <typename T> struct Read
{
    std::optional<T> value;
    std::string error; // German; empty when value is set
};

std::string toJson(const ReceivedMessage& message);
std::string toJson(const AlarmPayload& alarm);
std::string toJson(const VehicleState& state);

Read<ReceivedMessage> readMessage(std::string_view payload);
Read<AlarmPayload> readAlarm(std::string_view payload);
Read<VehicleState> readVehicleState(std::string_view payload);

} // namespace rufana::network
