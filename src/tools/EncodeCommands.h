#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rufana::tools {

// Shared plumbing of the commands of rufana-encode. Each command gets the
// arguments after its command word ("--help" never reaches it: main answers
// that), validates everything before it renders, and writes its file whole
// and atomically, so bad input never leaves a file behind.

inline constexpr int kExitOk = 0;
inline constexpr int kExitWriteFailed = 1; // the output file could not be written
inline constexpr int kExitBadInput = 2;    // one-line message on stderr, no file written

struct CommandArgs
{
    std::vector<std::string> positional;        // words that are not options
    std::map<std::string, std::string> options; // "--name value" by name without dashes
    std::string outputPath;                     // "-o FILE" or "--output FILE"
};

struct ParsedArgs
{
    bool ok = false;
    std::string error; // one line, without the program name
    CommandArgs args;
};

// Splits args into options and positional words. Only the options named in
// valueOptions (without "--") are accepted, each at most once and always with
// a value; more than maxPositional words, an unknown option or a missing
// "-o FILE" is an error.
ParsedArgs parseCommandArgs(const std::vector<std::string>& args,
                            const std::vector<std::string>& valueOptions,
                            std::size_t maxPositional);

// A whole decimal number (optional sign, nothing else) within min..max.
std::optional<long> parseInteger(const std::string& text, long min, long max);

// Writes "rufana-encode: <message>" as one line on err and returns kExitBadInput.
int badInput(std::ostream& err, const std::string& message);

// Writes bytes to a temporary file beside path and renames it over path, so
// a reader sees the old file or the whole new one. Returns kExitOk, or
// kExitWriteFailed after a one-line message on err.
int writeOutputFile(const std::string& path, const std::string& bytes, std::ostream& err);

// Implemented beside the FMS encoder (rufana_encode_fms.cpp).
int RunFmsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunShortTextCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace rufana::tools
