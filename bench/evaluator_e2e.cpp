// The evaluator end to end: a decoder service on 127.0.0.1 pushes a burst of
// message lines as fast as the socket takes them, and the running station
// (real socket, real timers, real windows offscreen) reads, formats,
// filters, gates, logs and lists every one. Prints the lines per second from
// the first pushed line to the last one in the day log, the longest stall of
// the event loop meanwhile (how long an "Ende" or a transmit request would
// have waited), and the resident memory at the end.
//
//   rufana-bench-evaluator [LINES=20000] [fms|zvei|pocsag|mixed]
//
// mixed takes FMS, five-tone and POCSAG lines in turn.
//
// Run build/<preset>/bench/rufana-bench-evaluator (release for figures).

#include "ResidentMemory.h"
#include "app/Station.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtServiceSocket.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "support/ServiceThread.h"
#include "ui/WindowSet.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

using namespace rufana;
using test::ServiceThread;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 20000;
    const QByteArray kind = argc > 2 ? QByteArray(argv[2]) : QByteArray("fms");

    QTemporaryDir dir;
    ServiceThread service;
    if (!service.start())
        return 1;
    QDir(dir.path()).mkpath("INIsound");
    {
        QFile ini(dir.filePath("INIsound/telnet.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        ini.write(service.telnetIni());
    }

    SystemClock clock;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound(clock);
    MemorySerialLine serial(clock);
    PdfPrinter printer(dir.filePath("printed.pdf"));
    ScriptedFileChooser fileChooser;
    Station station(dir.path(),
                    {clock, launcher, prompter, sound, serial, printer,
                     [] { return std::make_unique<QtServiceSocket>(); }, fileChooser},
                    SystemVersion{6, 1, 7601, false});
    ui::attachWindows(station);
    station.start();

    QElapsedTimer wall;
    wall.start();
    while (service.loggedInClients() == 0 && wall.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (service.loggedInClients() == 0) {
        std::fprintf(stderr, "the station did not log in\n");
        return 1;
    }
    // Settle: the login's own lines are shown before the burst.
    const QElapsedTimer settle = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A message is taken when its heading ("SK<n>: ...") is in the day log;
    // the log is read on as it grows, so POCSAG (which adds no session line)
    // counts like the rest.
    const QString dayLogPath =
        dir.filePath("AW/AW" + QDateTime::currentDateTime().toString("yyMMdd") + ".TXT");
    qint64 logRead = 0;
    QByteArray logTail;
    auto loggedMessages = [&, count = 0]() mutable {
        QFile log(dayLogPath);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(logRead))
            return count;
        const QByteArray grown = log.readAll();
        logRead += grown.size();
        logTail += grown;
        const qsizetype lastEnd = logTail.lastIndexOf('\n');
        if (lastEnd < 0)
            return count;
        for (const QByteArray& entry : logTail.left(lastEnd).split('\n'))
            count += entry.startsWith("SK") ? 1 : 0;
        logTail.remove(0, lastEnd + 1);
        return count;
    };
    const int before = loggedMessages();

    QList<QByteArray> burst;
    burst.reserve(lines);
    for (int n = 0; n < lines; ++n)
        burst << ServiceThread::burstLine(kind, n);

    // The event loop's longest stall: a zero timer that notes the gap
    // between its runs.
    QElapsedTimer loop;
    qint64 longestStall = 0;
    QTimer watchdog;
    watchdog.setInterval(0);
    QObject::connect(&watchdog, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, loop.restart()); });

    QElapsedTimer elapsed;
    elapsed.start();
    loop.start();
    watchdog.start();
    service.push(burst);
    // The log is looked at every 20 ms, not on every pass, so that reading
    // it does not become the figure.
    QElapsedTimer sinceLook;
    sinceLook.start();
    int logged = 0;
    while (logged - before < lines && elapsed.elapsed() < 600000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (sinceLook.elapsed() >= 20) {
            logged = loggedMessages();
            sinceLook.restart();
        }
    }
    const qint64 ms = elapsed.elapsed();
    watchdog.stop();

    const int handled = logged - before;
    std::printf("kind %s lines %d logged %d in %lld ms: %.0f lines/s; longest "
                "event-loop stall %lld ms; resident %ld KiB\n",
                kind.constData(), lines, handled, static_cast<long long>(ms),
                ms > 0 ? handled * 1000.0 / ms : 0.0, static_cast<long long>(longestStall),
                bench::residentKiB());
    return handled == lines ? 0 : 2;
}
