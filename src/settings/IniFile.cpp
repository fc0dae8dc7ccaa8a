/*
 * Reads, checks, repairs and writes the 50 fixed-column setting lines of ini.dat, which sit below
 * one header line. loadIni creates the file from the default table when it is absent, reads its
 * bytes, and hands them to readIni. readIni splits them into a LineTable and has repairIni replace
 * each missing or unreadable line with its default, recording the line numbers for
 * describeRepairs. applyIni takes each setting from fixed columns into a Settings. renderIni
 * rebuilds every value from Settings and from a few columns of the table, pads each value to 17
 * columns and appends its comment. The clamps in the readers and the column widths in the writer
 * are matched so that a value read is written back unchanged.
 */
#include "settings/IniFile.h"

#include "settings/Cp1252.h"
#include "settings/Text.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rufana {

namespace {

constexpr std::size_t kSettingLines = 50;
// The value part fills columns 1-17, and every comment starts at column 18, where hasCommentMarker
// looks for it.
constexpr std::size_t kValueWidth = 17;

// Texts are kept here as UTF-8 for legibility and converted to 1252 bytes
// where they are written.
constexpr std::string_view kCreatedHeader = "ini.dat zu Rufana.EXE, erzeugt ";
constexpr std::string_view kChangedHeader = "ini.dat zu Rufana.EXE, geändert ";

// The default file: value part (padded to 17 by the writer) and comment of
// each line; index 0 stands for the header.
struct DefaultLine
{
    std::string_view value;
    std::string_view comment;
};

// clang-format off
constexpr std::array<DefaultLine, kSettingLines + 1> kDefaultLines = {{
    {"", ""},
    {"11", "/01 5-T(0), Fms(1), We(2); Schirm EIN/AUS (1/0)"},
    {"60000", "/02 Startkodierung 5-Ton"},
    {"D86600313LI", "/03 Startkodierung FMS"},
    {"15     /30", "/04 Startposition Hauptfenster"},
    {"03 11025", "/05 0x nur Sound, 1 TX, 2 TX m.UGA-RX, 3 UGA RX/TX; x3 LX=NEIN; Samplrate"},
    {"00 $R1A", "/06 0..4, 0=ohne COM; Vers. 1,2,3,4; UGA-Adresse"},
    {"1   10   10", "/07 1=ZVEI1, 6=Eigen; AW-Abfr.:UGA/SK (alle 10mS)"},
    {"2000", "/08 Ton0 Eigen"},
    {"1000", "/09 Ton1 Eigen"},
    {"1200", "/10 Ton2 Eigen"},
    {"1300", "/11 Ton3 Eigen"},
    {"1400", "/12 Ton4 Eigen"},
    {"1500", "/13 Ton5 Eigen"},
    {"1600", "/14 Ton6 Eigen"},
    {"1700", "/15 Ton7 Eigen"},
    {"1800", "/16 Ton8 Eigen"},
    {"1900", "/17 Ton9 Eigen"},
    {"2100", "/18 Ton11 Eigen"},
    {"75", "/19 Tondauer 5-Ton Eigen"},
    {"1750", "/20 Tonruf I = 1750 Hz"},
    {"1000", "/21 Tondauer Ruf I (1000mS)"},
    {"2135", "/22 Tonruf II = 2135 Hz"},
    {"1000", "/23 Tondauer RUFII (1000mS)"},
    {"1", "/24 Anwahlmöglichkeit Tonf. (0=nein)"},
    {"1", "/25 Anwahlmöglichkeit ME (0=nein)"},
    {"1", "/26 Anwahlmöglichkeit Sir. P (0=nein)"},
    {"1", "/27 Anwahlmöglichkeit Sir. F (0=nein)"},
    {"1", "/28 Anwahlmöglichkeit Sir. K (0=nein)"},
    {"1", "/29 Vorwahl Zeile 24 ... 28 (1=Tonf.)"},
    {"1", "/30 Vorwahl Rep. 5-Ton (1), FMS (2), (0=nein)"},
    {"1  46", "/31 Tonparameter (0=nein), 001=+5dB, 100=-29dB"},
    {"0", "/32 Vorwahl Ziffernfeld FMS-Status (0=nein)"},
    {"0", "/33 Vorwahl Klartexteingabe FMS-Status (0=nein)"},
    {"21", "/34 Baustufe 1/2; Hinweis Modulation, Pegel 0/1"},
    {"0111111001101", "/35 Initialisierung Auswerter; auch UGA"},
    {"15     /2880", "/36 Startposition Auswerte-Fenster"},
    {"2850", "/37 Auswerte-Fenster-Höhe"},
    {"15     /5730", "/38 Startposition Ansehen / Ausdrucken"},
    {"3720", "/39 Ansehen / Ausdrucken-Fenster-Höhe"},
    {"Gesamt", "/40 1. Reiter"},
    {"FK1 UGA", "/41 2. Reiter, Anschluß UGA (MI2000/TBBox4"},
    {"FK2 UGA", "/42 3. Reiter, Anschluß UGA (MI2000/TBBox4"},
    {"SK0", "/43 4. Reiter, Anschluß 1. Soundkarte, linker Kanal"},
    {"SK1", "/44 5. Reiter, Anschluß 1. Soundkarte, rechter Kanal"},
    {"SK2", "/45 6. Reiter, Anschluß 2. Soundkarte, linker Kanal"},
    {"SK3", "/46 7. Reiter, Anschluß 2. Soundkarte, rechter Kanal"},
    {"1234", "/47 COM-Pin für RSP-Anzeige (Reihenfolge 1,2,3,4)"},
    {"1111", "/48 (1/0 Normal/invertiert) RSP-Anzeige (x,x,x,x)"},
    {"RTS", "/49 RTS=TX oder DTR=TX"},
    {"0", "/50 System: 1=XT, 2=w7, 3=w10"},
}};
// clang-format on

// The writer's comments where they differ from the default file's; lines 20
// to 23 carry the current values and are built in renderIni.
std::string_view writerComment(std::size_t line)
{
    switch (line) {
    case 5:
        return "/05 0x nur Sound, 1 TX, 2 TX m.UGA-RX, 3 UGA RX/TX; x1 LX=EIN; Samplrate";
    case 38:
        return "/38 Startposition Ansehen/drucken - Fenster";
    case 39:
        return "/39 Ansehen/drucken - Fenster-Höhe";
    case 47:
        return "/47 COM-Pin (Reihenfolge 1,6,8,9) für RSP-Anzeige.";
    case 49:
        return "/49 RTS = TX oder DTR = TX";
    default:
        return kDefaultLines[line].comment;
    }
}

// Only the label goes through utf8ToCp1252; formatDate and formatTime already give ASCII digits.
std::string header(std::string_view text, const LocalDateTime& when)
{
    return utf8ToCp1252(text) + when.formatDate() + " " + when.formatTime();
}

// Padding to 17 puts every comment at column 18. The comment is converted to 1252 bytes, and the
// value is written as given.
std::string settingLine(std::string_view value, std::string_view utf8Comment)
{
    return padRight(value, kValueWidth) + utf8ToCp1252(utf8Comment);
}

int clampToScreen(int twips)
{
    return std::clamp(twips, -kScreenLimitTwips, kScreenLimitTwips);
}

// Left before the first "/", Top in the `topWidth` characters after it. A line
// without "/" gives its leading number as Left and 0 as Top. Both are clamped
// to the screen limit, and Top to what `topWidth` columns can hold, so that
// what is read is written back the same.
WindowPlacement readPosition(const std::string& line, int topWidth)
{
    WindowPlacement placement;
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) {
        placement.left = clampToScreen(LenientNumber(line));
        return placement;
    }
    placement.left = clampToScreen(LenientNumber(trim(line.substr(0, slash))));
    // topWidth columns hold topWidth digits, or a sign and one digit fewer.
    long long columns = 1;
    for (int digit = 0; digit < topWidth; ++digit)
        columns *= 10;
    const int highest = static_cast<int>(std::min<long long>(kScreenLimitTwips, columns - 1));
    const int lowest =
        static_cast<int>(std::max<long long>(-kScreenLimitTwips, -(columns / 10 - 1)));
    placement.top = std::clamp(
        LenientNumber(trim(Mid(line, static_cast<int>(slash) + 2, topWidth))), lowest, highest);
    return placement;
}

