// The main window's controller against fake views: encoder pages, the
// acknowledgement switch, the operating-mode line on both windows that show
// it, the about window and the companion placement.
#include "FakeWindows.h"
#include "app/MainWindowControl.h"
#include "app/ModeLine.h"
#include "app/TransmitGuard.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "settings/LineTable.h"
#include "settings/Settings.h"
#include "settings/StationPaths.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace rufana;
using namespace rufana::test;

namespace {

// Wires a MainWindowControl to fake views and to a Station that reads this rig's flags, so each
// test changes a flag or the loaded set before acting. tmr4 and tmrA1 are real timers behind the
// box and service pollers, letting tests check whether polling runs.
struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    LineTable lines = LineTable::fromBytes(defaultIniFile(LocalDateTime{}));
    DataFiles data;
    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    QTimer tmr4, tmrA1;
    TimerPoller boxPoll{tmr4};
    TimerPoller servicePoll{tmrA1};
    bool evaluating = true;
    bool towardsVehicle = false;
    int writes = 0;
    // Counters for settings writes and info-timer stops, which tests compare as exact counts.
    int infoTimerStops = 0;
    // Windows taken as already created; a test erases one to mimic the moment before that window
    // exists.
    std::set<WindowId> loaded{WindowId::frm1, WindowId::frm2,    WindowId::frm3,
                              WindowId::frm6, WindowId::frminfo, WindowId::frmsound};

    FakeMainView main;
    FakeEvaluatorView evaluator;
    FakeSoundSettingsView sound;
    FakeAboutView about;
    FakeFrame frm1, frm2, frm3, frm6, frminfo;
    // The rest of the station as the main window sees it.
    struct Station final : MainWindowControl::StationState, MainWindowControl::StationActions
    {
        Rig& rig;
        explicit Station(Rig& r) : rig(r) {}
        bool evaluationActive() const override { return rig.evaluating; }
        // A UGA version digit of "2" means 19200 baud, anything else 4800; the mode line test
        // reads "19200 Baud" from it.
        int baudRate() const override { return rig.settings.ugaVersionDigit == "2" ? 19200 : 4800; }
        QString txPort() const override { return QStringLiteral("COM2"); }
        QString txFault() const override { return {}; }
        bool towardsVehicle() const override { return rig.towardsVehicle; }
        bool sirenCallSelected() const override { return false; }
        bool dtmfProgramPresent() const override { return false; }
        // Fixed texts that the about test looks for in the window's text.
        MainWindowControl::AboutTexts aboutTexts() const override
        {
            return {QStringLiteral("Rufana-BOS-V0.1 12.12.2026"), QStringLiteral("6.01.7601"),
                    QStringLiteral("/srv/rufana")};
        }
        void writeSettings() override { ++rig.writes; }
        void stopInfoTimer() override { ++rig.infoTimerStops; }
        void shutdown() override {}
        void endAtOnce() override {}
        void applyNameRecord(const NameRecord&) override {}
        void showToneParameters() override {}
        void openSoundSettings() override {}
        void showEvaluatorWindow() override {}
        // Both pollers are rig members, so the same objects come back on every call.
        Poller& boxPolling() override { return rig.boxPoll; }
        Poller& servicePolling() override { return rig.servicePoll; }
    } station{*this};
    // Held by pointer so it is built in the constructor body, after frm1 has its position.
    std::unique_ptr<MainWindowControl> control;

    Rig()
    {
        // frm1 sits at 1500, 900; the keypad, frm2 and about placements are measured from here.
        frm1.left = 1500;
        frm1.top = 900;
        control = std::make_unique<MainWindowControl>(
            MainWindowControl::Deps{
                .settings = settings,
                .lines = lines,
                .data = data,
                .paths = paths,
                .prompter = prompter,
                .launcher = launcher,
                .state = station,
                .actions = station,
            },
            MainWindowControl::Views{
                .main = ViewRef<MainView>(main),
                .evaluator = ViewRef<EvaluatorView>(evaluator),
                .soundSettings = ViewRef<SoundSettingsView>(sound),
                .about = ViewRef<AboutView>(about),
                .frm1 = ViewRef<WindowFrame>(frm1),
                .frm2 = ViewRef<WindowFrame>(frm2),
                .frm3 = ViewRef<WindowFrame>(frm3),
                .frm6 = ViewRef<WindowFrame>(frm6),
                .frminfo = ViewRef<WindowFrame>(frminfo),
                .isLoaded = [this](WindowId id) { return loaded.count(id) > 0; },
            });
    }
    // Writes the page digit straight into the line table, as the stored state the control reads
    // later.
    void setPageInIni(char page) { lines.setEncoderPage(page); }
};

