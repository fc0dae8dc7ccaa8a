#pragma once

// A test-only stand-in for the C library's ioctl(), linked into one test
// executable: the executable's own definition wins over libc's for every
// caller in the process, QSerialPort included. While faking is on, the
// modem-line requests (TIOCMBIS, TIOCMBIC, TIOCMSET, TIOCMGET) never reach
// the device: they are recorded and succeed on a simulated line state, so
// the real QSerialPort path can be checked on a pseudo-terminal, which
// refuses them. A terminal that has gone away (its other end closed) fails
// them with EIO, as a device pulled out does. Every other request goes to
// the real ioctl.

namespace rufana::test::ioctlfake {

struct Request
{
    unsigned long request; // TIOCMBIS, TIOCMBIC or TIOCMSET
    int bits;              // TIOCM_RTS, TIOCM_DTR, ...
};

bool enabled();
void setEnabled(bool enabled);
void clear();
int count();
Request at(int index);
// The lines a TIOCMGET reports (input lines and the outputs as last set).
int lineState();
void setLineState(int bits);

} // namespace rufana::test::ioctlfake