// A stored height, clamped before the system's correction is added so that
// the writer's subtraction gives back what was read.
int readHeight(const std::string& line, int width, int heightCorrection)
{
    // A stored 2850 read with correction 390 gives 3240, and renderIni subtracts 390 again to
    // write 2850. The clamp applies before the correction is added, so the round trip still holds
    // for a negative or oversized stored value.
    return std::clamp(LenientNumber(Mid(line, 1, width)), 0, kScreenLimitTwips) + heightCorrection;
}

std::string writePosition(const WindowPlacement& placement)
{
    // Left and Top are each right-aligned in 6 columns around "/", followed by four blanks, 17
    // columns in all. The slash lands in column 7 and Top in columns 8-13.
    return rightAlign(placement.left, 6) + "/" + rightAlign(placement.top, 6) + "    ";
}

// A one-column field: exactly one character, a blank when the text is empty,
// so that an empty field cannot shift the columns after it.
std::string oneColumn(std::string_view text)
{
    return text.empty() ? std::string(" ") : std::string(text.substr(0, 1));
}

int numberAt(const std::string& line, int col, int len)
{
    return LenientNumber(Mid(line, col, len));
}

std::string twoDigits(int number)
{
    // Only values below 10 gain a zero: 7 gives "07", 50 stays "50".
    return (number < 10 ? "0" : "") + std::to_string(number);
}

