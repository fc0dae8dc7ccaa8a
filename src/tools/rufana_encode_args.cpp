/*
 * Splits a command's words into options, positional words and an output path, checks numbers
 * strictly, prints one-line errors and writes the result file through a temporary file. Each
 * command in the tool calls parseCommandArgs first, then parseInteger for its numbers and badInput
 * on the first problem, and writeOutputFile only at the end, so a refused command exits 2 before
 * any file is touched.
 */
#include "tools/EncodeCommands.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <unistd.h>

namespace rufana::tools {

ParsedArgs parseCommandArgs(const std::vector<std::string>& args,
                            const std::vector<std::string>& valueOptions, std::size_t maxPositional)
{
    ParsedArgs result;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        const bool isOutput = word == "-o" || word == "--output";
        // A lone -- is too short to be an option, so it takes the positional branch and is refused
        // as an unknown option there, while -5 is kept as positional because a digit follows the
        // dash.
        const bool isOption = word.size() > 2 && word.compare(0, 2, "--") == 0;
        if (!isOutput && !isOption) {
            if (word.size() > 1 && word[0] == '-' &&
                !std::isdigit(static_cast<unsigned char>(word[1]))) {
                result.error = "unknown option " + word;
                return result;
            }
            if (result.args.positional.size() >= maxPositional) {
                result.error = "unexpected argument " + word;
                return result;
            }
            result.args.positional.push_back(word);
            continue;
        }
        const std::string name = isOutput ? std::string("o") : word.substr(2);
        if (!isOutput &&
            std::find(valueOptions.begin(), valueOptions.end(), name) == valueOptions.end()) {
            result.error = "unknown option " + word;
            return result;
        }
        // The next word is always the value, even one starting with dashes: --text --rate sets the
        // text to --rate.
        if (i + 1 >= args.size()) {
            result.error = "option " + word + " needs a value";
            return result;
        }
        const std::string& value = args[++i];
        if (isOutput) {
            if (haveOutput) {
                result.error = "option " + word + " given twice";
                return result;
            }
            if (value.empty()) {
                result.error = "empty output file name";
                return result;
            }
            haveOutput = true;
            result.args.outputPath = value;
            continue;
        }
        if (!result.args.options.emplace(name, value).second) {
            result.error = "option " + word + " given twice";
            return result;
        }
    }
    // The missing -o is reported only after every word has been read, so earlier errors such as an
    // unknown option come first.
    if (!haveOutput) {
        result.error = "missing -o FILE";
        return result;
    }
    result.ok = true;
    return result;
}

// from_chars does not accept a leading plus, so it is skipped first. Empty text, leading spaces,
// trailing characters (12x stops before last), overflow of long and values outside min..max all
// give nullopt.
std::optional<long> parseInteger(const std::string& text, long min, long max)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    long value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (first == last || ec != std::errc() || end != last || value < min || value > max)
        return std::nullopt;
    return value;
}

int badInput(std::ostream& err, const std::string& message)
{
    err << "rufana-encode: " << message << '\n';
    return kExitBadInput;
}

// The process id in the temporary name keeps two runs on the same path apart; the file sits beside
// path, so rename replaces it in one step.
int writeOutputFile(const std::string& path, const std::string& bytes, std::ostream& err)
{
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file)
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // close flushes the buffer, so a failed flush reaches the check below just as a failed
        // open or write does.
        if (file)
            file.close();
        if (!file) {
            std::remove(temporary.c_str());
            err << "rufana-encode: cannot write " << path << '\n';
            return kExitWriteFailed;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Saved before remove, which may change errno.
        const int error = errno;
        std::remove(temporary.c_str());
        err << "rufana-encode: cannot write " << path << ": " << std::strerror(error) << '\n';
        return kExitWriteFailed;
    }
    return kExitOk;
}

} // namespace rufana::tools
