#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rufana::wire {

// Cuts a received byte stream into lines, at both ends of the connection.
// Data arrives in arbitrary pieces: a line split across receives is completed
// by the next one, several lines in one receive each come out once, in order.
// A line ends at LF, CR LF or a lone CR; the line end is not part of the
// line. Empty and blank lines are dropped (the protocol never means anything
// by them), which also swallows the LF of a CR LF that a receive split in two.
//
// Memory is bounded: a line longer than kMaxLineBytes (the longest real line,
// a POCSAG text of a few hundred characters in hex, is far below it) is
// dropped whole, up to its line end, and counted in droppedLines(), so a peer
// that never sends a line end cannot make the buffer grow.
class LineAssembler
{
public:
    static constexpr std::size_t kMaxLineBytes = 8192;

    std::vector<std::string> feed(std::string_view bytes);
    // Forgets a partial line, for a new connection.
    void clear();

    std::size_t pendingBytes() const { return m_pending.size(); }
    std::size_t droppedLines() const { return m_droppedLines; }

private:
    void endLine(std::vector<std::string>& lines);

    std::string m_pending;
    bool m_discarding = false; // inside an overlong line, up to its end
    std::size_t m_droppedLines = 0;
};

} // namespace rufana::wire
