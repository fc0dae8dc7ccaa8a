#pragma once

#include "settings/DateTime.h"
#include "settings/StationPaths.h"

#include <string>
#include <string_view>
#include <vector>

namespace rufana {

// The decoder-service connection settings file "telnet.ini", code page 1252,
// nine lines ended by CR LF. The format is shared with other stations, so it is
// written exactly as they read it:
//
//   1  program directory + "\INIsound\TELNET.INI " + dd.mm.yyyy + "/" + hh:mm:ss
//      (never read)
//   2  server address, blank-padded to 20 columns, "//IP-Adr. Server"
//   3  port,           blank-padded to 20 columns, "//Port Monitord"
//   4  user,           blank-padded to 20 columns, "//User"
//   5  password,       blank-padded to 20 columns, "//Passwort"
//   6  "1" or "0", padded to 20, "//autom. Start (0=nein)"
//   7  "1" or "0", padded to 20, "//minimiert (0=nein)"
//   8  "1" or "0", padded to 20, "//speichern (0=nein)"
//   9  three digits Z F P (ZVEI, FMS, POCSAG), padded to 20,
//      "//ZVEI,FMS,Pocsag (111 alle EIN, 100 ZVEI EIN)"
//
// Reading takes columns 1-15 of lines 2-5, trimmed, so a longer value is cut
// to 15 characters (other stations read it so too); lines 6-8 by their first
// character and line 9 by its first three, each "1" meaning on. A value wider
// than 20 columns pushes its comment right and is still read by its columns.
//
// The password is stored in clear because the file is exchanged as it is. It
// must never reach a log, a status text or a message: `ConnectionSettings`
// carries it only to the login, and nothing in this module or the service
// client puts it (or its hexadecimal login form, which is just as readable)
// into a text meant for people.

inline constexpr std::string_view kTelnetIniReadPath = "\\INIsound\\telnet.ini";
inline constexpr std::string_view kTelnetIniWritePath = "\\inisound\\telnet.ini";
// Columns of lines 2-5 that a reader takes.
inline constexpr std::size_t kTelnetValueReadWidth = 15;
// Columns a value (or flag) occupies before its comment.
inline constexpr std::size_t kTelnetValueWidth = 20;
// A file is read up to this many lines; further lines are ignored.
inline constexpr std::size_t kTelnetMaxLines = 72;

struct ConnectionSettings
{
    std::string address = "127.0.0.1"; // dotted IPv4 address
    std::string port = "9333";         // decimal text
    std::string user = "User";
    std::string password = "Ljvocluk"; // never shown or logged, see above
    bool autoStart = true;             // chkStart
    bool minimise = true;              // chkMinmiert: minimise after login
    bool save = true;                  // chkSave: stored and restored only
    bool zveiEnabled = true;
    bool fmsEnabled = true;
    bool pocsagEnabled = false;

    bool operator==(const ConnectionSettings&) const = default;
};

struct TelnetIniRead
{
    ConnectionSettings settings;
    bool found = false; // false: the file is missing and every value is a default
    // Lines 2 to 9 that the file lacks (a cut-off file) take their defaults
    // rather than empty values; the line numbers are listed here.
    std::vector<int> defaultedLines;
    std::string error; // the file exists but could not be read
};

// Parses the file's bytes.
TelnetIniRead parseTelnetIni(std::string_view bytes);

// Reads "\INIsound\telnet.ini" below the station directory. A missing file is
// not an error: `found` is false and the defaults apply; no file is written.
TelnetIniRead readTelnetIni(const StationPaths& paths);

struct TelnetIniBytes
{
    bool ok = false;
    std::string bytes; // 1252
    // Messages are UTF-8 texts for the windows.
    std::string error; // why nothing can be written; never contains a value
    // Texts for the operator about fields a reader will cut to 15 characters
    // (the password is named, never shown).
    std::vector<std::string> warnings;
};

// The nine lines. `programDir` is UTF-8 (it is converted to 1252 for the
// heading). Values are trimmed of blanks. A value holding a line break or
// another control character would break the line structure for every reader
// and is refused.
TelnetIniBytes renderTelnetIni(const ConnectionSettings& settings, std::string_view programDir,
                               const LocalDateTime& written);

// Renders and replaces "\inisound\telnet.ini" atomically: a failed write
// leaves the previous file intact. `warnings` (when given) receives the
// renderer's warnings.
FileResult writeTelnetIni(const StationPaths& paths, const ConnectionSettings& settings,
                          std::string_view programDir, const LocalDateTime& written,
                          std::vector<std::string>* warnings = nullptr);

} // namespace rufana
