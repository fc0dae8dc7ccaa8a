// The transmitter against fake windows: every transmission is released on
// every path it can take (refused, a file that cannot be written, a sound
// output or serial port that fails, an exception), failures are told once in
// German, and a call that went out is left to its release timer.
#include "FakeFrame.h"
#include "TransmitterFakes.h"
#include "app/SirenStore.h"
#include "app/StationPort.h"
#include "app/TransmitGuard.h"
#include "app/Transmitter.h"
#include "platform/Clock.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using namespace rufana;

namespace {

using Kind = MemorySerialLine::Event::Kind;
using test::FakeFrame;

// Records what the transmitter sets through TransmitKeysView. This lets a test check, through
// anyDown, that a release left every key up.
struct FakeKeys : TransmitKeysView
{
    bool send = false;
    bool fms = false;
    bool toneCall[2] = {false, false};
    void setSendKeyPressed(bool pressed) override { send = pressed; }
    bool isSendKeyPressed() const override { return send; }
    void setFmsKeyPressed(bool pressed) override { fms = pressed; }
    // The transmitter numbers the tone-call keys 1 and 2. They are stored in slots 0 and 1.
    void setToneCallKeyDown(int n, bool down) override { toneCall[n - 1] = down; }
    // True while any of the four keys is down. verifyReleased requires false.
    bool anyDown() const { return send || fms || toneCall[0] || toneCall[1]; }
};

// A transmitter on fakes in a temporary station directory, mode 1 (keyed
// sound card) on an open port unless a test changes it.
struct Rig
{
    // Members are built in declaration order. The directory must exist before paths reads
    // dir.path(), and tx comes last so that every dependency it is given is already built.
    QTemporaryDir dir;
    Settings settings = defaultSettings(0);
    StationPaths paths{std::filesystem::path(dir.path().toStdString())};
    // The same virtual clock drives the sound output and the serial line, so it is declared before
    // both.
    VirtualClock clock;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    MemorySerialLine serial{clock};
    PlatformIni platformIni = PlatformIni::defaults();
    StationPort port{settings, serial, platformIni, prompter};
    SirenStore sirens{paths};
    test::FakeEncoderLink encoder;
    test::FakePolls polls;
    // These are references to the poll timers inside polls, so tests can start and inspect the box
    // poll (tmr4) and the decoder-service poll (tmrA1) directly.
    QTimer& tmr4 = polls.tmr4;
    QTimer& tmrA1 = polls.tmrA1;
    FakeKeys keys;
    FakeFrame main;
    FakeFrame sirenWindow;
    // Counts faultChanged emissions through the connection made in the constructor.
    // faultToldOnceAndShownUntilItEnds uses it to show that a repeated fault does not signal
    // again.
    int faultChanges = 0;
    Transmitter tx{
        Transmitter::Deps{settings, paths, clock, prompter, sound, port, sirens, encoder, polls},
        Transmitter::Views{ViewRef<TransmitKeysView>(keys), ViewRef<WindowFrame>(main),
                           ViewRef<WindowFrame>(sirenWindow), [] {}}};