// How the columns a reader takes must look for a line to count as read.
enum class Shape
{
    Chars,       // every column present and one of `allowed`
    CharOrBlank, // the column one of `allowed`, a blank, or beyond the line's end
    Number,      // digits, blanks around them allowed, at least one digit
    NumberOrBlank,
    Printable, // every column present and not a blank or control character
    Position,  // whole numbers before the first "/" and in `len` columns after it
    KeyLine,   // "RTS", "DTR" or blank (written back as "RTS")
};

struct ColumnCheck
{
    int line;
    int col;
    int len;
    Shape shape;
    std::string_view allowed = {};
    // Number: the largest value that the writer's columns hold again; a
    // larger one would be cut when the file is rewritten.
    int maximum = -1;
};

constexpr std::string_view kDigits = "0123456789";

// Lines 02, 03 and 40-46 are texts and parse whatever they hold; every other
// line is checked in the columns the reader takes. The sets are the values the
// station knows; anything else would reach it as a port "COM", an empty box
// address, a stopped evaluator or a zero timer.
// clang-format off
constexpr ColumnCheck kChecks[] = {
    {1, 1, 1, Shape::Chars, "012"},          // encoder page
    {1, 2, 1, Shape::Chars, kDigits},        // screen flag
    {4, 1, 6, Shape::Position},
    {5, 1, 1, Shape::Chars, "0123"},         // operating mode
    {5, 2, 1, Shape::CharOrBlank, kDigits},  // acknowledgement display
    {5, 4, 5, Shape::NumberOrBlank},         // sample rate, 0 or blank is 22050
    {6, 1, 1, Shape::Chars, "01234"},        // COM digit, 0 = no port
    {6, 2, 1, Shape::Chars, kDigits},        // box version
    {6, 4, 3, Shape::Printable},             // box address prefix of every command
    {7, 1, 1, Shape::Chars, "123456"},       // tone set
    {7, 4, 3, Shape::Number},                // tmr4 interval
    {7, 10, 3, Shape::Number},               // tmrA1 interval
    {8, 1, 4, Shape::Number},  {9, 1, 4, Shape::Number},  {10, 1, 4, Shape::Number},
    {11, 1, 4, Shape::Number}, {12, 1, 4, Shape::Number}, {13, 1, 4, Shape::Number},
    {14, 1, 4, Shape::Number}, {15, 1, 4, Shape::Number}, {16, 1, 4, Shape::Number},
    {17, 1, 4, Shape::Number}, {18, 1, 4, Shape::Number}, {19, 1, 4, Shape::Number},
    {20, 1, 4, Shape::Number}, {21, 1, 8, Shape::Number},
    {22, 1, 4, Shape::Number}, {23, 1, 8, Shape::Number},
    {24, 1, 1, Shape::Chars, kDigits}, {25, 1, 1, Shape::Chars, kDigits},
    {26, 1, 1, Shape::Chars, kDigits}, {27, 1, 1, Shape::Chars, kDigits},
    {28, 1, 1, Shape::Chars, kDigits}, {29, 1, 1, Shape::Chars, kDigits},
    {30, 1, 1, Shape::Chars, kDigits},
    {31, 1, 1, Shape::Chars, kDigits},       // tone-parameter menu flag
    {31, 2, 5, Shape::Number, {}, 999},      // output level, written in 3 columns
    {32, 1, 1, Shape::Chars, kDigits},
    {33, 1, 1, Shape::Chars, kDigits},
    {34, 1, 1, Shape::Chars, kDigits},       // construction stage
    {34, 2, 1, Shape::CharOrBlank, kDigits}, // modulation hint
    {35, 1, 13, Shape::Chars, kDigits},      // evaluator switches
    {36, 1, 8, Shape::Position},
    {37, 1, 8, Shape::Number},
    {38, 1, 8, Shape::Position},
    {39, 1, 6, Shape::Number},
    {47, 1, 4, Shape::Chars, kDigits},       // RSP pin order
    {48, 1, 4, Shape::Chars, "01"},          // RSP polarity
    {49, 1, 3, Shape::KeyLine},
    {50, 1, 1, Shape::Chars, "0123"},        // system type
};
// clang-format on

