// The sound/COM settings against fake views: what the window shows from the
// station's state, what opening and closing hold and release, the port
// digits and the evaluator switch.
#include "FakeWindows.h"
#include "app/SoundSettings.h"
#include "app/TransmitGuard.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/IniFile.h"
#include "settings/PlatformIni.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace rufana;
using namespace rufana::test;

namespace {

struct Rig
{
    QTemporaryDir dir;
    // Rooting the station paths in the temporary directory keeps every file the window writes
    // inside it, as the check on INIsound/platform.ini after closing shows.
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    PlatformIni platformIni = PlatformIni::defaults();
    // The first value, -120, appears in the expected top of the sound window after opening (2000 +
    // 615 - 120).
    WindowCorrections corrections{-120, 390};
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    // A fixed virtual clock keeps the recording sound output independent of the real time.
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(8, 30))};
    RecordingSoundOutput sound{clock};
    // The timers stand behind the three pollers, so a test sees what the window pauses or resumes
    // through QTimer::isActive.
    QTimer tmr2, tmr4, tmrA1;
    TimerPoller boxPoll{tmr4};
    TimerPoller servicePoll{tmrA1};
    TimerPoller periodicDuties{tmr2};
    // The stored port starts as COM0, which the window lists first, ahead of the lister's devices.
    QString txPort = QStringLiteral("COM0");
    bool portOpen = false;
    // These counters record each call the window makes through Station, for the tests to compare.
    int portOpened = 0;
    int writes = 0;
    int modeLineRefreshes = 0;
    bool evaluating = true;
    QList<bool> serviceSwitched;
    // Read by isLoaded; a test erases a window from it to check that a window not yet made is left
    // alone.
    std::set<WindowId> loaded{WindowId::frm1, WindowId::frm3, WindowId::frm6, WindowId::frmsound};

    FakeSoundSettingsView view;
    FakeFrame frmsound, frm1, frm3, frm6;
    // The transmitter's port and the station's switches as the window sees
    // them.
    struct Station final : SoundSettings::TxPort, SoundSettings::StationSide
    {
        Rig& rig;
        explicit Station(Rig& r) : rig(r) {}
        QString port() const override { return rig.txPort; }
        void setPort(const QString& p) override { rig.txPort = p; }
        void open() override { ++rig.portOpened; }
        bool isOpen() const override { return rig.portOpen; }
        // The line rate follows the version digit alone: "2" gives 19200, every other digit 4800,
        // which is why only the version "2" row expects the fast line.
        int baudRate() const override { return rig.settings.ugaVersionDigit == "2" ? 19200 : 4800; }
        void refreshModeLine() override { ++rig.modeLineRefreshes; }
        void writeSettings() override { ++rig.writes; }
        bool evaluationActive() const override { return rig.evaluating; }
        void setEvaluationActive(bool on) override { rig.evaluating = on; }
        void evaluationSwitched(bool on) override { rig.serviceSwitched << on; }
        Poller& boxPolling() override { return rig.boxPoll; }
        Poller& servicePolling() override { return rig.servicePoll; }
        Poller& periodicDuties() override { return rig.periodicDuties; }
    } station{*this};
    // Declared after every member it refers to, so it is built last and, by C++ member order,
    // destroyed first, before the objects that Deps and Views refer to.
    std::unique_ptr<SoundSettings> control;

    Rig()
    {
        // A known position for frm1 lets the opening test check where the sound window is placed
        // relative to it: left + 60, top + 615 - 120.
        frm1.left = 1000;
        frm1.top = 2000;
        control = std::make_unique<SoundSettings>(
            SoundSettings::Deps{
                .settings = settings,
                .platformIni = platformIni,
                .paths = paths,
                .corrections = corrections,
                .prompter = prompter,
                .launcher = launcher,
                .sound = sound,
                .port = station,
                .station = station,
            },
            SoundSettings::Views{
                .view = ViewRef<SoundSettingsView>(view),
                .frmsound = ViewRef<WindowFrame>(frmsound),
                .frm1 = ViewRef<WindowFrame>(frm1),
                .frm3 = ViewRef<WindowFrame>(frm3),
                .frm6 = ViewRef<WindowFrame>(frm6),
                .isLoaded = [this](WindowId id) { return loaded.count(id) > 0; },
            });
        // A fixed lister makes the port list independent of the devices on the machine running the
        // test.
        control->setPortLister([] {
            return QList<SerialPortEntry>{{"/dev/ttyS0", {}}, {"/dev/ttyUSB0", {}}};
        });
    }
};

} // namespace

