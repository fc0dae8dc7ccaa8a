#pragma once

#include "settings/StationPaths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rufana {

struct PlatformIniLoad;

// "INIsound/platform.ini": the settings only this port of the station needs,
// kept out of ini.dat so that ini.dat stays exactly fifty lines and can be
// exchanged with stations on Windows.
//
// Line format: one "key=value" per line, CR LF (any line end is read).
// Blanks around key and value are dropped; keys compare without regard to
// ASCII case. Lines starting with '#' or ';' are comments. Unknown keys,
// comments and lines that are not key=value are kept and written back as
// they stand, so a newer or hand-edited file loses nothing; they carry no
// meaning here. Of a key given twice the last line counts.
//
// Keys:
//   com1 .. com9   device behind the port digit of ini.dat line 06
//                  ("COM3" -> com3). Defaults: COMn is /dev/ttyS(n-1), the
//                  traditional numbering of the PC's serial ports on Linux;
//                  a USB adapter (/dev/ttyUSB0) or a typed path (/dev/pts/3)
//                  is stored here when the user picks it. com1..com4 are
//                  always written, com5..com9 only when set.
//   sound_device   id of the sound output (as the sound system names it,
//                  UTF-8 bytes); empty: the system's default output.
//   help_file      a help document of the station's choice for F1 and
//                  "Hilfe" (absolute, or below the station directory);
//                  empty: the manual that comes with the program.
//   dtmf_program   the DTMF encoder started from the menu "DTMF-Geber".
//                  Default "\dtmf\dtmf_ra.sh", the twin of the Windows
//                  stations' "\dtmf\dtmf_ra.exe".
//   dcf_program    the radio-clock program. Default "dcf.sh", the twin of
//                  "DCF.EXE".
//                  Both are program paths: a path beginning with '/' stands
//                  as it is, any other (with '\' or '/' between its parts)
//                  lies below the station directory. Neither is written
//                  unless set: a missing key means the default.
//
// The alarm network (MQTT); names and texts are UTF-8, none is written unless
// set (network/StationSettings.h reads them):
//   mqtt_broker    mqtt://host:1883 or mqtts://host:8883; empty or missing:
//                  no network at all.
//   mqtt_user, mqtt_password
//                  the broker login. The password makes this file a secret:
//                  the station warns while others than the owner can read it.
//   mqtt_ca        CA file that signed the broker's certificate (mqtts).
//   mqtt_station   the station's name in the topics; default the host name.
//   mqtt_receivers receivers taken as a source, separated by commas, or "*"
//                  for every receiver; empty: none.
//   mqtt_duplicate_window_s
//                  seconds after a first hearing in which another
//                  receiver's hearing of the same message is no new alarm;
//                  default 3, 0 to 60.
//   mqtt_requests  "on" or "off" (default): requests over the network.
//
// Values are stored as given; a line end inside a value is dropped because it
// would split the line.
class PlatformIni
{
public:
    static constexpr std::string_view kProgramPath = "INIsound/platform.ini";
    static constexpr int kFirstComDigit = 1;
    static constexpr int kLastComDigit = 9;
    static constexpr int kAlwaysWrittenComDigits = 4;

    struct Line
    {
        std::string text; // the line as read, for comments and bad lines
        std::string key;  // empty when the line is not key=value
        std::string value;
    };

    // The file a fresh station gets.
    static PlatformIni defaults();
    // Lenient: never fails, anything unreadable is kept as an opaque line.
    static PlatformIni parse(std::string_view bytes);
    std::string serialize() const;

    // A missing file gives the defaults (existed false); it is not an error.
    static PlatformIniLoad load(const StationPaths& paths);
    // Creates "INIsound" when missing and replaces the file atomically.
    FileResult save(const StationPaths& paths) const;

    // Device behind COM digit 1..9; empty for 0 ("COM0": no port) and
    // anything out of range.
    std::string comDevice(int digit) const;
    // Digits outside 1..9 are refused (false).
    bool setComDevice(int digit, std::string_view device);
    // The digit whose device is `device`, lowest first.
    std::optional<int> digitFor(std::string_view device) const;
    // The device a port text reaches: "COM0" and "" none, "COMn" its mapping
    // (any case), anything else is taken as a device path as typed.
    std::string deviceForPort(std::string_view port) const;

    std::string soundDevice() const;
    void setSoundDevice(std::string_view id);

    static constexpr std::string_view kDefaultDtmfProgram = "\\dtmf\\dtmf_ra.sh";
    static constexpr std::string_view kDefaultDcfProgram = "dcf.sh";
    // The key's value, or the default when it is missing or empty.
    std::string dtmfProgram() const;
    std::string dcfProgram() const;

    // Raw access for keys this class does not know; empty when missing.
    std::string value(std::string_view key) const;
    void setValue(std::string_view key, std::string_view value);
    const std::vector<Line>& lines() const { return m_lines; }

    static std::string comKey(int digit);
    static std::string defaultComDevice(int digit);

private:
    const Line* find(std::string_view key) const;

    std::vector<Line> m_lines;
};

struct PlatformIniLoad
{
    PlatformIni ini;
    bool existed = false;
    std::string error; // the file exists but cannot be read; ini holds the defaults
};

} // namespace rufana