bool isWholeNumber(std::string_view text, bool signAllowed)
{
    // Blanks around the text are trimmed first. A leading minus is taken only when signAllowed,
    // then at least one digit and nothing else must follow: " 12 " passes, while "", "-" and "1 2"
    // fail.
    const std::string t = trim(text);
    std::size_t i = 0;
    if (signAllowed && !t.empty() && t[0] == '-')
        i = 1;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
    }
    return true;
}

bool passes(const std::string& line, const ColumnCheck& check)
{
    // Mid may give fewer than len characters on a short line. complete() makes Chars and Printable
    // refuse such a cut field, while CharOrBlank accepts one.
    const std::string field = Mid(line, check.col, check.len);
    const auto complete = [&] { return field.size() == static_cast<std::size_t>(check.len); };
    switch (check.shape) {
    case Shape::Chars:
        return complete() && field.find_first_not_of(check.allowed) == std::string::npos;
    case Shape::CharOrBlank:
        return field.empty() || field == " " || check.allowed.find(field[0]) != std::string::npos;
    case Shape::Number:
        return isWholeNumber(field, false) &&
               (check.maximum < 0 || LenientNumber(field) <= check.maximum);
    case Shape::NumberOrBlank:
        return trim(field).empty() || isWholeNumber(field, false);
    case Shape::Printable:
        return complete() && std::all_of(field.begin(), field.end(), [](char c) {
                   return static_cast<unsigned char>(c) > ' ' && c != '\x7f';
               });
    case Shape::Position: {
        // Looks at the whole line, not at col: Left is everything before the first "/", and Top is
        // the len columns right after it. Both may carry a minus.
        const std::size_t slash = line.find('/');
        return slash != std::string::npos &&
               isWholeNumber(std::string_view(line).substr(0, slash), true) &&
               isWholeNumber(Mid(line, static_cast<int>(slash) + 2, check.len), true);
    }
    case Shape::KeyLine: {
        const std::string key = trim(field);
        // A blank key is accepted because renderIni writes an empty key back as "RTS".
        return key.empty() || key == "RTS" || key == "DTR";
    }
    }
    return false;
}

