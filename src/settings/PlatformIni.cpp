/*
 * Holds platform.ini as an ordered list of lines, each with its raw text plus the key and value
 * parsed from it, so comments and unknown keys survive a round trip. Lookups search from the end
 * so the last duplicate wins. setValue rewrites or appends a canonical key=value line. serialize
 * writes every line's text with CR LF, then any always-written key the list lacks.
 */
#include "settings/PlatformIni.h"

#include "settings/Text.h"

#include <algorithm>
#include <limits>

namespace rufana {

namespace {

constexpr std::string_view kSoundDeviceKey = "sound_device";
constexpr std::string_view kDtmfProgramKey = "dtmf_program";
constexpr std::string_view kDcfProgramKey = "dcf_program";

// Code page 1252, like every text file of the station.
constexpr std::string_view kHeaderLines[] = {
    "# Rufana: Einstellungen, die nur dieses System braucht (ini.dat bleibt unver\xE4ndert).",
    "# comN = Ger\xE4t hinter COMN, sound_device = Soundausgabe (leer: Standardausgabe).",
};

bool isComment(std::string_view trimmed)
{
    return !trimmed.empty() && (trimmed.front() == '#' || trimmed.front() == ';');
}

// Line ends are removed, not replaced, and blanks trimmed, so "a\r\nb" becomes "ab" and a value
// cannot split its line.
std::string withoutLineEnds(std::string_view value)
{
    std::string clean;
    clean.reserve(value.size());
    for (char c : value) {
        if (c != '\r' && c != '\n')
            clean += c;
    }
    return trim(clean);
}

// The text is rebuilt from key and cleaned value, so a line set here is written as plain key=value
// without the blanks it was read with.
PlatformIni::Line keyLine(std::string_view key, std::string_view value)
{
    PlatformIni::Line line;
    line.key = std::string(key);
    line.value = withoutLineEnds(value);
    line.text = line.key + "=" + line.value;
    return line;
}

} // namespace

std::string PlatformIni::comKey(int digit)
{
    return "com" + std::to_string(digit);
}

std::string PlatformIni::defaultComDevice(int digit)
{
    if (digit < kFirstComDigit || digit > kLastComDigit)
        return {};
    // Digit 3 gives /dev/ttyS2, because device numbering starts at 0.
    return "/dev/ttyS" + std::to_string(digit - 1);
}

PlatformIni PlatformIni::defaults()
{
    PlatformIni ini;
    for (std::string_view header : kHeaderLines)
        ini.m_lines.push_back({std::string(header), {}, {}});
    // Only com1 to com4 become default lines; com5 to com9 still resolve through defaultComDevice
    // when looked up.
    for (int digit = kFirstComDigit; digit <= kAlwaysWrittenComDigits; ++digit)
        ini.m_lines.push_back(keyLine(comKey(digit), defaultComDevice(digit)));
    ini.m_lines.push_back(keyLine(kSoundDeviceKey, ""));
    return ini;
}

PlatformIni PlatformIni::parse(std::string_view bytes)
{
    PlatformIni ini;
    for (std::string& raw : splitLines(bytes, std::numeric_limits<std::size_t>::max())) {
        Line line;
        const std::string trimmed = trim(raw);
        const std::size_t equals = trimmed.find('=');
        if (!isComment(trimmed) && equals != std::string::npos) {
            line.key = trim(std::string_view(trimmed).substr(0, equals));
            line.value = trim(std::string_view(trimmed).substr(equals + 1));
        }
        // A line such as "=x" has an empty key and is kept as an opaque line without a value.
        if (line.key.empty())
            line.value.clear();
        // The untrimmed raw text is kept, so an unchanged line is written back byte for byte apart
        // from its line end, which becomes CR LF.
        line.text = std::move(raw);
        ini.m_lines.push_back(std::move(line));
    }
    return ini;
}

std::string PlatformIni::serialize() const
{
    std::string bytes;
    for (const Line& line : m_lines)
        bytes.append(line.text).append(kCrLf);
    // The keys a station always has are written even when the file lacked
    // them, so the user finds them to edit.
    for (int digit = kFirstComDigit; digit <= kAlwaysWrittenComDigits; ++digit) {
        // find skips opaque lines, so a commented-out "#com2=..." does not count and a fresh com2
        // line is appended after all others.
        if (!find(comKey(digit)))
            bytes.append(comKey(digit)).append("=").append(defaultComDevice(digit)).append(kCrLf);
    }
    if (!find(kSoundDeviceKey))
        bytes.append(kSoundDeviceKey).append("=").append(kCrLf);
    return bytes;
}

PlatformIniLoad PlatformIni::load(const StationPaths& paths)
{
    PlatformIniLoad result;
    if (!paths.exists(kProgramPath)) {
        result.ini = defaults();
        return result;
    }
    result.existed = true;
    const FileBytes file = paths.readFileBytes(kProgramPath);
    // An unreadable file still counts as existing, which tells it apart from a missing one; the
    // defaults take its place.
    if (!file) {
        result.ini = defaults();
        result.error = file.error;
        return result;
    }
    result.ini = parse(file.bytes);
    return result;
}

FileResult PlatformIni::save(const StationPaths& paths) const
{
    const FileResult dir = paths.ensureDirectory("INIsound");
    // Without the directory nothing is written and its error is returned as it stands.
    if (!dir)
        return dir;
    return paths.writeFileAtomically(kProgramPath, serialize());
}

const PlatformIni::Line* PlatformIni::find(std::string_view key) const
{
    // Searching from the end makes the last of duplicate keys win; the pointer stays valid only
    // until m_lines changes.
    const auto it = std::find_if(m_lines.rbegin(), m_lines.rend(), [&](const Line& line) {
        return !line.key.empty() && equalsIgnoringAsciiCase(line.key, key);
    });
    return it == m_lines.rend() ? nullptr : &*it;
}

std::string PlatformIni::value(std::string_view key) const
{
    const Line* line = find(key);
    return line ? line->value : std::string();
}

void PlatformIni::setValue(std::string_view key, std::string_view value)
{
    const std::string cleanKey = withoutLineEnds(key);
    // A key the file would read back as something else is refused: an '='
    // would split it, a leading comment mark would make the line a comment,
    // and a leading byte-order mark is dropped when the line comes first.
    if (cleanKey.empty() || cleanKey.find('=') != std::string::npos || isComment(cleanKey) ||
        cleanKey.starts_with(kUtf8ByteOrderMark))
        return;
    if (const Line* found = find(cleanKey)) {
        // find is const, so the line is reached by index; the key keeps its file spelling, so
        // "COM3" stays "COM3" when "com3" is set.
        Line& line = m_lines[static_cast<std::size_t>(found - m_lines.data())];
        line = keyLine(line.key, value);
        return;
    }
    m_lines.push_back(keyLine(cleanKey, value));
}

std::string PlatformIni::comDevice(int digit) const
{
    if (digit < kFirstComDigit || digit > kLastComDigit)
        return {};
    const Line* line = find(comKey(digit));
    // A key present but empty gives empty; only an absent key falls back to the default device.
    return line ? line->value : defaultComDevice(digit);
}

bool PlatformIni::setComDevice(int digit, std::string_view device)
{
    if (digit < kFirstComDigit || digit > kLastComDigit)
        return false;
    setValue(comKey(digit), device);
    return true;
}

std::optional<int> PlatformIni::digitFor(std::string_view device) const
{
    const std::string wanted = trim(device);
    if (wanted.empty())
        return std::nullopt;
    for (int digit = kFirstComDigit; digit <= kLastComDigit; ++digit) {
        if (comDevice(digit) == wanted)
            return digit;
    }
    return std::nullopt;
}

std::string PlatformIni::deviceForPort(std::string_view port) const
{
    const std::string name = trim(port);
    // Only "COM" plus one digit maps: "com3" gives comDevice(3), "COM0" gives empty, "COM10" is
    // returned as typed.
    if (name.size() == 4 && equalsIgnoringAsciiCase(name.substr(0, 3), "COM") && name[3] >= '0' &&
        name[3] <= '9')
        return comDevice(name[3] - '0');
    return name;
}

std::string PlatformIni::soundDevice() const
{
    return value(kSoundDeviceKey);
}

void PlatformIni::setSoundDevice(std::string_view id)
{
    setValue(kSoundDeviceKey, id);
}

std::string PlatformIni::dtmfProgram() const
{
    const std::string v = value(kDtmfProgramKey);
    // An empty value counts as unset, so "dtmf_program=" still starts the default.
    return v.empty() ? std::string(kDefaultDtmfProgram) : v;
}

std::string PlatformIni::dcfProgram() const
{
    const std::string v = value(kDcfProgramKey);
    return v.empty() ? std::string(kDefaultDcfProgram) : v;
}

} // namespace rufana
