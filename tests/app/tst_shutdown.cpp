// How the station ends, against fake windows: the three answers of the
// question, the order of the end (the transmitter released before anything
// takes time), the information window's eleven ticks, the way back from the
// background, the files deleted at the end, and the ends nobody is asked
// about.
#include "FakeFrame.h"
#include "app/Shutdown.h"
#include "app/SirenStore.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

using namespace rufana;
using namespace rufana::test;

namespace {

// `available` decides whether going to the background hides into the tray or minimises to the
// taskbar.
struct FakeTray : TrayView
{
    bool available = true;
    bool shown = false;
    bool isAvailable() const override { return available; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
};

// noKeepsRunningInTheBackground's remainingSoundFiles lists these in this order, and
// soundFilesDeletedAtTheEnd's expected lists follow the same order.
const char* const kSoundFiles[] = {"INIsound/ra.wav", "INIsound/P.wav", "INIsound/F.wav",
                                   "INIsound/K.wav"};

// The Rig is also the Controllers the Shutdown is given (as *this). Its overrides record events in
// order or start and stop the timers below.
struct Rig : Shutdown::Controllers
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    VirtualClock clock;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    SirenStore sirens{paths};
    // The controllers' timers: release, periodic duties, box poll,
    // repetition, the box's short-text wait.
    QTimer tmr1, tmr2, tmr4, tmrRep, tmrTX, tmrinfo;
    // "COM0" counts as no box port chosen (see boxPortChosen).
    QString txPort = QStringLiteral("COM0");
    // When false, writeSettings still records "settings" but reports failure.
    bool settingsWritable = true;
    // What happened, in order: "release", "service", "script <name>",
    // "settings", "log <line>", "quit".
    QStringList events;
    int repeatResets = 0;
    FakeFrame frm1, frm3, frm4, frm6, frm7, frminfo;
    FakeTray tray;
    // All six windows count as loaded; isLoaded looks them up here.
    std::set<WindowId> loaded{WindowId::frm1, WindowId::frm3, WindowId::frm4,
                              WindowId::frm6, WindowId::FRM7, WindowId::frminfo};
    std::unique_ptr<Shutdown> shutdown;

    Rig()
    {
        // Five timers are started with a long interval: they are active but never fire during a
        // test. tmrinfo is left stopped for the Shutdown to start.
        for (QTimer* t : {&tmr1, &tmr2, &tmr4, &tmrRep, &tmrTX})
            t->start(60000);
        // frm7 and frminfo start hidden; the other four windows start visible.
        frm1.visible = frm3.visible = frm4.visible = frm6.visible = true;
        shutdown = std::make_unique<Shutdown>(
            Shutdown::Deps{
                .settings = settings,
                .paths = paths,
                .clock = clock,
                .prompter = prompter,
                .launcher = launcher,
                .tmrinfo = tmrinfo,
                .sirens = sirens,
                .controllers = *this,
            },
            Shutdown::Views{
                .frm1 = ViewRef<WindowFrame>(frm1),
                .frm3 = ViewRef<WindowFrame>(frm3),
                .frm4 = ViewRef<WindowFrame>(frm4),
                .frm6 = ViewRef<WindowFrame>(frm6),
                .frm7 = ViewRef<WindowFrame>(frm7),
                .frminfo = ViewRef<WindowFrame>(frminfo),
                .isLoaded = [this](WindowId id) { return loaded.count(id) > 0; },
                .tray = ViewRef<TrayView>(tray),
            });
    }

    // The station's controllers as the end sees them.
    void releaseTransmitter() override { events << "release"; }
    void endServiceSession() override { events << "service"; }
    // Stops everything except tmr2, which setPeriodicDutiesRunning handles on its own.
    void quiesce() override
    {
        for (QTimer* t : {&tmr1, &tmr4, &tmrRep, &tmrTX})
            t->stop();
    }
    void stopRepetition() override
    {
        ++repeatResets;
        tmrRep.stop();
    }
    void setPeriodicDutiesRunning(bool on) override
    {
        // start() without an argument keeps the 60000 ms interval set in the constructor.
        if (on)
            tmr2.start();
        else
            tmr2.stop();
    }
    bool boxPortChosen() const override { return txPort != QStringLiteral("COM0"); }
    void startBoxPolling() override { tmr4.start(); }
    bool writeSettings() override
    {
        events << "settings";
        return settingsWritable;
    }
    void appendDayLog(const QString& line) override { events << "log " + line; }
    // Fixed text, so the expected end log line can be written as kEndLine.
    QString dateTimeText() const override { return QStringLiteral("12.12.2026 08:00:03"); }
    void quit() override { events << "quit"; }