// The comment "/NN" of `number` at column 18 or later: the value before it
// was written whole.
bool hasCommentMarker(const std::string& line, int number)
{
    return line.find("/" + twoDigits(number), kValueWidth) != std::string::npos;
}

// "06, 36 bis 50": runs of three or more consecutive lines as a range.
std::string lineList(const std::vector<int>& numbers)
{
    // Expects ascending numbers, as repairIni records them. [6, 36, 37, 38, 50] gives "06, 36 bis
    // 38, 50", while [6, 7] gives "06, 07" because a run of two is not a range.
    std::string out;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t run = i;
        while (run + 1 < numbers.size() && numbers[run + 1] == numbers[run] + 1)
            ++run;
        if (!out.empty())
            out += ", ";
        if (run - i >= 2) {
            out += twoDigits(numbers[i]) + " bis " + twoDigits(numbers[run]);
            i = run + 1;
        } else {
            out += twoDigits(numbers[i]);
            ++i;
        }
    }
    return out;
}

} // namespace

WindowCorrections windowCorrectionsFor(int systemType)
{
    switch (systemType) {
    case 1:
        return {-90, 390};
    case 2:
        return {-120, 390};
    case 3:
        return {0, 530};
    default:
        return {0, 0};
    }
}

std::string defaultIniFile(const LocalDateTime& created)
{
    // Depends only on created. Every line, the header included, ends with CR LF.
    std::string out = header(kCreatedHeader, created);
    out += kCrLf;
    for (std::size_t line = 1; line <= kSettingLines; ++line) {
        out += settingLine(kDefaultLines[line].value, kDefaultLines[line].comment);
        out += kCrLf;
    }
    return out;
}