    // Mode 1 unless given. The port is opened on /dev/ttyS0 at 4800 and named COM1, which is the
    // name the failure messages quote.
    explicit Rig(int mode = 1)
    {
        settings.operatingMode = mode;
        // "RTS" makes DTR the keying line, as the first table shows. That is why keyingHistory and
        // verifyReleased look only at DTR events.
        settings.keyLine = "RTS";
        encoder.synth.Amplitude = signal::kStationAmplitude;
        // The transmitter writes ra.wav in this directory and finds modtest1.wav there.
        // FileUnwritable works by blocking a path inside it.
        paths.ensureDirectory("INIsound");
        serial.open("/dev/ttyS0", 4800);
        port.setName("COM1");
        // The decoder-service poll runs from the start, so a test can see whether a transmission
        // paused it and whether the release started it again.
        tmrA1.setInterval(10);
        tmrA1.start();
        QObject::connect(&tx, &Transmitter::faultChanged, [this] { ++faultChanges; });
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    // The DTR levels in the order they were set. "1" means keyed and "0" means unkeyed, so {"1"}
    // is a call still on air.
    QList<QByteArray> keyingHistory() const
    {
        QList<QByteArray> out;
        for (const auto& e : serial.events())
            if (e.kind == Kind::Dtr)
                out.append(e.data);
        return out;
    }
    // Only the bytes that were actually written. Failed writes leave no Write event, so after a
    // failing try this list holds only the successful commands.
    QList<QByteArray> written() const
    {
        QList<QByteArray> out;
        for (const auto& e : serial.events())
            if (e.kind == Kind::Write)
                out.append(e.data);
        return out;
    }
    // Fires the release timer by hand while it stays active, at most ten times. A timer that never
    // stops therefore ends the loop and fails the checks that follow, instead of hanging the test.
    void releaseTicks()
    {
        for (int i = 0; i < 10 && tx.tmr1().isActive(); ++i)
            tx.tmr1_Timer();
    }
    // Everything a release leaves: unkeyed, keys up, window unlocked, the
    // release timer stopped and the box poll running.
    void verifyReleased(const char* where)
    {
        // Requires both that the line was set at least once and that its last level was "0". A
        // transmission that never touched the line does not pass.
        QVERIFY2(!keyingHistory().isEmpty() && keyingHistory().last() == "0", where);
        QVERIFY2(!serial.dtr(), where);
        QVERIFY2(!keys.anyDown(), where);
        QVERIFY2(main.enabled && !main.busy, where);
        QVERIFY2(!tx.tmr1().isActive(), where);
        // The box poll must be running afterwards, even in tests that never started it before
        // sending.
        QVERIFY2(tmr4.isActive(), where);
        QVERIFY2(!tx.isBusy(), where);
    }
    QString lastMessage() const
    {
        // Empty QString when nothing was shown, so contains and startsWith checks simply fail
        // without indexing an empty list.
        return prompter.shown().isEmpty() ? QString() : prompter.shown().last().text;
    }
};

// The FMS command used by every FMS row. fmsWaitsWhileAnotherCallRuns expects exactly this text
// followed by "\r" on the line.
const std::string kFmsCommand = "$R1mD866003131";

// How a transmission fails in a row of the table.
enum class Failure
{
    // Each value is set up in releasedOnEveryFailure. The two refusals and Throws come from the
    // preparing lambda, and the other three are prepared on the rig before sending.
    RefusedCode,
    RefusedField,
    FileUnwritable,
    SoundFails,
    BoxPortDead,
    Throws,
};

// One valid transmission per kind. The default branch covers Fms and every other kind, with a
// 4000-byte zero-filled second argument. SoundFile names modtest1.wav in INIsound, which is why
// tests that send it write that file first.
Transmission transmissionOf(TransmissionKind kind)
{
    switch (kind) {
    case TransmissionKind::FiveTone:
        return Transmission::fiveTone("$R1t060000");
    case TransmissionKind::ToneCall:
        return Transmission::toneCall("$R1e1100");
    case TransmissionKind::SoundFile:
        return Transmission::soundFile("\\inisound\\modtest1.wav", 20000);
    default:
        return Transmission::fms(kFmsCommand, std::string(4000, '\0'));
    }
}

} // namespace

// Who notices a pulled-out adapter in a row of the table.
enum class Noticed
{
    WhenKeying, // gone since the last box poll
    ByTheWatch, // while keyed
    ByTheBoxPoll,
};

// Registers the enums and TransmissionKind as metatypes so that QTest::addColumn and QFETCH can
// carry them in data tables.
Q_DECLARE_METATYPE(TransmissionKind)
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Noticed)

class TestTransmitter : public QObject
{
    Q_OBJECT
private slots:
    void keyingLineIsTheOneTheSettingDoesNotName_data();
    void keyingLineIsTheOneTheSettingDoesNotName();
    void guardReleasesUnlessHandedOver();
    void pollingPauseRestarts_data();
    void pollingPauseRestarts();
    void callGoesOutAndIsLeftToTheReleaseTimer();
    void releasedOnEveryFailure_data();
    void releasedOnEveryFailure();
    void faultToldOnceAndShownUntilItEnds();
    void fmsWaitsWhileAnotherCallRuns();
    void boxLineOutsideACall();
    void noPortAndEmptyCommandsSendNothing();
    void adapterPulledOutEndsTheTransmission_data();
    void adapterPulledOutEndsTheTransmission();
    void portLostAndBackToldOnceEach();
    void eachKindKeysAndPausesByItsRow_data();
    void eachKindKeysAndPausesByItsRow();
    void freedOnceReleased_data();
    void freedOnceReleased();
};