class TestSoundSettings : public QObject
{
    Q_OBJECT
private slots:
    void windowShowsSettings_data();
    void windowShowsSettings();
    void openHoldsAndCloseReleases();
    void framesFollowMode_data();
    void framesFollowMode();
    void portChoiceShowsDevice();
    void evaluatorSwitch();
};

void TestSoundSettings::windowShowsSettings_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("fastLine");
    QTest::addRow("sound only, no version") << 0 << QByteArray("0") << false;
    QTest::addRow("box at 19200") << 3 << QByteArray("2") << true;
    QTest::addRow("UGA version 3") << 2 << QByteArray("3") << false;
    // Mode 9 lies outside 0..3; the test expects the window to show std::clamp(9, 0, 3) = 3.
    QTest::addRow("mode out of range") << 9 << QByteArray("1") << false;
}

void TestSoundSettings::windowShowsSettings()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, version);
    QFETCH(bool, fastLine);
    Rig rig;
    rig.settings.operatingMode = mode;
    rig.settings.ugaVersionDigit = version.toStdString();
    rig.settings.screenFlag = 0;
    // Switched off so the evaluator box is expected unchecked rather than showing the default.
    rig.evaluating = false;
    rig.control->applyToWindow();
    QCOMPARE(rig.view.mode, std::optional<int>(std::clamp(mode, 0, 3)));
    QCOMPARE(rig.view.fastLine, std::optional<bool>(fastLine));
    QCOMPARE(rig.view.screen, std::optional<bool>(false));
    QCOMPARE(rig.view.evaluator, std::optional<bool>(false));
    // The frames wait for the window to be opened.
    QVERIFY(!rig.view.portFrame && !rig.view.rateFrame && !rig.view.soundFrame);
    // The stored port comes first, then the lister's devices in the order they were returned.
    QCOMPARE(rig.view.ports, (QStringList{"COM0", "/dev/ttyS0", "/dev/ttyUSB0"}));
    QCOMPARE(rig.view.port, QString("COM0"));
}

void TestSoundSettings::openHoldsAndCloseReleases()
{
    Rig rig;
    // Both timers run beforehand, so opening can be seen stopping them and closing can be seen
    // starting them again.
    rig.tmr2.start();
    rig.tmr4.start();
    // Without frm3 in the loaded set, opening must leave that frame's enabled flag untouched.
    rig.loaded.erase(WindowId::frm3);
    rig.control->frmsound_Open();
    QVERIFY(rig.frmsound.visible);
    QCOMPARE(rig.frmsound.left, 1000 + 60);
    QCOMPARE(rig.frmsound.top, 2000 + 615 - 120);
    QVERIFY(!rig.frm1.enabled && !rig.frm6.enabled);
    QVERIFY(rig.frm3.enabled); // not made yet: left alone
    QVERIFY(!rig.tmr2.isActive() && !rig.tmr4.isActive());
    // Opening refreshes the mode line once.
    QCOMPARE(rig.modeLineRefreshes, 1);

    // Nothing changed and the port is open: polling resumes without
    // opening the port anew.
    rig.portOpen = true;
    // Closing shows the frames again, restarts both timers and writes the settings once, including
    // platform.ini below the station directory.
    rig.control->frmsound_Close();
    QVERIFY(!rig.frmsound.visible);
    QVERIFY(rig.frm1.enabled && rig.frm6.enabled);
    QVERIFY(rig.tmr2.isActive() && rig.tmr4.isActive());
    QCOMPARE(rig.portOpened, 0);
    QCOMPARE(rig.writes, 1);
    QVERIFY(QFile::exists(rig.dir.filePath("INIsound/platform.ini")));

    // A new line rate opens the port anew on closing.
    rig.control->frmsound_Open();
    // Choosing the fast rate sets the version digit to "2"; because the rate then differs, closing
    // opens the port once.
    rig.control->optBaud_Click(true);
    rig.control->frmsound_Close();
    QCOMPARE(rig.portOpened, 1);
    QCOMPARE(rig.settings.ugaVersionDigit, std::string("2"));
}

