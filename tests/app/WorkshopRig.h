/*
 * Members are built in declaration order, so settings, paths, clock and the serial line exist
 * before the StationPort, Transmitter and Accessories that take references to them. The
 * ModulationTest is created last, in the constructor body, after the mode is set and the port
 * opened. The encoder's output-level hook calls the workshop's tmrvol_Timer, so each keying
 * applies the workshop's level. The helpers read the serial line's write events, the prompter's
 * last message and whether the transmitter has returned to rest.
 */
#pragma once

// The workshop controllers (ModulationTest, Accessories) on the station's
// real transmitter: fake windows, an in-memory serial line whose DTR keys
// the transmitter, recorded sound, virtual time and a temporary station
// directory. Mode 1 (keyed sound card) on an open port unless a test
// changes it.

#include "EncoderFakes.h"
#include "FakeFrame.h"
#include "TransmitterFakes.h"
#include "app/Accessories.h"
#include "app/ModulationTest.h"
#include "app/SirenStore.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "platform/SystemInfo.h"
#include "settings/IniFile.h"
#include "settings/PlatformIni.h"
#include "settings/StationPaths.h"
#include "signal/ToneTable.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace rufana::test {

struct FakeWorkshopView : WorkshopView
{
    int position = 0;
    QString deviation;
    QString level;
    std::array<bool, 3> keyPressed{};
    QStringList hints;
    bool hintsVisible = false;

    // Stores the level position, deviation text and level text from the last call.
    void showLevel(int p, const QString& d, const QString& l) override
    {
        position = p;
        deviation = d;
        level = l;
    }
    void setTestKeyPressed(int n, bool pressed) override
    {
        // Test keys are numbered 1 to 3 and stored at indices 0 to 2.
        keyPressed[static_cast<std::size_t>(n - 1)] = pressed;
    }
    // Showing hints also makes them visible; hideHints clears only the flag and keeps the lines.
    void showHints(const QStringList& lines) override
    {
        hints = lines;
        hintsVisible = true;
    }
    void hideHints() override { hintsVisible = false; }
    bool anyKeyPressed() const { return keyPressed[0] || keyPressed[1] || keyPressed[2]; }
};

struct WorkshopRig
{
    // Declared first, so the directory exists before paths is built from its path; the directory
    // is removed when the rig is destroyed.
    QTemporaryDir dir;
    Settings settings = defaultSettings(0);
    StationPaths paths{std::filesystem::path(dir.path().toStdString())};
    VirtualClock clock;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    MemorySerialLine serial{clock};
    RecordingLauncher launcher;
    PlatformIni platformIni = PlatformIni::defaults();
    StationPort port{settings, serial, platformIni, prompter};
    SirenStore sirens{paths};
    test::FakeEncoderLink encoder;
    // An alias of the encoder's state, so the workshop and the transmitter work on one synthesis
    // state.
    signal::SynthesisState& synth = encoder.synth;
    test::FakePolls polls;
    FakeTransmitKeys keys;
    FakeFrame main;
    FakeFrame sirenWindow;
    FakeWorkshopView view;
    // Held through a pointer because it is created in the constructor body, after the port and
    // mode are set up.
    std::unique_ptr<ModulationTest> workshop;
    // The Views' last member is an empty callable, so that notification does nothing in the rig.
    Transmitter tx{
        Transmitter::Deps{settings, paths, clock, prompter, sound, port, sirens, encoder, polls},
        Transmitter::Views{ViewRef<TransmitKeysView>(keys), ViewRef<WindowFrame>(main),
                           ViewRef<WindowFrame>(sirenWindow), [] {}}};
    Accessories accessories{
        Accessories::Deps{platformIni, paths, clock, launcher, prompter, sound, tx}};

    explicit WorkshopRig(int mode = 1)
    {
        settings.operatingMode = mode;
        settings.keyLine = "RTS";
        synth.Amplitude = signal::kStationAmplitude;
        paths.ensureDirectory("INIsound");
        serial.open("/dev/ttyS0", 4800);
        port.setName("COM1");
        // Routes each keying's output-level step through the workshop's tmrvol_Timer.
        encoder.outputLevel = [this] { workshop->tmrvol_Timer(); };
        workshop = std::make_unique<ModulationTest>(ModulationTest::Deps{
            settings, paths, prompter, sound, synth, tx, ViewRef<WorkshopView>(view)});
        // initialise runs once, right after construction, before any test step.
        workshop->initialise();
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    // Keyed means DTR is high on the serial line.
    bool keyed() const { return serial.dtr(); }
    QList<QByteArray> written() const
    {
        QList<QByteArray> out;
        // Only write events are collected; other serial events are skipped.
        for (const auto& e : serial.events())
            if (e.kind == MemorySerialLine::Event::Kind::Write)
                out.append(e.data);
        return out;
    }
    QString lastMessage() const
    {
        // Returns an empty string when the prompter has shown nothing.
        return prompter.shown().isEmpty() ? QString() : prompter.shown().last().text;
    }
    // Released as after every transmission: unkeyed, window unlocked, box
    // poll running, nothing holding the transmitter.
    bool released()
    {
        // All four conditions must hold together; any one of them failing means the transmitter is
        // still in use.
        return !serial.dtr() && main.enabled && polls.tmr4.isActive() && !tx.isBusy();
    }
};

// A WAV file of `ms` milliseconds of 8-bit mono silence at 8000 Hz, its
// chunks as a plain writer lays them out.
inline QByteArray wavOfMs(int ms)
{
    // At 8000 Hz, 800 ms gives 6400 one-byte samples; the integer division truncates, so 1 ms
    // gives 8.
    const int rate = 8000;
    // 0x80 is the midpoint of unsigned 8-bit PCM, so every sample is silence.
    const QByteArray data(rate * ms / 1000, char(0x80));
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data, so
    // 1000 ms gives 36 + 8000 = 8036.
    QByteArray f = "RIFF" + le32(36 + quint32(data.size())) + "WAVEfmt " + le32(16);
    // The format chunk as the WAV standard lays it out: PCM, one channel, the sample rate, a byte
    // rate equal to the rate at one byte per sample, a block alignment of 1 and 8 bits, for a
    // 44-byte header in all.
    f += QByteArray("\x01\x00\x01\x00", 4) + le32(rate) + le32(rate) +
         QByteArray("\x01\x00\x08\x00", 4);
    return f + "data" + le32(quint32(data.size())) + data;
}

} // namespace rufana::test