using Page = EncoderPage;

} // namespace

// Registers EncoderPage with Qt's meta-type system so it can serve as a QTest data column type.
Q_DECLARE_METATYPE(EncoderPage)

class TestMainWindowControl : public QObject
{
    Q_OBJECT
private slots:
    void pageToggles_data();
    void pageToggles();
    void pageFromIniAtStart_data();
    void pageFromIniAtStart();
    void acknowledgementSwitch_data();
    void acknowledgementSwitch();
    void acknowledgementAtStart_data();
    void acknowledgementAtStart();
    void modeLineOnEveryLoadedWindow();
    void evaluatorDisplayEnablesLogViewing();
    void aboutWindow();
    void frm2UnderOuterFrame();
    void menuShownAndMarked();
};

// 211 toggles the FMS page and 212 the workshop page. keypadOffset is how far right of frm1 the
// keypad frm3 ends up, 8160 for FMS and 9645 for workshop, or -1 when hidden. Only switching the
// workshop page off clears the digit pad, once.
void TestMainWindowControl::pageToggles_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("keypadOffset"); // frm3 left - frm1 left; -1 hidden
    QTest::addColumn<int>("digitPadCleared");
    const QString fiveTone = "5-Tongeber BOS";
    const QString fms = "5-Ton- und FMS-Geber BOS";
    const QString workshop = "Werkstatt-Tongeber Soundkarte";
    QTest::addRow("FMS on") << QList<int>{211} << Page::Fms << fms << 8160 << 0;
    QTest::addRow("FMS off") << QList<int>{211, 211} << Page::FiveTone << fiveTone << -1 << 0;
    QTest::addRow("workshop on") << QList<int>{212} << Page::Workshop << workshop << 9645 << 0;
    QTest::addRow("workshop off") << QList<int>{212, 212} << Page::FiveTone << fiveTone << -1 << 1;
    QTest::addRow("workshop then FMS") << QList<int>{212, 211} << Page::Fms << fms << 8160 << 0;
    // The FMS toggle sees its own offset set by the workshop page and
    // switches off, without clearing the digit pad.
    QTest::addRow("FMS, workshop, FMS")
        << QList<int>{211, 212, 211} << Page::FiveTone << fiveTone << -1 << 0;
}

void TestMainWindowControl::pageToggles()
{
    QFETCH(QList<int>, ids);
    QFETCH(Page, page);
    QFETCH(QString, caption);
    QFETCH(int, keypadOffset);
    QFETCH(int, digitPadCleared);
    Rig rig;
    rig.setPageInIni('0');
    // Starting from a stored '0' makes the five-tone page the common base of every row.
    rig.control->applyEncoderPage();
    QCOMPARE(rig.main.page, std::optional<Page>(Page::FiveTone));
    for (int id : ids)
        rig.control->frm1_MenuEvent(id);
    QCOMPARE(rig.main.page, std::optional<Page>(page));
    QCOMPARE(rig.control->page(), page);
    QCOMPARE(rig.frm1.caption(), caption);
    // The ini digit follows the page: five-tone stores '0', FMS '1', workshop '2'.
    QCOMPARE(rig.lines.line(1).at(0), char('0' + int(page)));
    // Whenever shown, the keypad keeps frm1's top and sits at the row's offset.
    QCOMPARE(rig.frm3.visible, keypadOffset >= 0);
    if (keypadOffset >= 0) {
        QCOMPARE(rig.frm3.left - rig.frm1.left, keypadOffset);
        QCOMPARE(rig.frm3.top, rig.frm1.top);
    }
    QCOMPARE(rig.main.digitPadCleared, digitPadCleared);
    // The FMS item is marked on both the FMS and the workshop page, the workshop item only on its
    // own.
    QCOMPARE(rig.main.checkMarks[211], page != Page::FiveTone);
    QCOMPARE(rig.main.checkMarks[212], page == Page::Workshop);
}