Settings applyIni(const LineTable& table, int heightCorrection)
{
    // Checks nothing itself: each field is cut by position from whatever the table holds.
    Settings s;
    const auto line = [&](std::size_t index) -> const std::string& { return table.line(index); };

    s.encoderPage = Mid(line(1), 1, 1);
    s.screenFlag = numberAt(line(1), 2, 1);
    {
        // The rest of the value part: columns 3 to 17, up to a comment that
        // starts early.
        std::string tail = Mid(line(1), 3, static_cast<int>(kValueWidth) - 2);
        // A "/" inside columns 3-17 means the comment started early, so the tail ends there. With
        // the default line "11" the tail is empty.
        const std::size_t slash = tail.find('/');
        if (slash != std::string::npos)
            tail.erase(slash);
        s.line01Tail = trimRight(tail);
    }

    s.fiveToneStartCode = Mid(line(2), 1, 5);
    s.edtext = Mid(line(2), 7, 11);
    s.fmsStartCode = Mid(line(3), 1, 11);
    s.frm1 = readPosition(line(4), 6);

    s.operatingMode = numberAt(line(5), 1, 1);
    s.acknowledgementDigit = Mid(line(5), 2, 1);
    // A blank or "3" in column 2 gives state 3. Any other character gives 1, and the digit is kept
    // so that renderIni can write it back.
    s.acknowledgementState =
        (s.acknowledgementDigit == " " || s.acknowledgementDigit == "3") ? 3 : 1;
    s.sampleRateHz = numberAt(line(5), 4, 5);
    // A field that reads as 0 stands for 22050 Hz.
    if (s.sampleRateHz == 0)
        s.sampleRateHz = 22050;

    s.comPortDigit = Mid(line(6), 1, 1);
    s.configuredPort = "COM" + s.comPortDigit;
    s.TxPort = s.configuredPort;
    s.ugaVersionDigit = Mid(line(6), 2, 1);
    // The address takes columns 4-9 trimmed, and its digit is column 6. With the default "00 $R1A"
    // the address is "$R1A" and the digit "1".
    s.ugaAddress = trim(Mid(line(6), 4, 6));
    s.ugaAddressDigit = Mid(line(6), 6, 1);

    s.toneSet = numberAt(line(7), 1, 1);
    s.tmr4IntervalMs = numberAt(line(7), 4, 3);
    s.tmrA1IntervalMs = numberAt(line(7), 10, 3);

    for (std::size_t tone = 0; tone < s.ownToneFreqHz.size(); ++tone)
        s.ownToneFreqHz[tone] = numberAt(line(8 + tone), 1, 4);
    s.ownToneDurationMs = numberAt(line(19), 1, 4);

    s.toneCall1FreqHz = numberAt(line(20), 1, 4);
    s.toneCall1DurationMs = numberAt(line(21), 1, 8);
    s.toneCall2FreqHz = numberAt(line(22), 1, 4);
    s.toneCall2DurationMs = numberAt(line(23), 1, 8);

    for (std::size_t entry = 1; entry <= 6; ++entry)
        s.preselection[entry] = Mid(line(23 + entry), 1, 1);
    s.preselection[7] = Mid(line(30), 1, 1) == "0" ? "0" : "1";
    s.preselection[8] = "1";

    s.toneParameterFlag = Mid(line(31), 1, 1);
    s.outputLevel = numberAt(line(31), 2, 5);
    s.padFlag = Mid(line(32), 1, 1) == "1" ? 1 : 0;
    s.plainTextFlag = Mid(line(33), 1, 1) == "1" ? 1 : 0;
    // Any character but "2" means stage 1.
    s.constructionStage = Mid(line(34), 1, 1) == "2" ? 2 : 1;
    s.modulationHintFlag = Mid(line(34), 2, 1);

    for (int position = 1; position <= 13; ++position)
        s.evaluatorSwitches[position] = numberAt(line(35), position, 1);

    s.frm6 = readPosition(line(36), 8);
    s.frm6.height = readHeight(line(37), 8, heightCorrection);
    s.FRM7 = readPosition(line(38), 8);
    s.FRM7.height = readHeight(line(39), 6, heightCorrection);

    static constexpr std::array<std::string_view, 8> kTabPrefixes = {
        "", "FK1 ", "FK2 ", "SK0 ", "SK1 ", "SK2 ", "SK3 ", "    "};
    s.tabCaptions[0] = trim(Mid(line(40), 1, 12));
    s.tabNames[7] = std::string(kTabPrefixes[7]) + trim(Mid(line(40), 1, 17));
    for (std::size_t tab = 1; tab <= 6; ++tab) {
        s.tabCaptions[tab] = trim(Mid(line(40 + tab), 1, 8));
        s.tabNames[tab] = std::string(kTabPrefixes[tab]) + trim(Mid(line(40 + tab), 1, 17));
    }

    s.rspPinOrder = Mid(line(47), 1, 4);
    for (std::size_t k = 0; k < 4; ++k) {
        s.rspPins[k] = numberAt(line(47), static_cast<int>(k) + 1, 1);
        // The polarity characters are kept as text as well as numbers, so renderIni writes back
        // exactly what was read.
        s.rspInversionTexts[k] = Mid(line(48), static_cast<int>(k) + 1, 1);
        s.rspInversion[k] = LenientNumber(s.rspInversionTexts[k]);
    }
    s.keyLine = Mid(line(49), 1, 3);
    s.systemType = numberAt(line(50), 1, 1);
    return s;
}

Settings defaultSettings(int heightCorrection)
{
    // Parsing the generated default file means the default Settings cannot disagree with the
    // default file.
    return applyIni(LineTable::fromBytes(defaultIniFile(LocalDateTime{})), heightCorrection);
}

