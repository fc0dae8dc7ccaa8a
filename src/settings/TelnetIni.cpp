#include "settings/TelnetIni.h"

#include "settings/Cp1252.h"
#include "settings/Text.h"

#include <array>

namespace rufana {

namespace {

constexpr std::string_view kHeadingInfix = "\\INIsound\\TELNET.INI ";

struct ValueLine
{
    // Array order is line order: entry i belongs to line i + 2.
    std::string ConnectionSettings::*field;
    std::string_view comment;
    std::string_view label; // for messages; never followed by the value
};

const std::array<ValueLine, 4> kValueLines{{
    {&ConnectionSettings::address, "//IP-Adr. Server", "Server-Adresse"},
    {&ConnectionSettings::port, "//Port Monitord", "Port"},
    {&ConnectionSettings::user, "//User", "User"},
    {&ConnectionSettings::password, "//Passwort", "Passwort"},
}};

struct FlagLine
{
    bool ConnectionSettings::*field;
    std::string_view comment;
};

const std::array<FlagLine, 3> kFlagLines{{
    {&ConnectionSettings::autoStart, "//autom. Start (0=nein)"},
    {&ConnectionSettings::minimise, "//minimiert (0=nein)"},
    {&ConnectionSettings::save, "//speichern (0=nein)"},
}};

constexpr std::string_view kChannelComment = "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)";

// A flag character read as a number: only "1" is on.
bool flagAt(const std::string& line, int col)
{
    // Only the single character at `col` is read: "1" is on, while "", " " and "0" are off. For
    // the line "101", column 2 reads '0'.
    return LenientNumber(Mid(line, col, 1)) == 1;
}

bool hasControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // Values below 0x20 include CR, LF and tab, so any of them is refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f')
            return true;
    }
    return false;
}

} // namespace

TelnetIniRead parseTelnetIni(std::string_view bytes)
{
    TelnetIniRead result;
    // Bytes were given, so the file counts as found even if it is empty.
    result.found = true;
    const std::vector<std::string> lines = splitLines(bytes, kTelnetMaxLines);
    // Index 0 is the heading; lines 2 to 9 are indices 1 to 8.
    const auto present = [&lines](int lineNo) {
        return static_cast<std::size_t>(lineNo) <= lines.size();
    };
    ConnectionSettings& s = result.settings;
    for (std::size_t i = 0; i < kValueLines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 2;
        if (!present(lineNo)) {
            result.defaultedLines.push_back(lineNo);
            continue;
        }
        // Only columns 1-15 are read, so the comment at column 21 is never reached and a longer
        // value is cut.
        s.*kValueLines[i].field = trim(Mid(lines[lineNo - 1], 1, kTelnetValueReadWidth));
    }
    for (std::size_t i = 0; i < kFlagLines.size(); ++i) {
        const int lineNo = static_cast<int>(i) + 6;
        if (!present(lineNo)) {
            result.defaultedLines.push_back(lineNo);
            continue;
        }
        s.*kFlagLines[i].field = flagAt(lines[lineNo - 1], 1);
    }
    if (!present(9)) {
        result.defaultedLines.push_back(9);
    } else {
        const std::string& line = lines[8];
        s.zveiEnabled = flagAt(line, 1);
        s.fmsEnabled = flagAt(line, 2);
        s.pocsagEnabled = flagAt(line, 3);
    }
    return result;
}

TelnetIniRead readTelnetIni(const StationPaths& paths)
{
    // A directory at this path also counts as not found, so the defaults apply.
    if (!paths.isFile(kTelnetIniReadPath)) {
        TelnetIniRead result;
        result.found = false;
        return result;
    }
    const FileBytes file = paths.readFileBytes(kTelnetIniReadPath);
    // The file exists but could not be read: `found` is true, the error is set, and the settings
    // stay at their defaults.
    if (!file) {
        TelnetIniRead result;
        result.found = true;
        result.error = file.error;
        return result;
    }
    return parseTelnetIni(file.bytes);
}

TelnetIniBytes renderTelnetIni(const ConnectionSettings& settings, std::string_view programDir,
                               const LocalDateTime& written)
{
    TelnetIniBytes out;
    std::string text = utf8ToCp1252(programDir) + std::string(kHeadingInfix) +
                       written.formatDate() + "/" + written.formatTime() + std::string(kCrLf);
    for (const ValueLine& line : kValueLines) {
        // The value is trimmed before both checks, so leading and trailing blanks are neither
        // written nor counted.
        const std::string value = trim(settings.*line.field);
        if (hasControlCharacter(value)) {
            // The message names the field's label and never its value, so the password cannot
            // appear.
            out.error = "telnet.ini nicht gespeichert: das Feld " + std::string(line.label) +
                        " enthält ein Steuerzeichen.";
            return out;
        }
        // A long value is only warned about; it is still written in full.
        if (value.size() > kTelnetValueReadWidth) {
            out.warnings.push_back("Das Feld " + std::string(line.label) + " ist länger als " +
                                   std::to_string(kTelnetValueReadWidth) +
                                   " Zeichen und wird beim Lesen gekürzt.");
        }
        // padRight keeps a longer value whole, which pushes the comment to the right.
        text += padRight(value, kTelnetValueWidth) + std::string(line.comment) + std::string(kCrLf);
    }
    for (const FlagLine& line : kFlagLines) {
        text += padRight(settings.*line.field ? "1" : "0", kTelnetValueWidth) +
                std::string(line.comment) + std::string(kCrLf);
    }
    std::string channels;
    // The digits are written in the order Z, F, P, so ZVEI alone gives "100".
    channels += settings.zveiEnabled ? '1' : '0';
    channels += settings.fmsEnabled ? '1' : '0';
    channels += settings.pocsagEnabled ? '1' : '0';
    text +=
        padRight(channels, kTelnetValueWidth) + std::string(kChannelComment) + std::string(kCrLf);
    out.ok = true;
    out.bytes = std::move(text);
    return out;
}

FileResult writeTelnetIni(const StationPaths& paths, const ConnectionSettings& settings,
                          std::string_view programDir, const LocalDateTime& written,
                          std::vector<std::string>* warnings)
{
    TelnetIniBytes rendered = renderTelnetIni(settings, programDir, written);
    // Warnings are handed over even when rendering was refused; they cover the fields checked
    // before the refused one.
    if (warnings)
        *warnings = rendered.warnings;
    if (!rendered.ok)
        return FileResult::failure(rendered.error);
    // The write spelling is lower case, but resolve matches an existing folder and file of any
    // case.
    return paths.writeFileAtomically(kTelnetIniWritePath, rendered.bytes);
}

} // namespace rufana
