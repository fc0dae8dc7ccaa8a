#pragma once

#include <QByteArray>
#include <QList>
#include <QThread>

namespace rufana::test {

class FakeDecoderService;

// The decoder service on a thread of its own, as a service in its own
// process would be: its writes never wait for the station's event loop, so a
// burst comes as fast as the socket takes it. Every call waits until the
// service's thread has done it.
class ServiceThread
{
public:
    ServiceThread();
    ~ServiceThread();
    ServiceThread(const ServiceThread&) = delete;
    ServiceThread& operator=(const ServiceThread&) = delete;

    // Listens on 127.0.0.1 (user "User", password "Ljvocluk").
    bool start();
    quint16 port() const { return m_port; }
    int loggedInClients();
    // Lines (CR LF added) to every logged-in client in one write.
    void push(const QList<QByteArray>& lines);

    // telnet.ini for the station: this service, logged in at start, every
    // kind of message on.
    QByteArray telnetIni() const;
    // Message line n of a burst: "fms", "zvei", "pocsag" or "mixed" (the
    // three in turn), on channels 0-3 in turn, each one different.
    static QByteArray burstLine(const QByteArray& kind, int n);

private:
    QThread m_thread;
    FakeDecoderService* m_service;
    quint16 m_port = 0;
};

} // namespace rufana::test
