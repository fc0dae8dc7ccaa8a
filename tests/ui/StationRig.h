#pragma once

// A whole station in a temporary station directory: real windows offscreen,
// virtual time, recording launcher, scripted boxes, recorded sound and an
// in-memory serial line.

#include "StationForms.h"
#include "app/Shutdown.h"
#include "app/StartUp.h"
#include "app/Station.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/MqttClient.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/QtServiceSocket.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "support/TestSupport.h"
#include "ui/WindowSet.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace rufana::test {

struct StationRig
{
    QTemporaryDir dir;
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(8, 30, 15))};
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    MemorySerialLine serial{clock};
    // The serial line the station uses: the in-memory one unless a test
    // hands in a real port.
    SerialLine* line = &serial;
    PdfPrinter printer{dir.filePath("printed.pdf")};
    ScriptedFileChooser fileChooser;
    std::unique_ptr<Station> station;
    // What the station takes its system to be; makeStation() uses it.
    SystemVersion system{6, 1, 7601, false};
    // The alarm network's client, when a test gives one.
    std::function<std::unique_ptr<MqttClient>()> makeMqttClient;

    StationRig() { makeStation(); }
    void makeStation()
    {
        station.reset();
        station = std::make_unique<Station>(
            dir.path(),
            Station::Seams{clock, launcher, prompter, sound, *line, printer,
                           [] { return std::make_unique<QtServiceSocket>(); }, fileChooser,
                           [this] {
                               return makeMqttClient ? makeMqttClient()
                                                     : std::unique_ptr<MqttClient>();
                           }},
            system);
        ui::attachWindows(*station);
    }
    // Writes an ini.dat line before the station starts (starts once to get
    // the default file when there is none yet).
    void setIniLine(int number, const QByteArray& valuePart)
    {
        if (!QFileInfo::exists(file("INIsound/ini.dat"))) {
            station->start();
            makeStation();
        }
        QList<QByteArray> lines = bytes("INIsound/ini.dat").split('\n');
        QByteArray value = valuePart.leftJustified(17, ' ');
        lines[number] = value + lines[number].mid(17);
        writeAll(file("INIsound/ini.dat"), lines.join('\n'));
    }
    // The end phase's information window, tick by tick on virtual time, up
    // to the program's end; returns the ticks it took.
    int runEndPhase()
    {
        Shutdown& shutdown = station->shutdown();
        int ticks = 0;
        while (shutdown.tmrinfo().isActive() && ticks < 100) {
            clock.advance(shutdown.tmrinfo().interval());
            shutdown.tmrinfo_Timer();
            ++ticks;
        }
        return ticks;
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    QByteArray bytes(const QString& rel) const { return readAll(file(rel)); }
    QWidget* window(const char* name)
    {
        return qobject_cast<QWidget*>(formsOf(*station).form(name));
    }
    template <typename T> T* control(const char* form, const char* name)
    {
        return window(form)->findChild<T*>(name);
    }
};

} // namespace rufana::test
