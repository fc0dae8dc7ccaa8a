#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rufana::decoderservice {

// The sequence numbers in the ids of a receiver's messages. A station takes a
// message whose id it has seen as a redelivery and drops it, so a number must
// never come twice, not even after a crash or a restart.
//
// The file holds one decimal number: the first one not yet handed out or
// reserved. Numbers are reserved a block at a time, and the file is replaced
// (written whole and synced to disk) before the first number of a block is
// used, so only one message in a block costs a write. After a restart the
// numbers left in the last block are skipped: ids may have gaps, never
// repeats. A file that is there but cannot be read as such a number stops the
// publisher rather than start again at 1.
class SequenceFile
{
public:
    static constexpr std::uint64_t kBlock = 1000;

    explicit SequenceFile(QString path, std::uint64_t block = kBlock);

    // Reads where the last run stopped reserving (no file: at 1). False with
    // the reason when the file is damaged or cannot be read.
    bool open(QString* error);
    // The next number; nullopt with the reason when its block cannot be
    // reserved (the number is then not used, and the next call tries again).
    std::optional<std::uint64_t> next(QString* error);

    const QString& path() const { return m_path; }

private:
    bool reserve(std::uint64_t end, QString* error);

    QString m_path;
    std::uint64_t m_block;
    std::uint64_t m_next = 1;
    std::uint64_t m_reservedEnd = 1; // first number not reserved
    bool m_open = false;
};

} // namespace rufana::decoderservice
