#pragma once

// Shared pieces of the fuzzers: the input as text, a few switches taken from
// its first bytes, and a check that stops the run with a report. A failed
// check aborts, so libFuzzer saves the input as a reproducer just as for a
// sanitizer report.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__,          \
                         __LINE__);                                                                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace rufana::fuzz {

// Reads switches from the front of the input and leaves the rest as text.
class Input
{
public:
    Input(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size)
    {
    }

    // The next byte (0 once the input is used up).
    std::uint8_t byte()
    {
        if (m_rest.empty())
            return 0;
        const auto value = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return value;
    }
    bool flag(std::uint8_t bits, int bit) const { return ((bits >> bit) & 1) != 0; }

    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

inline bool hasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

} // namespace rufana::fuzz