// Maps a keyLine setting to whether DTR keys. Only "DTR" selects RTS; empty and unknown text fall
// back to DTR.
void TestTransmitter::keyingLineIsTheOneTheSettingDoesNotName_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("dtrKeys");
    QTest::addRow("RTS keys DTR") << "RTS" << true;
    QTest::addRow("DTR keys RTS") << "DTR" << false;
    QTest::addRow("empty is the default") << "" << true;
    QTest::addRow("anything else keys DTR") << "XYZ" << true;
}

void TestTransmitter::keyingLineIsTheOneTheSettingDoesNotName()
{
    QFETCH(QString, setting);
    QFETCH(bool, dtrKeys);
    // Checks the pure mapping first, then checks that a real send raises exactly that line and not
    // the other.
    QCOMPARE(keyingLineFor(setting.toStdString()) == KeyingLine::Dtr, dtrKeys);
    Rig rig;
    rig.settings.keyLine = setting.toStdString();
    rig.tx.send(transmissionOf(TransmissionKind::ToneCall));
    QCOMPARE(rig.serial.dtr(), dtrKeys);
    QCOMPARE(rig.serial.rts(), !dtrKeys);
    // After the release ticks both lines must be low, whichever of them was keyed.
    rig.releaseTicks();
    QVERIFY(!rig.serial.dtr() && !rig.serial.rts());
}

// The guard runs its release once when its scope ends, including during exception unwinding, and
// not at all after handOver. The count therefore goes 1, 2, 2.
void TestTransmitter::guardReleasesUnlessHandedOver()
{
    int releases = 0;
    {
        TransmitGuard guard([&] { ++releases; });
    }
    QCOMPARE(releases, 1);
    try {
        TransmitGuard guard([&] { ++releases; });
        throw std::runtime_error("while keyed");
    } catch (const std::runtime_error&) {
    }
    QCOMPARE(releases, 2);
    {
        TransmitGuard guard([&] { ++releases; });
        guard.handOver();
    }
    QCOMPARE(releases, 2);
}

void TestTransmitter::pollingPauseRestarts_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("secondRan");
    QTest::addColumn<bool>("secondRunsAfter");
    QTest::addRow("all, both ran") << true << true << true;
    QTest::addRow("all, second stopped") << true << false << true;
    QTest::addRow("those that ran, second stopped") << false << false << false;
    QTest::addRow("those that ran, both ran") << false << true << true;
}

// Any running timers in the list are stopped while the pause lives. At its end, All restarts every
// listed timer and ThoseThatRan restarts only the ones that were running. In the row "those that
// ran, second stopped", second was never started, so it stays stopped.
void TestTransmitter::pollingPauseRestarts()
{
    QFETCH(bool, all);
    QFETCH(bool, secondRan);
    QFETCH(bool, secondRunsAfter);
    QTimer first, second;
    first.start(1000);
    // The second timer is started only when the row says it ran before the pause.
    if (secondRan)
        second.start(1000);
    {
        const PollingPause pause({&first, &second}, all ? PollingPause::Restart::All
                                                        : PollingPause::Restart::ThoseThatRan);
        QVERIFY(!first.isActive() && !second.isActive());
    }
    QVERIFY(first.isActive());
    QCOMPARE(second.isActive(), secondRunsAfter);
}

// A successful five-tone call is keyed once and plays ra.wav. It holds the send key and the busy
// state and is recorded in RA-RX.dat, and only the release timer ends it.
void TestTransmitter::callGoesOutAndIsLeftToTheReleaseTimer()
{
    Rig rig;
    rig.tx.send(transmissionOf(TransmissionKind::FiveTone));
    // {"1"} with no "0" shows that send itself never unkeyed; the release is still pending.
    QCOMPARE(rig.keyingHistory(), QList<QByteArray>{"1"});
    QCOMPARE(rig.sound.playedFiles(), QStringList{rig.file("INIsound/ra.wav")});
    QVERIFY(rig.keys.send);
    QVERIFY(rig.tx.tmr1().isActive());
    QVERIFY(rig.tx.isBusy());
    // The main window is locked only while the call is prepared.
    QVERIFY(rig.main.enabled);
    QVERIFY(rig.prompter.shown().isEmpty());
    QVERIFY(QFileInfo::exists(rig.file("RA-RX.dat")));
    rig.releaseTicks();
    rig.verifyReleased("after ten ticks");
}

