/*
 * The constructor sets up the pseudo-terminal pair step by step and stops at the first failure,
 * with m_error naming the failing call and its strerror text. The destructor closes whichever
 * descriptors were opened. lineSettings reads back the termios of the slave side, where the port
 * under test sets them. send and receive work on the master side with write and poll/read loops
 * that retry on EINTR.
 */
#include "support/Pty.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace rufana::test {

namespace {

QString systemError(const char* what)
{
    // Must be called right after the failing call, before anything else can change errno.
    return QString::fromLatin1(what) + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(errno));
}

bool makeRaw(int fd)
{
    termios attributes{};
    if (tcgetattr(fd, &attributes) != 0)
        return false;
    // cfmakeraw turns off echo, canonical mode and character translation, and sets 8-bit
    // characters.
    cfmakeraw(&attributes);
    return tcsetattr(fd, TCSANOW, &attributes) == 0;
}

} // namespace

Pty::Pty()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        m_error = systemError("posix_openpt");
        return;
    }
    // grantpt and unlockpt must come before the slave can be opened.
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
        m_error = systemError("grantpt/unlockpt");
        return;
    }
    const char* name = ptsname(m_master);
    if (!name) {
        m_error = systemError("ptsname");
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        m_error = systemError("open slave");
        return;
    }
    if (!makeRaw(m_slave) || !makeRaw(m_master))
        m_error = systemError("raw mode");
}

Pty::~Pty()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool Pty::lineSettings(LineSettings& settings) const
{
    termios attributes{};
    if (tcgetattr(m_slave, &attributes) != 0)
        return false;
    // Only the listed speeds are recognised; any other output speed gives -1.
    switch (cfgetospeed(&attributes)) {
    case B1200:
        settings.baudRate = 1200;
        break;
    case B2400:
        settings.baudRate = 2400;
        break;
    case B4800:
        settings.baudRate = 4800;
        break;
    case B9600:
        settings.baudRate = 9600;
        break;
    case B19200:
        settings.baudRate = 19200;
        break;
    case B38400:
        settings.baudRate = 38400;
        break;
    case B57600:
        settings.baudRate = 57600;
        break;
    case B115200:
        settings.baudRate = 115200;
        break;
    default:
        settings.baudRate = -1;
        break;
    }
    // CS8 and any unlisted value count as 8 data bits.
    switch (attributes.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    settings.parity = (attributes.c_cflag & PARENB) != 0;
    settings.twoStopBits = (attributes.c_cflag & CSTOPB) != 0;
    settings.hardwareFlow = (attributes.c_cflag & CRTSCTS) != 0;
    // True if XON/XOFF is on in either direction.
    settings.softwareFlow = (attributes.c_iflag & (IXON | IXOFF)) != 0;
    return true;
}

bool Pty::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    // write may take only part of the buffer, so the loop goes on from where it stopped. An
    // interrupted call is retried, and a write of 0 bytes counts as failure.
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = systemError("write master");
            return false;
        }
        done += n;
    }
    return true;
}

QByteArray Pty::receive(qsizetype count, int timeoutMs)
{
    QByteArray bytes;
    while (bytes.size() < count) {
        pollfd fd{m_master, POLLIN, 0};
        // timeoutMs applies to each wait, so bytes arriving a few at a time can keep the call
        // going past it; on timeout or error, the bytes read so far are returned.
        const int ready = ::poll(&fd, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char chunk[4096];
        // Reads up to 4096 bytes at once whatever count is, so the result may hold more than count
        // bytes.
        const ssize_t n = ::read(m_master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    return bytes;
}

} // namespace rufana::test
