/*
 * Converts the alarm network's messages, alarms and vehicle states to and from JSON with
 * nlohmann::json. Writers build an object of the common fields, and putKind adds the kind name and
 * a nested object named after it. They then dump with invalid UTF-8 replaced. Readers parse
 * without exceptions in parseObject, then pull each field through a Reader that records only the
 * first problem but keeps reading. Reader::result turns that problem into a reason prefixed with
 * the payload's name. kindOf and kindName stay consistent because kKinds follows the order of the
 * KindFields alternatives.
 */
#include "network/Payloads.h"

#include "network/Topics.h"

#include <nlohmann/json.hpp>

namespace rufana::network {

using nlohmann::json;

namespace {

// Listed in the order of the KindFields alternatives, so that kindOf can index it with the
// variant's index. Reordering either one breaks that mapping.
constexpr MessageKind kKinds[] = {MessageKind::FiveTone, MessageKind::Fms, MessageKind::Pocsag};

std::string dump(const json& j)
{
    // Replaces bytes that are not UTF-8 instead of throwing: a garbled short
    // text from the air must not lose the whole alarm.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json kindObject(const KindFields& fields)
{
    return std::visit(
        [](const auto& f) -> json {
            using F = std::decay_t<decltype(f)>;
            // Chosen at compile time per alternative; anything that is neither five-tone nor FMS
            // takes the POCSAG branch.
            if constexpr (std::is_same_v<F, FiveToneFields>)
                return {{"code", f.code}, {"follow_up", f.followUp}};
            else if constexpr (std::is_same_v<F, FmsFields>)
                return {{"identifier", f.identifier}, {"status", f.status},
                        {"direction", f.direction},   {"tki", f.tki},
                        {"stage", f.stage},           {"text", f.text}};
            else
                return {{"ric", f.ric}, {"function", f.function}, {"text", f.text}};
        },
        fields);
}

// Writes the kind name under "kind" and the fields under a key of that same name, e.g.
// {"kind":"fms","fms":{...}}. This is the shape Reader::kind looks for.
void putKind(json& j, const KindFields& fields)
{
    const std::string name(kindName(kindOf(fields)));
    j["kind"] = name;
    j[name] = kindObject(fields);
}

// Reads fields of one JSON object; the first problem is kept as the reason.
class Reader
{
public:
    // Holds a reference to the object, so a Reader must not outlive the json it was given.
    Reader(const json& object, std::string where) : m_object(object), m_where(std::move(where)) {}

    // A missing optional key gives an empty string without a problem. A present key of the wrong
    // type is a problem even when the key is optional.
    std::string text(const char* key, bool required = true)
    {
        auto it = m_object.find(key);
        if (it == m_object.end()) {
            if (required)
                fail(std::string("Feld \"") + key + "\" fehlt");
            return {};
        }
        if (!it->is_string()) {
            fail(std::string("Feld \"") + key + "\" ist kein Text");
            return {};
        }
        return it->get<std::string>();
    }

    std::string nonEmpty(const char* key)
    {
        std::string value = text(key);
        // The ok() test skips the emptiness check once any problem is recorded, including one from
        // text itself.
        if (ok() && value.empty())
            fail(std::string("Feld \"") + key + "\" ist leer");
        return value;
    }

    std::string time(const char* key)
    {
        std::string value = text(key);
        if (ok() && !isIsoTimeWithOffset(value))
            fail(std::string("Feld \"") + key + "\" ist keine Zeit nach ISO 8601 mit Zeitzone");
        return value;
    }

    std::vector<std::string> texts(const char* key)
    {
        std::vector<std::string> out;
        auto it = m_object.find(key);
        // Unlike text, a list is always required. It may be empty, but a single non-text item
        // discards the whole list.
        if (it == m_object.end() || !it->is_array()) {
            fail(std::string("Feld \"") + key + "\" fehlt oder ist keine Liste");
            return out;
        }
        for (const json& item : *it) {
            if (!item.is_string()) {
                fail(std::string("Feld \"") + key + "\" enthält etwas anderes als Text");
                return {};
            }
            out.push_back(item.get<std::string>());
        }
        return out;
    }

    // Matches the name against kKinds, then reads the nested object of that name with a second
    // Reader. That Reader's first problem is passed up with the kind name in front, e.g. "fms:
    // Feld "status" fehlt".
    KindFields kind()
    {
        const std::string name = text("kind");
        if (!ok())
            return {};
        for (MessageKind kind : kKinds) {
            if (kindName(kind) != name)
                continue;
            auto it = m_object.find(name);
            if (it == m_object.end() || !it->is_object()) {
                fail("Feld \"" + name + "\" fehlt oder ist kein Objekt");
                return {};
            }
            Reader inner(*it, m_where);
            KindFields fields = inner.fieldsOf(kind);
            if (!inner.ok())
                fail(name + ": " + inner.m_error);
            return fields;
        }
        fail("unbekannte Art \"" + name + "\" (erwartet fivetone, fms oder pocsag)");
        return {};
    }

    // Drops the value whenever a problem was recorded. For example, with where "MQTT-Alarm" and a
    // missing station the reason is "MQTT-Alarm verworfen: Feld "station" fehlt".
    template <typename T> Read<T> result(T value) const
    {
        if (!ok())
            return {std::nullopt, m_where + " verworfen: " + m_error};
        return {std::move(value), {}};
    }

    // Only the first reason is kept, so later fields that fail as a consequence do not hide the
    // cause.
    void fail(std::string reason)
    {
        if (m_error.empty())
            m_error = std::move(reason);
    }
    bool ok() const { return m_error.empty(); }

private:
    KindFields fieldsOf(MessageKind kind)
    {
        switch (kind) {
        case MessageKind::FiveTone:
            // A braced initialiser evaluates its elements left to right, so the fields are checked
            // in the listed order and the first reported problem belongs to the earliest field.
            return FiveToneFields{nonEmpty("code"), text("follow_up", false)};
        case MessageKind::Fms:
            return FmsFields{nonEmpty("identifier"), text("status"),       text("direction"),
                             text("tki", false),     text("stage", false), text("text", false)};
        case MessageKind::Pocsag: {
            PocsagFields f;
            f.ric = nonEmpty("ric");
            // The RIC must consist of decimal digits only; an empty one was already refused by
            // nonEmpty.
            if (ok() && f.ric.find_first_not_of("0123456789") != std::string::npos)
                fail("Feld \"ric\" ist keine Zahl");
            auto it = m_object.find("function");
            // Only an integer from 0 to 3 is taken; a float or a string counts as missing. The
            // range test runs before get<int>, so the conversion always gets a small value.
            if (it == m_object.end() || !it->is_number_integer() || it->get<long long>() < 0 ||
                it->get<long long>() > 3)
                fail("Feld \"function\" fehlt oder ist nicht 0 bis 3");
            else
                f.function = it->get<int>();
            f.text = text("text", false);
            return f;
        }
        }
        // Reached only for a value outside the enum; it yields a default FiveToneFields.
        return {};
    }

    const json& m_object;
    std::string m_where;
    std::string m_error;
};

// Parses without exceptions; nullopt with the reason in error otherwise.
std::optional<json> parseObject(std::string_view payload, const std::string& where,
                                std::string& error)
{
    // With exceptions off, bad JSON or invalid UTF-8 gives a discarded value instead of throwing.
    json j = json::parse(payload, nullptr, false);
    if (j.is_discarded()) {
        error = where + " verworfen: kein gültiges JSON (UTF-8)";
        return std::nullopt;
    }
    if (!j.is_object()) {
        error = where + " verworfen: kein JSON-Objekt";
        return std::nullopt;
    }
    return j;
}

// Returns false when the range runs past the end, so callers can test fixed positions without
// checking the length first. A zero count at a position within the string returns true.
bool digits(std::string_view s, std::size_t pos, std::size_t count)
{
    if (pos + count > s.size())
        return false;
    for (std::size_t i = pos; i < pos + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

} // namespace

std::string_view kindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::FiveTone:
        return "fivetone";
    case MessageKind::Fms:
        return "fms";
    case MessageKind::Pocsag:
        return "pocsag";
    }
    // Reached only for a value outside the enum.
    return "fms";
}

MessageKind kindOf(const KindFields& fields)
{
    // Relies on kKinds following the variant's alternative order.
    return kKinds[fields.index()];
}

std::string messageId(std::string_view receiver, std::uint64_t sequence)
{
    // For example, receiver "nord" and sequence 42 give "nord-42".
    return std::string(receiver) + "-" + std::to_string(sequence);
}

bool isIsoTimeWithOffset(std::string_view s)
{
    // 2026-12-14T08:15:30
    if (!(digits(s, 0, 4) && s.size() > 19 && s[4] == '-' && digits(s, 5, 2) && s[7] == '-' &&
          digits(s, 8, 2) && s[10] == 'T' && digits(s, 11, 2) && s[13] == ':' && digits(s, 14, 2) &&
          s[16] == ':' && digits(s, 17, 2)))
        return false;
    // The size test above guarantees a twentieth character, so s[19] is in range here.
    std::size_t pos = 19;
    if (s[pos] == '.') {
        std::size_t end = pos + 1;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9')
            ++end;
        // A dot with no digits after it is refused.
        if (end == pos + 1)
            return false;
        pos = end;
    }
    std::string_view offset = s.substr(pos);
    // The rest must be exactly "Z" or a six-character offset. For example,
    // "2026-12-14T08:15:30.5+01:00" passes, while "2026-12-14T08:15:30+0100" fails.
    if (offset == "Z")
        return true;
    return offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') && digits(offset, 1, 2) &&
           offset[3] == ':' && digits(offset, 4, 2);
}

std::string toJson(const ReceivedMessage& m)
{
    json j = {{"id", m.id},
              {"receiver", m.receiver},
              {"channel", m.channel},
              {"time", m.time},
              {"line", m.line}};
    putKind(j, m.fields);
    return dump(j);
}

std::string toJson(const AlarmPayload& a)
{
    json j = {{"station", a.station},
              {"time", a.time},
              {"display", a.display},
              {"names", a.names},
              {"receivers", a.receivers}};
    putKind(j, a.fields);
    return dump(j);
}

std::string toJson(const VehicleState& v)
{
    return dump({{"station", v.station},
                 {"identifier", v.identifier},
                 {"status", v.status},
                 {"time", v.time},
                 {"text", v.text}});
}

Read<ReceivedMessage> readMessage(std::string_view payload)
{
    const std::string where = "MQTT-Meldung";
    std::string error;
    auto j = parseObject(payload, where, error);
    if (!j)
        return {std::nullopt, error};
    Reader r(*j, where);
    ReceivedMessage m;
    m.id = r.nonEmpty("id");
    m.receiver = r.text("receiver");
    // The receiver is checked before the id, because the id's expected prefix is built from it.
    if (r.ok() && !isValidName(m.receiver))
        r.fail(nameProblem(m.receiver));
    // The id names its receiver, so that ids of two receivers never collide.
    const std::string prefix = m.receiver + "-";
    // The id must be the receiver name, a dash and one or more digits, with nothing after them.
    // For receiver "nord", "nord-42" is accepted, while "nord-" and "nord-4a" are refused.
    if (r.ok() && !(m.id.starts_with(prefix) && m.id.size() > prefix.size() &&
                    digits(m.id, prefix.size(), m.id.size() - prefix.size())))
        r.fail("Feld \"id\" ist nicht Empfängername-Laufnummer: \"" + m.id + "\"");
    m.channel = r.text("channel");
    m.time = r.time("time");
    m.fields = r.kind();
    m.line = r.text("line");
    // Every field was read even after a failure, but only the first problem becomes the reason.
    return r.result(std::move(m));
}

Read<AlarmPayload> readAlarm(std::string_view payload)
{
    const std::string where = "MQTT-Alarm";
    std::string error;
    auto j = parseObject(payload, where, error);
    if (!j)
        return {std::nullopt, error};
    Reader r(*j, where);
    AlarmPayload a;
    a.station = r.nonEmpty("station");
    a.time = r.time("time");
    a.fields = r.kind();
    a.display = r.text("display");
    // Both lists must be present, even when empty.
    a.names = r.texts("names");
    a.receivers = r.texts("receivers");
    return r.result(std::move(a));
}

Read<VehicleState> readVehicleState(std::string_view payload)
{
    const std::string where = "MQTT-Fahrzeugstatus";
    std::string error;
    auto j = parseObject(payload, where, error);
    if (!j)
        return {std::nullopt, error};
    Reader r(*j, where);
    VehicleState v;
    v.station = r.nonEmpty("station");
    v.identifier = r.nonEmpty("identifier");
    v.status = r.text("status");
    v.time = r.time("time");
    // Only text may be absent; it then stays empty.
    v.text = r.text("text", false);
    return r.result(std::move(v));
}

} // namespace rufana::network