void TestTransmitter::releasedOnEveryFailure_data()
{
    QTest::addColumn<TransmissionKind>("kind");
    QTest::addColumn<Failure>("failure");
    // Mode 3 rows use the box port, so BoxPortDead can fail a write there. The other rows use
    // modes 1 and 2.
    QTest::addColumn<int>("mode");
    // A part of what the operator is told; empty: nothing shown.
    QTest::addColumn<QString>("told");
    using K = TransmissionKind;
    using F = Failure;
    QTest::addRow("five-tone, code refused")
        << K::FiveTone << F::RefusedCode << 1 << "Fünfton-Code \"6x000\"";
    QTest::addRow("five-tone, ra.wav unwritable")
        << K::FiveTone << F::FileUnwritable << 1 << "ra.wav\" kann nicht";
    QTest::addRow("five-tone, no sound output")
        << K::FiveTone << F::SoundFails << 1 << "Keine Tonausgabe";
    QTest::addRow("five-tone, dead box port")
        << K::FiveTone << F::BoxPortDead << 3 << "Kein Anschluß an COM1";
    QTest::addRow("five-tone, exception") << K::FiveTone << F::Throws << 1 << "";
    QTest::addRow("tone call, ra.wav unwritable")
        << K::ToneCall << F::FileUnwritable << 1 << "ra.wav\" kann nicht";
    QTest::addRow("tone call, no sound output")
        << K::ToneCall << F::SoundFails << 2 << "Keine Tonausgabe";
    QTest::addRow("tone call, dead box port")
        << K::ToneCall << F::BoxPortDead << 3 << "Kein Anschluß an COM1";
    QTest::addRow("fms, field refused") << K::Fms << F::RefusedField << 1 << "Feld Ort";
    QTest::addRow("fms, ra.wav unwritable")
        << K::Fms << F::FileUnwritable << 1 << "ra.wav\" kann nicht";
    QTest::addRow("fms, no sound output") << K::Fms << F::SoundFails << 1 << "Keine Tonausgabe";
    QTest::addRow("fms, dead box port") << K::Fms << F::BoxPortDead << 3 << "Kein Anschluß an COM1";
    QTest::addRow("fms, exception") << K::Fms << F::Throws << 2 << "";
}

void TestTransmitter::releasedOnEveryFailure()
{
    QFETCH(TransmissionKind, kind);
    QFETCH(Failure, failure);
    QFETCH(int, mode);
    QFETCH(QString, told);
    Rig rig(mode);
    // Keyed in every mode but 0, even the box mode, so the release shows.
    switch (failure) {
    case Failure::FileUnwritable:
        // A directory created at ra.wav's own path makes writing that file fail.
        QVERIFY(QDir().mkpath(rig.file("INIsound/ra.wav")));
        break;
    case Failure::SoundFails:
        rig.sound.setAvailable(false);
        break;
    case Failure::BoxPortDead:
        // The box's port went away after it was opened.
        rig.serial.failWrites(true);
        break;
    default:
        break;
    }
    bool thrown = false;
    try {
        // The lambda prepares the transmission after send has keyed, as
        // eachKindKeysAndPausesByItsRow checks. A failure here therefore happens while the line is
        // up.
        rig.tx.send(kind, [&] {
            if (failure == Failure::Throws)
                throw std::runtime_error("unexpected");
            if (failure == Failure::RefusedCode)
                return Transmission::fiveTone("$R1t06x000");
            if (failure == Failure::RefusedField)
                return Transmission::refused(kind, "Feld Ort: Zeichen \"x\" nicht erlaubt");
            return transmissionOf(kind);
        });
    } catch (const std::runtime_error&) {
        // Reported by the event loop's guard as "Fehler"; released before.
        thrown = true;
    }
    // Only the Throws row lets an exception escape send; every other failure is handled inside.
    QCOMPARE(thrown, failure == Failure::Throws);
    QCOMPARE(rig.keyingHistory().first(), QByteArray("1"));
    // Unlike a successful call, a failed one must be fully released when send returns, with no
    // release ticks.
    rig.verifyReleased("at once");
    if (told.isEmpty()) {
        QVERIFY(rig.prompter.shown().isEmpty());
    } else {
        // Exactly one prompt, with only an Ok button, carrying the row's fragment. The actual text
        // is printed if the check fails.
        QCOMPARE(rig.prompter.shown().size(), 1);
        QVERIFY2(rig.lastMessage().contains(told), qPrintable(rig.lastMessage()));
        QCOMPARE(rig.prompter.shown().last().buttons, Prompter::Buttons::Ok);
    }
    // Nothing went out, so nothing is recorded as sent.
    QVERIFY(!QFileInfo::exists(rig.file("RA-RX.dat")));
    // The decoder-service poll runs again after an FMS telegram.
    QVERIFY(rig.tmrA1.isActive());
}

