/*
 * Each write runs on a detached thread that shares a mutex-guarded alive flag with this object.
 * The destructor clears the flag under the same lock. The thread posts its outcome as a queued
 * call only while the flag still holds, so clearing m_busy and calling done both happen on this
 * object's thread.
 */
#include "app/HeartbeatWriter.h"

#include "settings/StationPaths.h"

#include <mutex>
#include <thread>

namespace rufana {

struct HeartbeatWriter::Shared
{
    std::mutex mutex;
    bool alive = true;
};

HeartbeatWriter::HeartbeatWriter(QObject* parent)
    : QObject(parent), m_shared(std::make_shared<Shared>())
{
}

HeartbeatWriter::~HeartbeatWriter()
{
    // A thread that finishes from now on finds nobody to tell; one that
    // posted before has its event removed with this object.
    const std::lock_guard lock(m_shared->mutex);
    m_shared->alive = false;
}

void HeartbeatWriter::write(const std::filesystem::path& file, std::string bytes, Done done)
{
    // m_busy stays true until the queued outcome runs, so while one write hangs every later call
    // is refused here at once.
    if (m_busy) {
        done(false, "Das letzte Schreiben hängt noch.");
        return;
    }
    m_busy = true;
    std::thread([this, shared = m_shared, file, bytes = std::move(bytes),
                 done = std::move(done)]() mutable {
        const FileResult result = writeFileAtomically(file, bytes);
        // Holding the lock across the check and invokeMethod keeps the destructor from finishing
        // between the two.
        const std::lock_guard lock(shared->mutex);
        if (!shared->alive)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, ok = result.ok, error = result.error, done = std::move(done)] {
                m_busy = false;
                done(ok, error);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace rufana