std::string renderIni(Settings& s, const LineTable& table, const LocalDateTime& changed,
                      int heightCorrection)
{
    s.edtext = padRight(s.edtext, 11);
    const std::string encoderPage = Mid(table.line(1), 1, 1);
    if (encoderPage == "0") {
        s.padFlag = 0;
        s.plainTextFlag = 0;
    }

    std::array<std::string, kSettingLines + 1> value;
    value[1] = oneColumn(encoderPage) + std::to_string(s.screenFlag) + s.line01Tail;
    value[2] = padRight(Mid(s.fiveToneStartCode, 1, 5), 5) + " " + s.edtext;
    value[3] = s.fmsStartCode;
    value[4] = writePosition(s.frm1);

    std::string acknowledgement = "3";
    // State 3 writes "3". Otherwise the kept digit is written, or "0" when it is blank.
    if (s.acknowledgementState != 3) {
        acknowledgement = s.acknowledgementDigit.empty() || s.acknowledgementDigit == " "
                              ? std::string("0")
                              : s.acknowledgementDigit.substr(0, 1);
    }
    // Mode 0, state 3 and 11025 Hz give "03 11025", the default line.
    value[5] =
        std::to_string(s.operatingMode) + acknowledgement + " " + rightAlign(s.sampleRateHz, 5);
    value[6] =
        oneColumn(s.comPortDigit) + oneColumn(s.ugaVersionDigit) + " " + Mid(s.ugaAddress, 1, 4);
    // Tone set 1 with both intervals 10 gives "1   10   10", the default line, so the checks on
    // columns 4 and 10 still match.
    value[7] = std::to_string(s.toneSet) + "  " + rightAlign(s.tmr4IntervalMs, 3) + "   " +
               rightAlign(s.tmrA1IntervalMs, 3);
    for (std::size_t tone = 0; tone < s.ownToneFreqHz.size(); ++tone)
        value[8 + tone] = std::to_string(s.ownToneFreqHz[tone]);
    value[19] = std::to_string(s.ownToneDurationMs);
    value[20] = std::to_string(s.toneCall1FreqHz);
    value[21] = std::to_string(s.toneCall1DurationMs);
    value[22] = std::to_string(s.toneCall2FreqHz);
    value[23] = std::to_string(s.toneCall2DurationMs);
    for (std::size_t entry = 1; entry <= 7; ++entry)
        value[23 + entry] = s.preselection[entry];
    // Column 1 is always written as "1", and the level is right-aligned in 3 columns, the width
    // whose maximum kChecks enforces.
    value[31] = "1 " + rightAlign(s.outputLevel, 3);
    value[32] = std::to_string(s.padFlag);
    value[33] = std::to_string(s.plainTextFlag == -1 ? 1 : s.plainTextFlag);
    value[34] = std::to_string(s.constructionStage) + Mid(table.line(34), 2, 1);
    for (int position = 1; position <= 13; ++position) {
        // Switches 11 and 13 are always written as 1, whatever was read.
        const bool forced = position == 11 || position == 13;
        value[35] += forced ? std::string("1") : std::to_string(s.evaluatorSwitches[position]);
    }
    value[36] = writePosition(s.frm6);
    // The correction that readHeight added is subtracted again.
    value[37] = rightAlign(s.frm6.height - heightCorrection, 6);
    value[38] = writePosition(s.FRM7);
    value[39] = rightAlign(s.FRM7.height - heightCorrection, 6);
    for (std::size_t line = 40; line <= 46; ++line)
        value[line] = padRight(trim(Mid(table.line(line), 1, 17)), 17);
    value[47] = Mid(table.line(47), 1, 4);
    // Four characters padded to 6 plus 11 blanks make the 17 value columns.
    value[48] = padRight(s.rspInversionTexts[0] + s.rspInversionTexts[1] + s.rspInversionTexts[2] +
                             s.rspInversionTexts[3],
                         6) +
                std::string(11, ' ');
    value[49] = (s.keyLine.empty() ? std::string("RTS") : s.keyLine) + std::string(14, ' ');
    value[50] = std::to_string(s.systemType) + std::string(16, ' ');

    std::string out = header(kChangedHeader, changed);
    out += kCrLf;
    for (std::size_t line = 1; line <= kSettingLines; ++line) {
        std::string comment;
        switch (line) {
        case 20:
            comment = "/20 Tonruf I = " + value[20] + " Hz";
            break;
        case 21:
            comment = "/21 Tondauer Ruf I (" + value[21] + "mS)";
            break;
        case 22:
            comment = "/22 Tonruf II = " + value[22] + " Hz";
            break;
        case 23:
            comment = "/23 Tondauer Ruf 2 (" + value[23] + "mS)";
            break;
        default:
            comment = writerComment(line);
            break;
        }
        out += settingLine(value[line], comment);
        out += kCrLf;
    }
    return out;
}