    void close(Prompter::Answer answer)
    {
        // The answer is queued first; the question asked by requestClose takes it.
        prompter.script(answer);
        shutdown->requestClose();
    }
    // The information window's ticks on virtual time until it stops.
    int runTicks()
    {
        int ticks = 0;
        // Each tick moves the clock by tmrinfo's own interval. The cap of 100 ends the loop if the
        // timer never stops, and the return value is the number of ticks run.
        while (tmrinfo.isActive() && ticks < 100) {
            clock.advance(tmrinfo.interval());
            shutdown->tmrinfo_Timer();
            ++ticks;
        }
        return ticks;
    }
    void makeSoundFiles()
    {
        QDir(dir.path()).mkpath("INIsound");
        for (const char* f : kSoundFiles)
            QVERIFY(writeAll(dir.filePath(f), "RIFF"));
    }
    QStringList remainingSoundFiles() const
    {
        // Names without the "INIsound/" prefix, in kSoundFiles order.
        QStringList left;
        for (const char* f : kSoundFiles) {
            if (QFileInfo::exists(dir.filePath(f)))
                left << QString::fromLatin1(f).section('/', 1);
        }
        return left;
    }
    int count(const QString& event) const { return static_cast<int>(events.count(event)); }
};

const QString kEndLine = QStringLiteral("log 12.12.2026 08:00:03 - Programm manuell beendet");

} // namespace

class TestShutdown : public QObject
{
    Q_OBJECT
private slots:
    void questionAsWritten();
    void yesReleasesFirstAndEndsAfterElevenTicks();
    void yesEndsEvenWhenSettingsCannotBeWritten();
    void noKeepsRunningInTheBackground_data();
    void noKeepsRunningInTheBackground();
    void trayBringsTheMainWindowBack();
    void cancelChangesNothing();
    void soundFilesDeletedAtTheEnd_data();
    void soundFilesDeletedAtTheEnd();
    void endWithoutQuestionAsksNobodyAndRunsOnce();
    void closeDuringTheEndIsIgnored();
};

void TestShutdown::questionAsWritten()
{
    Rig rig;
    // Cancel, so only the question itself is checked.
    rig.close(Prompter::Answer::Cancel);
    QCOMPARE(rig.prompter.shown().size(), 1);
    const auto& q = rig.prompter.shown()[0];
    QCOMPARE(q.text, QString("Programm auch aus der Taskleiste entfernen?"));
    QCOMPARE(q.title, QString("RUFANA beenden?"));
    QCOMPARE(q.buttons, Prompter::Buttons::YesNoCancel);
}

