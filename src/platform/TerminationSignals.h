#pragma once

#include <QObject>

class QSocketNotifier;

namespace rufana {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the window thread. A signal
// handler may do next to nothing, so it only writes the signal's number to
// a pipe; the event loop reads it and the station ends in its own time,
// with ini.dat and the day log written, as after "Yes" to its question. A
// `systemctl stop`, a logout or Ctrl+C in the terminal thus loses nothing.
//
// One watcher per process; a second one takes the handlers over.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers could be installed.
    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void readPipe();

    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace rufana
