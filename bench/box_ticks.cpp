// How long one tmr4 tick holds the window thread while the box talks at full
// speed. 1,000 receiver lines arrive as a 19200-baud line delivers them
// (1,920 bytes a second, so about 19 bytes per 10 ms tick, lines split
// anywhere), with squelch reports in between; every line must be handled
// and none lost. Prints the lines handled, and the mean and longest tick.
// Run build/<preset>/bench/rufana-bench-box.

#include "app/BoxLink.h"
#include "app/StationPort.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "settings/IniFile.h"
#include "settings/PlatformIni.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace rufana;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kLines = 1000;
    constexpr int kTickMs = 10;
    constexpr int kBytesPerTick = 19200 / 10 * kTickMs / 1000; // 10 bits a character

    VirtualClock clock;
    MemorySerialLine serial(clock);
    serial.open("/dev/ttyBOX", 19200);
    Settings settings = defaultSettings(0);
    settings.operatingMode = 3;
    settings.ugaVersionDigit = "2"; // the MI-2000 at 19200 baud
    const PlatformIni platformIni = PlatformIni::defaults();
    ScriptedPrompter prompter;
    StationPort port(settings, serial, platformIni, prompter);
    port.setName(QStringLiteral("COM1"));
    int handled = 0;
    BoxLink link(BoxLink::Deps{
        .settings = settings,
        .port = port,
        .lineReceived = [&](const evaluation::BoxLine&) { ++handled; },
        .squelchChanged = [](int, bool) {},
        .showRsp = [](const std::array<bool, 4>&) {},
        .shortTextUnconfirmed = [] {},
    });

    QByteArray stream;
    for (int i = 0; i < kLines; ++i) {
        stream += QByteArray("$") + (i % 2 ? "2" : "1") + "RX5121226083015D866" +
                  QByteArray::number(1000 + i % 9000).right(4) + "711\r";
        if (i % 10 == 0)
            stream += "$1RS1\r";
    }

    QElapsedTimer timer;
    qint64 longestNs = 0;
    int longestTick = 0;
    qint64 totalNs = 0;
    int ticks = 0;
    for (qsizetype at = 0; at < stream.size() || ticks == 0; at += kBytesPerTick) {
        serial.feed(stream.mid(at, kBytesPerTick));
        timer.start();
        link.tmr4_Timer();
        const qint64 ns = timer.nsecsElapsed();
        if (ns > longestNs) {
            longestNs = ns;
            longestTick = ticks;
        }
        totalNs += ns;
        ++ticks;
    }
    std::printf("lines sent %d, handled %d, ticks %d\n", kLines, handled, ticks);
    std::printf("tick mean %.1f us, longest %.1f us (tick %d)\n", totalNs / 1000.0 / ticks,
                longestNs / 1000.0, longestTick);
    return handled == kLines ? 0 : 1;
}