void TestMainWindowControl::pageFromIniAtStart_data()
{
    QTest::addColumn<char>("stored");
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("keypadShown");
    QTest::addRow("five-tone") << '0' << Page::FiveTone << false;
    QTest::addRow("FMS") << '1' << Page::Fms << true;
    QTest::addRow("workshop") << '2' << Page::Workshop << true;
    // A digit that names no page falls back to the five-tone page with the keypad hidden.
    QTest::addRow("unknown digit: five-tone") << '7' << Page::FiveTone << false;
}

void TestMainWindowControl::pageFromIniAtStart()
{
    QFETCH(char, stored);
    QFETCH(Page, page);
    QFETCH(bool, keypadShown);
    Rig rig;
    rig.setPageInIni(stored);
    // The window is not at its stored place yet: the keypad goes beside
    // that place.
    rig.settings.frm1.left = 3000;
    rig.settings.frm1.top = 450;
    rig.control->applyEncoderPage();
    QCOMPARE(rig.main.page, std::optional<Page>(page));
    QCOMPARE(rig.frm3.visible, keypadShown);
    if (keypadShown)
        QCOMPARE(rig.frm3.top, 450);
}

// A stored "1" is on and anything else, blank included, counts as off; a click flips it. The
// prefix is FQ unless the station works towards the vehicle, then LQ; off is coloured 0xFF8000, on
// 0x0000FF.
void TestMainWindowControl::acknowledgementSwitch_data()
{
    QTest::addColumn<QByteArray>("digit");
    QTest::addColumn<bool>("towardsVehicle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QByteArray>("after");
    QTest::addRow("on to off, FQ")
        << QByteArray("1") << false << "FQ ist AUS" << 0xFF8000 << QByteArray("0");
    QTest::addRow("off to on, FQ")
        << QByteArray("0") << false << "FQ ist AN" << 0x0000FF << QByteArray("1");
    QTest::addRow("off to on, LQ")
        << QByteArray("0") << true << "LQ ist AN" << 0x0000FF << QByteArray("1");
    QTest::addRow("blank counts as off")
        << QByteArray(" ") << true << "LQ ist AN" << 0x0000FF << QByteArray("1");
}

void TestMainWindowControl::acknowledgementSwitch()
{
    QFETCH(QByteArray, digit);
    QFETCH(bool, towardsVehicle);
    QFETCH(QString, text);
    QFETCH(int, colour);
    QFETCH(QByteArray, after);
    Rig rig;
    rig.settings.acknowledgementDigit = digit.toStdString();
    rig.towardsVehicle = towardsVehicle;
    rig.control->lblCMDLQ_Click();
    QCOMPARE(rig.main.acknowledgement, text);
    QCOMPARE(rig.main.acknowledgementColour, std::optional<int>(colour));
    QCOMPARE(QByteArray::fromStdString(rig.settings.acknowledgementDigit), after);
    // Each click writes the settings exactly once.
    QCOMPARE(rig.writes, 1);
    // Polling goes on: the switch may have been used while it was stopped.
    QVERIFY(rig.tmrA1.isActive());
    QVERIFY(rig.tmr4.isActive());
}

// State 3 hides the line; state 1 shows it in modes 1 and 3, but in mode 0 only sets its text
// while the line stays hidden.
void TestMainWindowControl::acknowledgementAtStart_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("digit");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::addRow("no display") << 3 << 2 << QByteArray("1") << false << QString();
    QTest::addRow("sound card only") << 1 << 0 << QByteArray("1") << false << "FQ ist AN";
    QTest::addRow("on") << 1 << 1 << QByteArray("1") << true << "FQ ist AN";
    QTest::addRow("off") << 1 << 3 << QByteArray("0") << true << "FQ ist AUS";
}

void TestMainWindowControl::acknowledgementAtStart()
{
    QFETCH(int, state);
    QFETCH(int, mode);
    QFETCH(QByteArray, digit);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    Rig rig;
    // Starting visible lets a row observe the control hiding the line.
    rig.main.acknowledgementVisible = true;
    rig.settings.acknowledgementState = state;
    rig.settings.operatingMode = mode;
    rig.settings.acknowledgementDigit = digit.toStdString();
    rig.control->showAcknowledgementState();
    QCOMPARE(rig.main.acknowledgementVisible, visible);
    QCOMPARE(rig.main.acknowledgement, text);
}