void TestShutdown::yesReleasesFirstAndEndsAfterElevenTicks()
{
    Rig rig;
    QDir(rig.dir.path()).mkpath("monitord");
    writeAll(rig.dir.filePath("monitord/_stop.sh"), "exit 0\n");
    writeAll(rig.dir.filePath("monitord/uninstall-service.sh"), "exit 0\n");
    rig.close(Prompter::Answer::Yes);

    // Released and logged out before the scripts' waits; the settings and
    // the end entry right after them, once each.
    QCOMPARE(rig.events, (QStringList{"release", "service", "settings", kEndLine}));
    QCOMPARE(rig.launcher.calls().size(), 2);
    QVERIFY(rig.launcher.calls()[0].path.endsWith("monitord/_stop.bat"));
    QVERIFY(rig.launcher.calls()[1].path.endsWith("monitord/uninstall-service.bat"));
    for (const auto& call : rig.launcher.calls())
        QCOMPARE(call.show, Launcher::Show::Hidden);
    // Each script call is followed by one clock wait; the virtual clock records the waits instead
    // of sleeping.
    QCOMPARE(rig.clock.waits(), (QList<int>{1648, 1648}));
    // The Shutdown reports that it is ending before any tick has run.
    QVERIFY(rig.shutdown->ending());
    for (QTimer* t : {&rig.tmr1, &rig.tmr2, &rig.tmr4, &rig.tmrRep, &rig.tmrTX})
        QVERIFY(!t->isActive());
    QVERIFY(rig.frminfo.visible);
    QVERIFY(!rig.frm3.visible && !rig.frm4.visible);

    // About 3.3 s on screen: the program ends on the eleventh tick, with the
    // main windows locked meanwhile.
    const qint64 before = rig.clock.now().toMSecsSinceEpoch();
    // Eleven ticks make 3300 ms, so each tick is 300 ms.
    QCOMPARE(rig.runTicks(), 11);
    QCOMPARE(rig.clock.now().toMSecsSinceEpoch() - before, 3300);
    QCOMPARE(rig.count("quit"), 1);
    QCOMPARE(rig.events.last(), QString("quit"));
    QVERIFY(!rig.frminfo.visible);
    // The main windows are disabled, not closed, while the end runs.
    QVERIFY(!rig.frm1.enabled && !rig.frm6.enabled && !rig.frm7.enabled);
    QCOMPARE(rig.count(kEndLine), 1);
    QCOMPARE(rig.count("settings"), 1);
}

void TestShutdown::yesEndsEvenWhenSettingsCannotBeWritten()
{
    Rig rig;
    rig.settingsWritable = false;
    rig.close(Prompter::Answer::Yes);
    rig.runTicks();
    QCOMPARE(rig.count("quit"), 1);
    // The writer tells the operator why; the end asks nothing more.
    QCOMPARE(rig.prompter.shown().size(), 1);
}

void TestShutdown::noKeepsRunningInTheBackground_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("trayAvailable");
    QTest::addColumn<bool>("boxPolled");
    QTest::addRow("no port, tray") << "COM0" << true << false;
    // The box is polled again in the background only when a port other than "COM0" is chosen.
    QTest::addRow("box port, tray") << "COM2" << true << true;
    QTest::addRow("no tray: minimised") << "COM0" << false << false;
}

void TestShutdown::noKeepsRunningInTheBackground()
{
    QFETCH(QString, port);
    QFETCH(bool, trayAvailable);
    QFETCH(bool, boxPolled);
    Rig rig;
    rig.txPort = port;
    rig.tray.available = trayAvailable;
    // Stopped first, so any activity afterwards can only come from startBoxPolling.
    rig.tmr4.stop();
    rig.close(Prompter::Answer::No);

    QCOMPARE(rig.shutdown->phase(), Shutdown::Phase::Background);
    QCOMPARE(rig.tmr4.isActive(), boxPolled);
    QVERIFY(rig.tmr2.isActive());
    QVERIFY(!rig.tmrRep.isActive());
    // Repetition is stopped exactly once on the way into the background.
    QCOMPARE(rig.repeatResets, 1);
    QVERIFY(!rig.frm3.visible && !rig.frm4.visible);
    // Never an invisible process: hidden with the tray icon to find it by,
    // else minimised to the taskbar.
    QCOMPARE(rig.tray.shown, trayAvailable);
    QCOMPARE(rig.frm1.visible, !trayAvailable);
    QCOMPARE(rig.frm1.minimised, !trayAvailable);
    QVERIFY(rig.frm6.visible);
    // Going to the background writes no settings, no log line and no quit.
    QVERIFY(rig.events.isEmpty());
    QVERIFY(!rig.tmrinfo.isActive());
}

void TestShutdown::trayBringsTheMainWindowBack()
{
    Rig rig;
    rig.close(Prompter::Answer::No);
    QVERIFY(!rig.frm1.visible);
    // Brings the main window back, raises it, and returns the Shutdown to Running, so a later
    // close asks again.
    rig.shutdown->showMainWindow();
    QVERIFY(rig.frm1.visible);
    QVERIFY(rig.frm1.raised > 0);
    QCOMPARE(rig.shutdown->phase(), Shutdown::Phase::Running);

    // The tray's "Beenden" later ends the program like "Yes".
    rig.close(Prompter::Answer::No);
    // Called from the background, it ends without a question and then hides the tray icon.
    rig.shutdown->endWithoutQuestion();
    rig.runTicks();
    QCOMPARE(rig.count("quit"), 1);
    QCOMPARE(rig.count(kEndLine), 1);
    QVERIFY(!rig.tray.shown);
}

