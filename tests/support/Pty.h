#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QString>

namespace rufana::test {

// A pseudo-terminal pair for the serial tests: the code under test opens
// slavePath() as its serial device; the test plays the box on the master
// side. The slave is held open here too, so the master reads no EIO while
// the port under test is closed. Both sides are raw (no echo, no line
// editing, no CR/LF translation), so bytes pass unchanged.
class Pty
{
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return m_master >= 0 && m_slave >= 0; }
    QString error() const { return m_error; }
    QString slavePath() const { return m_slavePath; }
    // The box's end, for a test that serves it from the event loop.
    int masterFd() const { return m_master; }

    // The line settings the port under test left on the terminal.
    struct LineSettings
    {
        int baudRate = 0;
        int dataBits = 0;
        bool parity = false;
        bool twoStopBits = false;
        bool hardwareFlow = false;
        bool softwareFlow = false;
    };
    bool lineSettings(LineSettings& settings) const;

    // What the box sends.
    bool send(const QByteArray& bytes);
    // What the port under test wrote: reads until `count` bytes have come or
    // nothing more arrives within timeoutMs (a test that expects nothing
    // passes a short one).
    QByteArray receive(qsizetype count, int timeoutMs = kRealTimeWaitMs);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_error;
};

} // namespace rufana::test