// Mode 3 with UGA version 2 names sound card and box in frm6's caption, with COM2 and 19200 baud
// from the station, and lights both indicators green on each window that shows them.
void TestMainWindowControl::modeLineOnEveryLoadedWindow()
{
    Rig rig;
    rig.settings.operatingMode = 3;
    rig.settings.ugaVersionDigit = "2";
    rig.control->refreshModeLine();
    QCOMPARE(rig.frm6.caption(),
             QString(" Auswerter: Soundkarte u. MI-2000-x  COM2, 19200 Baud, Geber an MI-2000-x"));
    for (const FakeIndicators* window : {static_cast<const FakeIndicators*>(&rig.evaluator),
                                         static_cast<const FakeIndicators*>(&rig.sound)}) {
        QCOMPARE(window->of(ModeIndicator::SoundCard), std::optional<int>(ModeLine::kGreen));
        QCOMPARE(window->of(ModeIndicator::Box), std::optional<int>(ModeLine::kGreen));
    }

    // Sound card only without the evaluator: frm6 goes, both grey; a
    // settings window not made yet is left alone.
    Rig early;
    // With frmsound not loaded its indicators must stay empty rather than be set.
    early.loaded.erase(WindowId::frmsound);
    early.evaluating = false;
    early.frm6.visible = true;
    early.control->refreshModeLine();
    QVERIFY(!early.frm6.visible);
    QCOMPARE(early.evaluator.of(ModeIndicator::Box), std::optional<int>(ModeLine::kGrey));
    QVERIFY(early.sound.colour.empty());

    // Before the evaluator window exists nothing is shown anywhere.
    Rig none;
    // With frm6 not loaded neither the caption nor any indicator is touched.
    none.loaded.erase(WindowId::frm6);
    none.control->refreshModeLine();
    QVERIFY(none.frm6.caption().isEmpty());
    QVERIFY(none.sound.colour.empty());
}

// Turning the evaluator display on offers the log viewer key and keeps box polling running.
void TestMainWindowControl::evaluatorDisplayEnablesLogViewing()
{
    Rig rig;
    rig.control->frm1_MenuEvent(menu::kEvaluatorDisplay);
    QVERIFY(rig.evaluator.logViewerKey);
    QVERIFY(rig.tmr4.isActive());
}

// The about window stops the info timer once and is placed 600 right of and 600 below frm1, at
// 2100, 1500; frminfo_angaben then fills its text from the station's about texts.
void TestMainWindowControl::aboutWindow()
{
    Rig rig;
    rig.control->frm1_MenuEvent(menu::kAbout);
    QCOMPARE(rig.infoTimerStops, 1);
    QVERIFY(rig.frminfo.visible);
    QCOMPARE(rig.frminfo.raised, 1);
    QCOMPARE(rig.frminfo.left, 2100);
    QCOMPARE(rig.frminfo.top, 1500);
    rig.control->frminfo_angaben();
    QVERIFY(rig.about.text.contains("Version: Rufana-BOS-V0.1 12.12.2026"));
    QVERIFY(rig.about.text.contains("System: 6.01.7601"));
}

// frm2 goes directly under frm1's outer frame: left 1500, top 900 plus outer height 3315, so 4215.
void TestMainWindowControl::frm2UnderOuterFrame()
{
    Rig rig;
    rig.main.outerHeight = 3315;
    rig.control->frm1_Moved();
    QCOMPARE(rig.frm2.left, 1500);
    QCOMPARE(rig.frm2.top, 900 + 3315);

    // Moves during the main window's own construction are ignored.
    Rig early;
    // With frm1 not loaded the move is dropped and frm2 keeps top 0.
    early.loaded.erase(WindowId::frm1);
    early.control->frm1_Moved();
    QCOMPARE(early.frm2.top, 0);
}

void TestMainWindowControl::menuShownAndMarked()
{
    Rig rig;
    rig.control->buildMenu();
    // Three top menus, the FMS page item among them.
    QCOMPARE(rig.main.menu.size(), 3);
    QVERIFY(menu::find(rig.main.menu, menu::kFmsPage));
    // Toggling the wake tones marks them in the window.
    rig.control->frm1_MenuEvent(menu::kWakeTones);
    QCOMPARE(rig.main.checkMarks[menu::kWakeTones], true);
    // A rebuild keeps the mark in the model the window shows.
    rig.control->buildMenu();
    QVERIFY(menu::find(rig.main.menu, menu::kWakeTones)->checked);
}

QTEST_GUILESS_MAIN(TestMainWindowControl)
#include "tst_mainwindowcontrol.moc"
