/*
 * Replaces ioctl() for the whole process and keeps a simulated modem-line state behind one mutex
 * that every helper locks, so any thread may call in. With faking on, fake() applies set-bits,
 * clear-bits and set-all requests to g_lines and logs them in g_requests, while a get reports
 * g_lines and is not logged. Any request fake() declines goes to the next ioctl, found through
 * dlsym.
 */
#include "support/ioctl_interposer.h"

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <mutex>
#include <sys/ioctl.h>
#include <termios.h>
#include <vector>

namespace rufana::test::ioctlfake {

namespace {

std::mutex g_mutex;
bool g_enabled = false;
int g_lines = 0;
std::vector<Request> g_requests;

} // namespace

bool enabled()
{
    const std::lock_guard lock(g_mutex);
    return g_enabled;
}

void setEnabled(bool enabled)
{
    const std::lock_guard lock(g_mutex);
    g_enabled = enabled;
}

void clear()
{
    const std::lock_guard lock(g_mutex);
    g_requests.clear();
}

int count()
{
    const std::lock_guard lock(g_mutex);
    return static_cast<int>(g_requests.size());
}

Request at(int index)
{
    const std::lock_guard lock(g_mutex);
    // at() throws std::out_of_range for an index outside 0 to count() - 1.
    return g_requests.at(static_cast<std::size_t>(index));
}

int lineState()
{
    const std::lock_guard lock(g_mutex);
    return g_lines;
}

void setLineState(int bits)
{
    const std::lock_guard lock(g_mutex);
    g_lines = bits;
}

bool isModemLineRequest(unsigned long request)
{
    return request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET || request == TIOCMGET;
}

// True when the request was handled here.
bool fake(unsigned long request, int* argument)
{
    const std::lock_guard lock(g_mutex);
    // With faking off or a null argument, the request falls through to the real ioctl.
    if (!g_enabled || !argument)
        return false;
    switch (request) {
    case TIOCMBIS:
        g_requests.push_back({request, *argument});
        g_lines |= *argument;
        return true;
    case TIOCMBIC:
        g_requests.push_back({request, *argument});
        g_lines &= ~*argument;
        return true;
    case TIOCMSET:
        g_requests.push_back({request, *argument});
        g_lines = *argument;
        return true;
    case TIOCMGET:
        *argument = g_lines;
        return true;
    default:
        return false;
    }
}

} // namespace rufana::test::ioctlfake

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    // Only one pointer-sized argument is read, which covers the int pointer the modem-line
    // requests carry.
    void* argument = va_arg(args, void*);
    va_end(args);
    using Real = int (*)(int, unsigned long, ...);
    // Resolved once, on the first call.
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
    namespace fake = rufana::test::ioctlfake;
    // A terminal whose other end went away (an adapter pulled out, a
    // pseudo-terminal's master closed) refuses every request with EIO, the
    // modem lines included, as a real device would.
    if (fake::isModemLineRequest(request) && fake::enabled()) {
        termios settings{};
        // A TCGETS through the real ioctl checks whether the terminal is still there; only an EIO
        // counts as gone, and then the modem request fails too.
        if (real(fd, TCGETS, &settings) == -1 && errno == EIO)
            return -1;
    }
    if (fake::fake(request, static_cast<int*>(argument)))
        return 0;
    return real(fd, request, argument);
}