// Three sends fail the same way. Only the first is told, and faultChanged fires once. The first
// call that goes out clears the fault and fires it a second time, so the count goes 1, then 2.
void TestTransmitter::faultToldOnceAndShownUntilItEnds()
{
    Rig rig;
    rig.sound.setAvailable(false);
    for (int i = 0; i < 3; ++i) {
        rig.tx.send(transmissionOf(TransmissionKind::FiveTone));
        rig.verifyReleased("each call");
    }
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.tx.fault(), QString("Keine Tonausgabe"));
    QCOMPARE(rig.faultChanges, 1);
    rig.sound.setAvailable(true);
    rig.tx.send(transmissionOf(TransmissionKind::FiveTone));
    QVERIFY(rig.tx.tmr1().isActive());
    QCOMPARE(rig.tx.fault(), QString());
    QCOMPARE(rig.faultChanges, 2);

    // The box port: shown while writes fail, cleared by the first that works.
    Rig box(3);
    box.serial.failWrites(true);
    box.tx.send(transmissionOf(TransmissionKind::ToneCall));
    box.tx.send(transmissionOf(TransmissionKind::ToneCall));
    QCOMPARE(box.prompter.shown().size(), 1);
    QVERIFY(box.lastMessage().contains("Schreiben"));
    QCOMPARE(box.tx.fault(), QString("Kein Anschluß"));
    box.serial.failWrites(false);
    box.tx.send(transmissionOf(TransmissionKind::ToneCall));
    QCOMPARE(box.written(), QList<QByteArray>{"$R1e1100\r"});
    QCOMPARE(box.tx.fault(), QString());
}

// While a five-tone call holds the transmitter, an FMS send is not prepared and neither plays nor
// touches the line. Once the call is released, FMS goes out and is released at once, without
// release ticks.
void TestTransmitter::fmsWaitsWhileAnotherCallRuns()
{
    Rig rig;
    rig.tx.send(transmissionOf(TransmissionKind::FiveTone));
    // Clears what the five-tone call left, so the checks below see only what the waiting telegram
    // did.
    rig.sound.clear();
    rig.serial.clearEvents();
    bool prepared = false;
    rig.tx.send(TransmissionKind::Fms, [&] {
        prepared = true;
        return transmissionOf(TransmissionKind::Fms);
    });
    QVERIFY(!prepared);
    QVERIFY(rig.sound.playedFiles().isEmpty());
    // The five-tone call is not released by the telegram that waits.
    QVERIFY(rig.serial.events().isEmpty());
    QVERIFY(rig.tx.tmr1().isActive());
    // The decoder-service poll is not paused for a telegram that only waits.
    QVERIFY(rig.tmrA1.isActive());
    rig.releaseTicks();
    rig.tx.send(transmissionOf(TransmissionKind::Fms));
    QCOMPARE(rig.written(), QList<QByteArray>{QByteArray::fromStdString(kFmsCommand) + "\r"});
    rig.verifyReleased("after the telegram");
}