void TestSoundSettings::framesFollowMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("port");
    QTest::addColumn<bool>("lineRate");
    // Mode 0 hides both the port and the line-rate frame, mode 1 shows only the port, and modes 2
    // and 3 show both; the sound frame shows in every mode.
    QTest::addRow("sound only") << 0 << false << false;
    QTest::addRow("keyed") << 1 << true << false;
    QTest::addRow("box receives") << 2 << true << true;
    QTest::addRow("box") << 3 << true << true;
}

void TestSoundSettings::framesFollowMode()
{
    QFETCH(int, mode);
    QFETCH(bool, port);
    QFETCH(bool, lineRate);
    Rig rig;
    rig.control->frmsound_Open();
    rig.control->optMode_Click(mode);
    QCOMPARE(rig.settings.operatingMode, mode);
    QCOMPARE(rig.view.portFrame, port);
    QCOMPARE(rig.view.rateFrame, lineRate);
    QVERIFY(rig.view.soundFrame);
}

void TestSoundSettings::portChoiceShowsDevice()
{
    Rig rig;
    // Choosing a device that is not a COM name stores a COM name for it in both the transmitter
    // port and settings.TxPort, while the view keeps the device and notes the pairing.
    rig.control->cb_COM_Click("/dev/ttyUSB0");
    // ttyS1, the default device of COM2, is not on this system.
    QCOMPARE(rig.txPort, QString("COM2"));
    QCOMPARE(rig.settings.TxPort, std::string("COM2"));
    QCOMPARE(rig.view.port, QString("/dev/ttyUSB0"));
    QCOMPARE(rig.view.portNote, QString("COM2 = /dev/ttyUSB0"));
    // Choosing a plain COM name leaves nothing to pair, so the note is cleared.
    rig.control->cb_COM_Click("COM0");
    QCOMPARE(rig.view.portNote, QString());

    // Nine present devices leave no digit for a tenth.
    Rig full;
    QList<SerialPortEntry> nine;
    for (int d = 1; d <= 9; ++d) {
        const QString device = QString("/dev/ttyUSB%1").arg(d);
        full.platformIni.setComDevice(d, device.toStdString());
        nine.append({device, {}});
    }
    full.control->setPortLister([nine] { return nine; });
    full.control->cb_COM_Click("/dev/pts/4");
    QCOMPARE(full.txPort, QString("COM0"));
    QCOMPARE(full.prompter.shown().size(), 1);
    QVERIFY(full.prompter.shown()[0].text.startsWith("Für /dev/pts/4 ist keine COM-Nummer"));
}

void TestSoundSettings::evaluatorSwitch()
{
    Rig rig;
    // Switching off clears the flag, stops tmrA1 and launches the stop script; switching on
    // reverses each of these and launches the start script.
    rig.control->chkAWEIN_Click(false);
    QVERIFY(!rig.evaluating);
    QVERIFY(!rig.tmrA1.isActive());
    QVERIFY(rig.launcher.calls().last().path.endsWith("monitord/_stop.bat"));
    rig.control->chkAWEIN_Click(true);
    QVERIFY(rig.evaluating);
    QVERIFY(rig.tmrA1.isActive());
    QVERIFY(rig.launcher.calls().last().path.endsWith("monitord/MONITORD-start.bat"));
    // Each switch is reported in order and writes the settings once, giving two writes.
    QCOMPARE(rig.serviceSwitched, (QList<bool>{false, true}));
    QCOMPARE(rig.writes, 2);
}

QTEST_GUILESS_MAIN(TestSoundSettings)
#include "tst_soundsettings.moc"
