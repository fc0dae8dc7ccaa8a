/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal. The constructor makes a non-blocking socket
 * pair, publishes its write end in a global for the handler, and watches the read end with a
 * notifier. readPipe then drains the bytes on the event loop. The destructor restores default
 * handlers only if this watcher still owns the global.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace rufana {

#ifdef Q_OS_UNIX
namespace {

// The write end of the current watcher's pipe; -1 when none watches.
volatile sig_atomic_t g_writeFd = -1;
constexpr int kWatchedSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signalNumber)
{
    // errno is saved because write may change it while the interrupted code may still be about to
    // read it.
    const int saved = errno;
    const int fd = g_writeFd;
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // Async-signal-safe; a full pipe already holds a request to end.
        [[maybe_unused]] const ssize_t n = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    // Non-blocking ends keep the handler's write from stalling on a full buffer and let readPipe's
    // loop stop once nothing is left. If this fails, no handler is installed and isWatching stays
    // false.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        return;
    g_writeFd = m_fds[0];
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : kWatchedSignals)
        ::sigaction(number, &action, nullptr);
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (m_fds[0] < 0)
        return;
    // If a later watcher has taken the global and the handlers over, this one only closes its own
    // descriptors and leaves them in place.
    if (g_writeFd == m_fds[0]) {
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (int number : kWatchedSignals)
            ::sigaction(number, &action, nullptr);
        g_writeFd = -1;
    }
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
#endif
}

void TerminationSignals::readPipe()
{
#ifdef Q_OS_UNIX
    unsigned char number = 0;
    while (::read(m_fds[1], &number, 1) == 1)
        emit received(number);
#endif
}

} // namespace rufana
