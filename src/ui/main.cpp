/*
 * Entry point of the station program. It answers help, version and argument errors first, makes
 * the station directory the working directory, then builds the platform services, the station and
 * its windows. It starts the station under the application's error guard and runs the Qt event
 * loop.
 */
#include "app/CommandLine.h"
#include "app/SoundSettings.h"
#include "app/Station.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/PahoMqttClient.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtSerialLine.h"
#include "platform/QtServiceSocket.h"
#include "platform/QtSoundOutput.h"
#include "platform/SerialPorts.h"
#include "platform/SystemInfo.h"
#include "ui/RufanaApplication.h"
#include "ui/WindowSet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    // Started before the application object, so the measured start-up time includes its
    // construction.
    QElapsedTimer sinceStart;
    sinceStart.start();
    rufana::ui::RufanaApplication app(argc, argv);
    // Parsed after the application exists, since QApplication::arguments() reads them from that
    // instance.
    const auto cl = rufana::CommandLine::parse(QApplication::arguments());
    switch (cl.action) {
    case rufana::CommandLine::Action::Help:
        std::fputs(qPrintable(rufana::CommandLine::usage()), stdout);
        return 0;
    case rufana::CommandLine::Action::Version:
        std::printf("rufana %s (%s)\n", RUFANA_VERSION, qPrintable(rufana::Station::kVersionText));
        return 0;
    case rufana::CommandLine::Action::Error:
        std::fprintf(stderr, "rufana: %s\n%s", qPrintable(cl.error),
                     qPrintable(rufana::CommandLine::usage()));
        // Exit code 2 marks a usage error; 1 below marks a failed start.
        return 2;
    case rufana::CommandLine::Action::Run:
        break;
    }

    const QString dir =
        cl.stationDir.isEmpty() ? QCoreApplication::applicationDirPath() : cl.stationDir;
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "rufana: cannot create the station directory %s\n", qPrintable(dir));
        return 1;
    }
    // Relative data paths are resolved against the working directory, which
    // is the station directory.
    QDir::setCurrent(dir);

    // Declared before the station, so as locals they are destroyed after it and outlive its use of
    // them.
    rufana::SystemClock clock;
    rufana::ProcessLauncher launcher;
    rufana::MessageBoxPrompter prompter;
    rufana::QtSoundOutput sound;
    rufana::QtSerialLine serial;
    rufana::DialogPrinter printer;
    rufana::DialogFileChooser fileChooser;
    app.setPrompter(&prompter);

    // The socket and the MQTT client are passed as factories, so each call makes a new instance.
    rufana::Station station(QDir(dir).absolutePath(),
                            {clock, launcher, prompter, sound, serial, printer,
                             [] { return std::make_unique<rufana::QtServiceSocket>(); },
                             fileChooser,
                             [] { return std::make_unique<rufana::PahoMqttClient>(); }},
                            rufana::SystemVersion::current());
    station.soundSettings().setPortLister(&rufana::SerialPorts::available);
    // Windows are attached before endWith and start, so the station has its views when start-up
    // runs.
    rufana::ui::attachWindows(station, rufana::ui::screenTwipsPerPixel());
    app.endWith(station);

    // When the guarded start fails, the program returns 1 without entering the event loop.
    if (!rufana::ui::RufanaApplication::guarded(
            &prompter, [&] { station.start(); }, QStringLiteral("Programmstart")))
        return 1;
    if (qEnvironmentVariableIsSet("RUFANA_STARTUP_TIMING")) {
        // Start-up measurement: time to the event loop, then quit.
        QTimer::singleShot(0, &app, [&] {
            // A zero-delay single shot runs only once the event loop is processing, so the time
            // covers everything up to exec(). Any value other than "quit" prints the time and
            // keeps running.
            std::printf("startup-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            if (qEnvironmentVariable("RUFANA_STARTUP_TIMING") == QLatin1String("quit"))
                QCoreApplication::exit(0);
        });
    }
    return app.exec();
}