void TestTransmitter::boxLineOutsideACall()
{
    Rig rig(3);
    // writeToBox reports success as true. After writes start failing, two tries give false with a
    // single prompt, and the fault stays set.
    QVERIFY(rig.tx.writeToBox("$R1KD8660031TEXT\r"));
    rig.serial.failWrites(true);
    QVERIFY(!rig.tx.writeToBox("$R1KD8660031TEXT\r"));
    QVERIFY(!rig.tx.writeToBox("$R1KD8660031TEXT\r"));
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.tx.fault(), QString("Kein Anschluß"));
}

void TestTransmitter::noPortAndEmptyCommandsSendNothing()
{
    Rig rig(3);
    // A bare line end is no command: the box would take it for one.
    QVERIFY(!rig.tx.writeToBox("\r"));
    QVERIFY(!rig.tx.writeToBox(""));
    QVERIFY(rig.written().isEmpty());
    // COM0: no port, so nothing goes out and nothing is wrong.
    rig.port.setName("COM0");
    rig.serial.close();
    QVERIFY(!rig.tx.writeToBox("$R1KD8660031TEXT\r"));
    QVERIFY(rig.prompter.shown().isEmpty());
    QVERIFY(rig.tx.fault().isEmpty());
}

void TestTransmitter::adapterPulledOutEndsTheTransmission_data()
{
    using K = TransmissionKind;
    QTest::addColumn<TransmissionKind>("kind");
    QTest::addColumn<Noticed>("noticed");
    QTest::addRow("five-tone, watch") << K::FiveTone << Noticed::ByTheWatch;
    QTest::addRow("tone call, watch") << K::ToneCall << Noticed::ByTheWatch;
    QTest::addRow("sound file, watch") << K::SoundFile << Noticed::ByTheWatch;
    QTest::addRow("five-tone, box poll") << K::FiveTone << Noticed::ByTheBoxPoll;
    QTest::addRow("five-tone, keying") << K::FiveTone << Noticed::WhenKeying;
    QTest::addRow("sound file, keying") << K::SoundFile << Noticed::WhenKeying;
    QTest::addRow("fms, keying") << K::Fms << Noticed::WhenKeying;
}

// The keying port goes away (a USB adapter pulled out) while the box poll is
// stopped: the transmission ends at once, released, and the operator is told
// once why, whatever the release timer still had to run.
void TestTransmitter::adapterPulledOutEndsTheTransmission()
{
    QFETCH(TransmissionKind, kind);
    QFETCH(Noticed, noticed);
    Rig rig;
    QVERIFY(test::writeAll(rig.file("INIsound/modtest1.wav"), "RIFF"));
    // soundFileEnded must fire exactly once for the sound-file kind and never for the others, even
    // when the transmission ends early.
    QSignalSpy soundFileEnded(&rig.tx, &Transmitter::soundFileEnded);
    // WhenKeying: the adapter is already gone before send, so keying itself finds it missing.
    if (noticed == Noticed::WhenKeying)
        rig.serial.unplug();
    rig.tx.send(transmissionOf(kind));
    if (noticed == Noticed::WhenKeying) {
        // Nothing went on air unkeyed.
        QVERIFY(rig.sound.playedFiles().isEmpty());
        QVERIFY(!rig.keyingHistory().contains("1"));
    } else {
        QVERIFY(rig.serial.dtr());
        QVERIFY(rig.tx.isBusy());
        // While keyed the port watch runs. A tick with the adapter still present must tell
        // nothing, so only the later unplug causes the failure.
        QVERIFY(rig.port.tmrPortWatch().isActive());
        rig.port.tmrPortWatch_Timer();
        QVERIFY(rig.prompter.shown().isEmpty()); // still there
        rig.serial.unplug();
        if (noticed == Noticed::ByTheWatch)
            rig.port.tmrPortWatch_Timer();
        else
            rig.port.fail(QStringLiteral("Lesen: Gerät nicht mehr vorhanden"));
    }
    // Whoever noticed the loss, the outcome is the same: the port is closed, both lines low, keys
    // up, the window unlocked, the watch stopped and sound stopped.
    QVERIFY(!rig.serial.isOpen());
    QVERIFY(!rig.serial.dtr() && !rig.serial.rts());
    QVERIFY(!rig.tx.isBusy());
    QVERIFY(!rig.keys.anyDown());
    QVERIFY(rig.main.enabled && !rig.main.busy);
    QVERIFY(!rig.port.tmrPortWatch().isActive());
    QVERIFY(!rig.sound.isPlaying());
    QCOMPARE(soundFileEnded.size(), kind == TransmissionKind::SoundFile ? 1 : 0);
    QCOMPARE(rig.tx.fault(), QString::fromUtf8("Kein Anschluß"));
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY2(rig.lastMessage().startsWith(
                 QString::fromUtf8("Kein Anschluß an COM1: die Verbindung ist unterbrochen.")),
             qPrintable(rig.lastMessage()));
    QVERIFY(rig.lastMessage().contains(
        QString::fromUtf8("Die Aussendung wurde abgebrochen, der Sender ist freigegeben.")));

    // The next call plays unkeyed, as without a port, and tells nothing new.
    rig.tx.send(transmissionOf(TransmissionKind::ToneCall));
    QCOMPARE(rig.prompter.shown().size(), 1);
}

