#pragma once

#include "support/Pty.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QObject>
#include <memory>

class QSocketNotifier;

namespace rufana::test {

// A scripted encoder/decoder box on a pseudo-terminal: the station opens
// devicePath() as its port. The box records every command line it receives
// and answers each poll (its address and CR) with the next piece of what it
// was given to send; a box that speaks unasked (the MI-2000) gets its
// pieces out with sendNow(). Served from the event loop, so a test waits
// with QTRY_* while the station runs.
class PtyBox : public QObject
{
    Q_OBJECT
public:
    // devicePath: a symbolic link to the terminal, so that a box that is
    // unplugged and plugged in again (restart()) keeps its name, as a USB
    // adapter's udev name does.
    PtyBox(const QString& devicePath, const QByteArray& address = "$R1A");
    ~PtyBox() override;

    bool isValid() const { return m_pty && m_pty->isValid(); }
    QString devicePath() const { return m_devicePath; }

    // Pieces handed out one per poll, in order.
    void queue(const QByteArrayList& pieces) { m_pending += pieces; }
    bool sendNow(const QByteArray& bytes);
    // Every complete line the box received, without its CR; polls included.
    QByteArrayList commands() const { return m_commands; }
    QByteArrayList commandsBesidesPolls() const;
    int polls() const;

    // The adapter goes away (the terminal closes) and comes back as a new
    // terminal behind the same name.
    void unplug();
    bool plugIn();

private:
    void readCommands();

    QString m_devicePath;
    QByteArray m_address;
    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QByteArray m_partial;
    QByteArrayList m_commands;
    QByteArrayList m_pending;
};

} // namespace rufana::test