FileResult writeIni(const StationPaths& paths, Settings& settings, const LineTable& table,
                    const LocalDateTime& changed, int heightCorrection)
{
    // settings is passed on to renderIni, so it may come back changed even when the write fails.
    return paths.writeFileAtomically(kIniPath,
                                     renderIni(settings, table, changed, heightCorrection));
}

// A line counts as missing when it lies beyond the table or is empty. When the bytes end without a
// line end, the last line also counts as missing unless its "/NN" comment survived, since it may
// have been cut. Otherwise the line runs through each check for its number until one fails. A
// missing or failing line is replaced by its default, and its number goes to missing or replaced
// in ascending order.
IniRepairs repairIni(LineTable& table, bool endsInsideLine)
{
    IniRepairs repairs;
    for (int number = 1; number <= static_cast<int>(kSettingLines); ++number) {
        const auto index = static_cast<std::size_t>(number);
        const std::string& line = table.line(index);
        bool missing = index >= table.size() || line.empty();
        // Only the table's last line can have been cut, so index + 1 == size picks it out.
        if (!missing && endsInsideLine && index + 1 == table.size())
            missing = !hasCommentMarker(line, number);
        bool sound = !missing;
        for (const ColumnCheck& check : kChecks) {
            if (sound && check.line == number)
                sound = passes(line, check);
        }
        if (sound)
            continue;
        (missing ? repairs.missing : repairs.replaced).push_back(number);
        table.setLine(index, settingLine(kDefaultLines[index].value, kDefaultLines[index].comment));
    }
    return repairs;
}

std::string describeRepairs(const IniRepairs& repairs)
{
    // Empty repairs give an empty text. Lines of the message are separated by a lone CR, and a
    // missing list of 36 to 50 reads "Fehlende Zeilen: 36 bis 50".
    if (repairs.empty())
        return {};
    std::string text = "Die Datei INIsound/ini.dat ist unvollständig oder fehlerhaft.\r\r";
    if (!repairs.missing.empty())
        text += "Fehlende Zeilen: " + lineList(repairs.missing) + "\r";
    if (!repairs.replaced.empty())
        text += "Nicht lesbare Zeilen: " + lineList(repairs.replaced) + "\r";
    text += "\rFür diese Zeilen gelten die Grundeinstellungen. Beim Beenden wird die Datei "
            "vollständig geschrieben.";
    return text;
}

IniLoad readIni(std::string_view bytes)
{
    IniLoad result;
    result.table = LineTable::fromBytes(bytes);
    // True only for non-empty bytes whose last byte is neither LF nor CR, so the last line has no
    // line end and may have been cut.
    const bool endsInsideLine = !bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r';
    result.repairs = repairIni(result.table, endsInsideLine);
    return result;
}

IniLoad loadIni(const StationPaths& paths, const LocalDateTime& now)
{
    IniLoad result;
    // A missing file is first written with the defaults, which also become the table. A failed
    // write returns at once with created and the error set, and the defaults remain usable.
    if (!paths.exists(kIniPath)) {
        const std::string defaults = defaultIniFile(now);
        const FileResult written = paths.writeFileAtomically(kIniPath, defaults);
        result.table = LineTable::fromBytes(defaults);
        result.created = true;
        if (!written) {
            result.error = written.error;
            return result;
        }
    }
    const FileBytes bytes = paths.readFileBytes(kIniPath);
    // When reading fails the defaults stand in, and keepFile is set only if the file existed
    // before this call and still exists.
    if (!bytes) {
        result.table = LineTable::fromBytes(defaultIniFile(now));
        result.error = bytes.error;
        result.keepFile = !result.created && paths.exists(kIniPath);
        return result;
    }
    IniLoad read = readIni(bytes.bytes);
    // readIni knows nothing of the creation, so the flag is carried over.
    read.created = result.created;
    return read;
}

} // namespace rufana