// Lost and back are told once each, however many tries it took and
// whoever noticed; the port comes back unkeyed.
void TestTransmitter::portLostAndBackToldOnceEach()
{
    // The loss is reported once, then reopening fails twice and a second failure report follows.
    // The fault still reads "Kein Anschluß", and only one loss prompt results.
    Rig rig;
    QSignalSpy opened(&rig.port, &StationPort::opened);
    rig.port.fail(QStringLiteral("Lesen: Gerät nicht mehr vorhanden"));
    rig.serial.failOpen("/dev/ttyS0");
    QVERIFY(!rig.port.reopen());
    QVERIFY(!rig.port.reopen());
    rig.port.fail(QStringLiteral("Lesen: Gerät nicht mehr vorhanden"));
    QCOMPARE(rig.tx.fault(), QString::fromUtf8("Kein Anschluß"));

    // Once the device is back, reopen succeeds with both lines low and opened fires once. The
    // fault clears and a second prompt says it is back. The first prompt lacks the transmission
    // sentence because nothing was on air.
    rig.serial.restore("/dev/ttyS0");
    QVERIFY(rig.port.reopen());
    QVERIFY(rig.serial.isOpen());
    QVERIFY(!rig.serial.dtr() && !rig.serial.rts());
    // Back: the box link polls it again.
    QCOMPARE(opened.size(), 1);
    QVERIFY(rig.tx.fault().isEmpty());
    QCOMPARE(rig.prompter.shown().size(), 2);
    QVERIFY(rig.prompter.shown()[0].text.startsWith(QString::fromUtf8("Kein Anschluß an COM1")));
    QVERIFY(!rig.prompter.shown()[0].text.contains("Aussendung"));
    QCOMPARE(rig.lastMessage(),
             QString::fromUtf8("Der Anschluss COM1 ist wieder verbunden und geöffnet."));
}

// Every kind keys the transmitter in modes 1 to 3 and never in mode 0
// (sound only), rests the box poll while it is prepared, an FMS telegram the
// decoder-service poll too, waits for the transmitter to come up before its
// signal, and leaves everything running and unkeyed once released.
void TestTransmitter::eachKindKeysAndPausesByItsRow_data()
{
    using K = TransmissionKind;
    // servicePaused is true only for the two FMS kinds. keyUpWaitMs is the one wait expected
    // before the signal: 110 for FMS, 275 for short text, 0 otherwise.
    QTest::addColumn<TransmissionKind>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("servicePaused");
    QTest::addColumn<int>("keyUpWaitMs");
    const struct
    {
        const char* name;
        K kind;
        bool servicePaused;
        int keyUpWaitMs;
    } kinds[] = {
        {"five-tone", K::FiveTone, false, 0},
        {"tone call", K::ToneCall, false, 0},
        {"fms", K::Fms, true, 110},
        {"fms answer", K::FmsAnswer, true, 110},
        {"short text", K::ShortText, false, 275},
        {"sound file", K::SoundFile, false, 0},
    };
    for (const auto& k : kinds) {
        // 6 kinds by 4 modes give 24 rows. Mode 0 never keys, so it never waits: "short text, mode
        // 0" expects 0 instead of 275.
        for (int mode : {0, 1, 2, 3})
            QTest::addRow("%s, mode %d", k.name, mode)
                << k.kind << mode << k.servicePaused << (mode == 0 ? 0 : k.keyUpWaitMs);
    }
}

