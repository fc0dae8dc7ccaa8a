#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace rufana {

// Replaces a file off the window thread. The heartbeat goes to a network
// share, and a share that hangs would otherwise freeze every window of the
// station for as long as the system keeps trying. The write runs on a thread
// of its own (atomically: a temporary file renamed over the old one); its
// outcome comes back on this object's thread.
//
// One write at a time: while one hangs, the next is not started, so hung
// threads cannot pile up; it is reported as failed at once. A thread still
// hanging when the station ends is left behind and ends with the process.
class HeartbeatWriter : public QObject
{
    Q_OBJECT
public:
    // ok, and the system's reason when not.
    using Done = std::function<void(bool ok, const std::string& error)>;

    explicit HeartbeatWriter(QObject* parent = nullptr);
    ~HeartbeatWriter() override;

    // Starts the write; `done` runs on this object's thread when it has
    // ended. With a write still under way nothing starts and `done` runs at
    // once with ok false.
    void write(const std::filesystem::path& file, std::string bytes, Done done);
    bool busy() const { return m_busy; }

private:
    // What the writing thread shares with this object: whether it may still
    // post its outcome here.
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    bool m_busy = false;
};

} // namespace rufana