void TestShutdown::cancelChangesNothing()
{
    Rig rig;
    rig.makeSoundFiles();
    // Switch 10 would remove all four files at the end, so Cancel's keeping all four shows the end
    // never ran.
    rig.settings.evaluatorSwitches[10] = 1;
    rig.close(Prompter::Answer::Cancel);
    QCOMPARE(rig.shutdown->phase(), Shutdown::Phase::Running);
    for (QTimer* t : {&rig.tmr1, &rig.tmr2, &rig.tmr4, &rig.tmrRep, &rig.tmrTX})
        QVERIFY(t->isActive());
    QVERIFY(rig.frm1.visible && rig.frm3.visible && rig.frm4.visible);
    QVERIFY(rig.events.isEmpty());
    QVERIFY(rig.launcher.calls().isEmpty());
    QCOMPARE(rig.remainingSoundFiles().size(), 4);
}

void TestShutdown::soundFilesDeletedAtTheEnd_data()
{
    QTest::addColumn<bool>("switch10");
    QTest::addColumn<QList<bool>>("flags");
    QTest::addColumn<QStringList>("left");
    QTest::addRow("nothing flagged") << false << QList<bool>{false, false, false}
                                     << QStringList{"ra.wav", "P.wav", "F.wav", "K.wav"};
    QTest::addRow("siren F flagged")
        << false << QList<bool>{false, true, false} << QStringList{"ra.wav", "P.wav", "K.wav"};
    QTest::addRow("P and K flagged")
        << false << QList<bool>{true, false, true} << QStringList{"ra.wav", "F.wav"};
    QTest::addRow("switch 10: all four")
        << true << QList<bool>{false, false, false} << QStringList{};
}

void TestShutdown::soundFilesDeletedAtTheEnd()
{
    QFETCH(bool, switch10);
    QFETCH(QList<bool>, flags);
    QFETCH(QStringList, left);
    Rig rig;
    rig.makeSoundFiles();
    rig.settings.evaluatorSwitches[10] = switch10 ? 1 : 0;
    // The flags go to the first three siren values. The rows show index 0 removes P.wav, 1 removes
    // F.wav and 2 removes K.wav; ra.wav goes only with switch 10.
    for (int i = 0; i < 3; ++i)
        rig.sirens.renewAtEnd(static_cast<signal::Siren>(i), flags[i]);

    // Running on in the background keeps every file: the sirens still sound.
    rig.close(Prompter::Answer::No);
    QCOMPARE(rig.remainingSoundFiles().size(), 4);

    // Answering Yes from the background still runs the end and its deletions.
    rig.close(Prompter::Answer::Yes);
    QCOMPARE(rig.remainingSoundFiles(), left);
}

void TestShutdown::endWithoutQuestionAsksNobodyAndRunsOnce()
{
    Rig rig;
    rig.shutdown->endWithoutQuestion();
    // The second call is ignored, so every count below is one.
    rig.shutdown->endWithoutQuestion();
    QVERIFY(rig.prompter.shown().isEmpty());
    // The eleventh 300 ms tick ends the program.
    QCOMPARE(rig.runTicks(), 11);
    QCOMPARE(rig.count("release"), 1);
    QCOMPARE(rig.count("settings"), 1);
    QCOMPARE(rig.count(kEndLine), 1);
    QCOMPARE(rig.count("quit"), 1);
}

void TestShutdown::closeDuringTheEndIsIgnored()
{
    Rig rig;
    rig.shutdown->endWithoutQuestion();
    // Neither a close nor the way back from the tray asks anything or stops the end once it has
    // begun.
    rig.shutdown->requestClose();
    rig.shutdown->showMainWindow();
    QVERIFY(rig.prompter.shown().isEmpty());
    QVERIFY(rig.shutdown->ending());
    rig.runTicks();
    QCOMPARE(rig.count("quit"), 1);
}

QTEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