void TestTransmitter::eachKindKeysAndPausesByItsRow()
{
    QFETCH(TransmissionKind, kind);
    QFETCH(int, mode);
    QFETCH(bool, servicePaused);
    QFETCH(int, keyUpWaitMs);
    Rig rig(mode);
    QVERIFY(test::writeAll(rig.file("INIsound/modtest1.wav"), "RIFF"));
    // The box poll is started here so that its pause during preparation can be seen.
    rig.tmr4.start(1000);
    bool prepared = false;
    rig.tx.send(kind, [&] {
        prepared = true;
        // Keyed before the signal is made, and given its time to come up.
        [&] {
            QCOMPARE(rig.serial.dtr(), mode != 0);
            // The virtual clock lists the waits it was asked for: exactly one of keyUpWaitMs, or
            // none when it is 0.
            QCOMPARE(rig.clock.waits(), keyUpWaitMs ? QList<int>{keyUpWaitMs} : QList<int>{});
            QVERIFY(!rig.tmr4.isActive());
            QCOMPARE(rig.tmrA1.isActive(), !servicePaused);
        }();
        switch (kind) {
        case TransmissionKind::FmsAnswer:
            return Transmission::fmsAnswer(kFmsCommand, std::string(4000, '\0'));
        case TransmissionKind::ShortText:
            return Transmission::shortText(kFmsCommand, std::string(4000, '\0'));
        default:
            return transmissionOf(kind);
        }
    });
    QVERIFY(prepared);
    rig.releaseTicks();
    // Some kinds leave a pause timer running after the release ticks, and it is fired once by
    // hand.
    if (rig.tx.tmrPause().isActive())
        rig.tx.tmrPause_Timer();
    rig.verifyReleased("after the release");
    QVERIFY(rig.tmrA1.isActive());
}

// The transmitter says when it is free again, from the event loop and only
// once nothing holds it: a queued answer can go out then.
void TestTransmitter::freedOnceReleased_data()
{
    QTest::addColumn<TransmissionKind>("kind");
    QTest::addColumn<bool>("refused");
    QTest::addRow("five-tone") << TransmissionKind::FiveTone << false;
    QTest::addRow("five-tone refused") << TransmissionKind::FiveTone << true;
    QTest::addRow("fms") << TransmissionKind::Fms << false;
    QTest::addRow("fms refused") << TransmissionKind::Fms << true;
    QTest::addRow("sound file") << TransmissionKind::SoundFile << false;
}

void TestTransmitter::freedOnceReleased()
{
    QFETCH(TransmissionKind, kind);
    QFETCH(bool, refused);
    Rig rig;
    QVERIFY(test::writeAll(rig.file("INIsound/modtest1.wav"), "RIFF"));
    QSignalSpy freed(&rig.tx, &Transmitter::freed);
    rig.tx.send(kind, [&] {
        return refused ? Transmission::refused(kind, "Feld Ort: Zeichen \"x\" nicht erlaubt")
                       : transmissionOf(kind);
    });
    // After send returns, only accepted non-FMS kinds are still held by the release timer. Refused
    // ones and FMS are released at once.
    const bool heldByTimer = rig.tx.isBusy();
    QCOMPARE(heldByTimer, !refused && kind != TransmissionKind::Fms);
    if (heldByTimer) {
        // Running the event loop while the timer still holds the transmitter must not yet deliver
        // freed.
        QCoreApplication::processEvents();
        QCOMPARE(freed.size(), 0);
        rig.releaseTicks();
        if (rig.tx.tmrPause().isActive())
            rig.tx.tmrPause_Timer();
    }
    // QTRY_COMPARE keeps processing events until freed arrives. This is how the test checks that
    // the signal is delivered through the event loop, exactly once.
    QTRY_COMPARE(freed.size(), 1);
    QVERIFY(!rig.tx.isBusy());
}

QTEST_GUILESS_MAIN(TestTransmitter)

#include "tst_transmitter.moc"
