/*
 * Hosts a FakeDecoderService on its own QThread and reaches it only through blocking queued calls,
 * so each method returns after the service's thread has run the lambda. The constructor starts the
 * thread before moving the service onto it. The destructor quits the loop and waits, and
 * deleteLater, connected to finished, disposes of the service.
 */
#include "support/ServiceThread.h"

#include "support/FakeDecoderService.h"

namespace rufana::test {

ServiceThread::ServiceThread() : m_service(new FakeDecoderService)
{
    m_thread.start();
    m_service->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_service, &QObject::deleteLater);
}

ServiceThread::~ServiceThread()
{
    m_thread.quit();
    m_thread.wait();
}

bool ServiceThread::start()
{
    bool listening = false;
    // The lambda captures locals by reference, which works because BlockingQueuedConnection makes
    // the caller wait; calling from the service's own thread would deadlock.
    QMetaObject::invokeMethod(
        m_service,
        [&] {
            m_service->setCredentials("User", "Ljvocluk");
            listening = m_service->start();
            m_port = m_service->port();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

int ServiceThread::loggedInClients()
{
    int clients = 0;
    QMetaObject::invokeMethod(
        m_service, [&] { clients = m_service->loggedInClients(); }, Qt::BlockingQueuedConnection);
    return clients;
}

void ServiceThread::push(const QList<QByteArray>& lines)
{
    QMetaObject::invokeMethod(
        m_service, [&] { m_service->push(lines); }, Qt::BlockingQueuedConnection);
}

QByteArray ServiceThread::telnetIni() const
{
    return FakeDecoderService::telnetIni(m_port);
}

QByteArray ServiceThread::burstLine(const QByteArray& kind, int n)
{
    // Example: n = 42 gives digits 00042, so an "fms" line uses identifier 61100042 and a "pocsag"
    // line address 1200042, each with first argument 42 % 4 = 2. For "mixed", n % 3 picks
    // five-tone at 0, FMS at 1 and POCSAG at 2.
    const QByteArray digits = QByteArray::number(n % 100000).rightJustified(5, '0');
    const bool fms = kind == "fms" || (kind == "mixed" && n % 3 == 1);
    const bool pocsag = kind == "pocsag" || (kind == "mixed" && n % 3 == 2);
    if (pocsag)
        return FakeDecoderService::pocsagLine(n % 4, "12" + digits, n % 4,
                                              "Brand 3 Musterstr. " + digits + " Person");
    if (fms)
        return FakeDecoderService::fmsLine(n % 4, "6" + digits.left(7).rightJustified(7, '1'),
                                           "123456789"[n % 9], n % 2, n % 4);
    return FakeDecoderService::fiveToneLine(n % 4, digits, 0);
}

} // namespace rufana::test
