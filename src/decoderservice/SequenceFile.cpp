#include "decoderservice/SequenceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <limits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace rufana::decoderservice {

namespace {

// The rename that replaced the file is only safe from a power cut once the
// directory that holds it is on disk too; otherwise the old number could
// come back, and with it ids already sent.
void syncDirectory(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(path);
#endif
}

} // namespace

SequenceFile::SequenceFile(QString path, std::uint64_t block)
    : m_path(std::move(path)), m_block(std::max<std::uint64_t>(block, 1))
{
}

bool SequenceFile::open(QString* error)
{
    m_open = false;
    QFile file(m_path);
    if (!file.exists()) {
        m_next = m_reservedEnd = 1;
        m_open = true;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = m_path + ": " + file.errorString();
        return false;
    }
    const QByteArray text = file.read(64).trimmed();
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (text.isEmpty() || ec != std::errc() || end != text.constData() + text.size() ||
        value == 0 || value > std::numeric_limits<std::uint64_t>::max() / 2) {
        *error = m_path +
                 " does not hold a message sequence number; the ids already sent are unknown, "
                 "so it is not started again at 1. Write a number above the last id's "
                 "number into it";
        return false;
    }
    m_next = m_reservedEnd = value;
    m_open = true;
    return true;
}

std::optional<std::uint64_t> SequenceFile::next(QString* error)
{
    if (!m_open) {
        *error = m_path + ": not read";
        return std::nullopt;
    }
    if (m_next == m_reservedEnd && !reserve(m_next + m_block, error))
        return std::nullopt;
    return m_next++;
}

bool SequenceFile::reserve(std::uint64_t end, QString* error)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes beside the file, syncs it and renames it over the old
    // one: a crash leaves the old number or the new one, never half of one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::number(quint64(end)) + '\n') < 0 || !file.commit()) {
        *error = m_path + ": " + file.errorString();
        return false;
    }
    syncDirectory(QFileInfo(m_path).absolutePath());
    m_reservedEnd = end;
    return true;
}

} // namespace rufana::decoderservice
