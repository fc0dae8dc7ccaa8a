// The evaluator's controllers against recording views: the tabs with their
// info on the right mouse button, the window's place and switch, the
// acknowledgement through the FMS hook, and the filter mode on both
// windows. No widgets: what the windows would show is read from the fakes.
#include "EvaluatorFakes.h"
#include "app/Evaluator.h"
#include "app/TransmitGuard.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "platform/SoundOutput.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rufana;
using test::FakeFrame;

namespace {

// Builds an Evaluator with every dependency faked inside a temporary directory, adds the route's
// sinks in the station's order, and records whatever the evaluator calls back into plain fields
// for the tests to compare.
struct Rig
{
    // All logs and data files the tests write live below this directory and are removed with the
    // Rig.
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    DataFiles data;
    // The fixed clock time decides the day logs' names (AW261212) and the stamp at the end of
    // every display line the tests expect.
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0))};
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    PdfPrinter printer{dir.filePath("printed.pdf")};
    // The all-lines list whose rows the tests count and compare.
    QStringListModel lbRX;
    QTimer tmr4;
    // Wraps tmr4 as the poller handed out through boxPolling; nothing here starts the timer.
    TimerPoller boxPoll{tmr4};
    test::FakeEvaluatorView view;
    FakeFrame frame;
    test::FakeLogViewerView viewerView;
    FakeFrame viewerFrame;
    test::FakeFilterView filterView;
    FakeFrame filterFrame;

    // Reported through evaluationActive; windowSwitch and the source switches read it.
    bool evaluating = true;
    bool towardsVehicle = false;
    QStringList raw;
    QList<std::string> answers;
    // acknowledgementState at the moment each answer or box command went out; tests expect 2 there
    // and 1 again afterwards.
    QList<int> stateWhileAnswering;
    int saves = 0;
    QStringList boxCommands;
    bool wakeTones = true;
    int confirmations = 0;
    QStringList receiverLines;
    bool supervising = false;
    QStringList voltageChecks; // filter codes handed to the supervision
    bool transmitterBusy = false;
    // Counts transmitterBusy queries, so a test can see the answer queue asking repeatedly while
    // it waits.
    int busyAsked = 0;
    // lbRX rows and logged lines when each answer went out.
    QList<int> rowsWhenAnswering;
    QList<int> rowsWhenRepainted;

    // The supervision's side of the route, as the station registers it.
    struct SupervisionSink final : evaluation::AlarmSink
    {
        Rig& rig;
        explicit SupervisionSink(Rig& r) : rig(r) {}
        // Records the filter code of each FMS message that reached the display step, and for
        // alarms from the serial box the channel with the first 20 characters of a non-empty
        // receiver label.
        void take(const evaluation::ReceivedAlarm& alarm) override
        {
            const evaluation::FormattedMessage& m = alarm.message;
            if (m.kind == evaluation::MessageKind::Fms && m.displayStepReached)
                rig.voltageChecks.append(QString::fromStdString(m.filterCode));
            if (alarm.source == evaluation::AlarmSource::SerialBox && !m.receiverLabel.empty())
                rig.receiverLines.append(QString::number(alarm.channel) + ":" +
                                         QString::fromStdString(m.receiverLabel).left(20));
        }
    } supervision{*this};

    // The encoder side, the transmitter, the box and the windows around the
    // evaluator, as the station links them.
    struct Links final : Evaluator::Answering, Evaluator::StationSide
    {
        // One object serves as both Answering and StationSide; deps passes it for both.
        Rig& rig;
        explicit Links(Rig& r) : rig(r) {}
        bool towardsVehicle() const override { return rig.towardsVehicle; }
        // Records the line together with the state and row count at that moment, so tests can
        // prove the answer went out after the telegram was listed.
        void sendFmsAnswer(const std::string& line) override
        {
            rig.answers.append(line);
            rig.stateWhileAnswering.append(rig.settings.acknowledgementState);
            rig.rowsWhenAnswering.append(int(rig.lbRX.rowCount()));
        }
        bool sendBoxCommand(const std::string& command) override
        {
            rig.boxCommands.append(QString::fromStdString(command));
            rig.stateWhileAnswering.append(rig.settings.acknowledgementState);
            rig.rowsWhenAnswering.append(int(rig.lbRX.rowCount()));
            // The box always accepts the command here.
            return true;
        }
        bool transmitterBusy() const override
        {
            // Counting works in a const method because rig is a reference.
            ++rig.busyAsked;
            return rig.transmitterBusy;
        }
        bool evaluationActive() const override { return rig.evaluating; }
        bool wakeTonesOn() const override { return rig.wakeTones; }
        void shortTextConfirmed() override { ++rig.confirmations; }
        Poller& boxPolling() override { return rig.boxPoll; }
        void showRaw(const QString& line) override { rig.raw.append(line); }
        void saveSettings() override { ++rig.saves; }
        // Records the row count at each repaint, so a test can check the window was brought up to
        // date before an answer.
        void repaint() override { rig.rowsWhenRepainted.append(int(rig.lbRX.rowCount())); }
    } links{*this};

    // Declared after every member deps and views use, so all of them are constructed before the
    // evaluator.
    Evaluator evaluator{deps(), views()};

    Rig()
    {
        // Adds the evaluator's own sinks and the recording supervision; the automatic answer sink
        // is added last.
        evaluation::AlarmRoute& route = evaluator.route();
        route.add("lists and edRX", evaluator);
        route.add("day logs", evaluator.dayLogs());
        route.add("alarm sound", evaluator.alarmSound());
        route.add("supervision", supervision);
        route.add("automatic answer", evaluator.answers());
    }

    Evaluator::Deps deps()
    {
        return Evaluator::Deps{
            .settings = settings,
            .paths = paths,
            .data = data,
            .clock = clock,
            .prompter = prompter,
            .sound = sound,
            .answering = links,
            .station = links,
        };
    }
    Evaluator::Views views()
    {
        // The filter window's saveSettings and Links::saveSettings share one counter, so a save
        // from either side counts.
        auto save = [this] { ++saves; };
        return Evaluator::Views{
            .lbRX = lbRX,
            .view = ViewRef<EvaluatorView>(view),
            .frame = ViewRef<WindowFrame>(frame),
            .viewer =
                LogViewer::Deps{
                    .settings = settings,
                    .paths = paths,
                    .clock = clock,
                    .prompter = prompter,
                    .printer = printer,
                    .view = ViewRef<LogViewerView>(viewerView),
                    .frame = ViewRef<WindowFrame>(viewerFrame),
                    .repaint = [] {},
                },
            .filter =
                FilterControl::Deps{
                    .settings = settings,
                    .paths = paths,
                    .prompter = prompter,
                    .view = ViewRef<FilterView>(filterView),
                    .frame = ViewRef<WindowFrame>(filterFrame),
                    .evaluatorView = ViewRef<EvaluatorView>(view),
                    .supervisionActive = [this] { return supervising; },
                    .saveSettings = save,
                },
        };
    }
    // The queued answers have gone out (or none was due).
    bool answered()
    {
        // Both must hold: nothing queued and the answer timer stopped, so QTRY waits until the
        // last answer has left.
        return evaluator.answers().pending() == 0 && !evaluator.answers().tmrAnswer().isActive();
    }
    bool write(const QString& rel, const QByteArray& bytes)
    {
        // Creates the parent folders first, so a path like AW/FK/AW261212.FK1 can be written into
        // a fresh directory.
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(rel)).path());
        return test::writeAll(dir.filePath(rel), bytes);
    }
};

} // namespace

namespace {

evaluation::BoxLine boxLine(const char* raw)
{
    // Parsed at 4800 baud; a test line that does not parse aborts the run with the parser's reason
    // instead of failing later on an empty result.
    const evaluation::BoxLineParse parsed = evaluation::ParseBoxLine(raw, 4800);
    if (!parsed.line)
        qFatal("test line does not parse: %s", parsed.reason.c_str());
    return *parsed.line;
}

} // namespace

class TestEvaluatorControl : public QObject
{
    Q_OBJECT
private slots:
    void tabInfoOnTheRightButton_data();
    void tabInfoOnTheRightButton();
    void leftButtonSelectsAndRefills();
    void placeWindowsFromTheSettings();
    void windowSwitch_data();
    void windowSwitch();
    void acknowledgementThroughTheFmsHook_data();
    void acknowledgementThroughTheFmsHook();
    void rawLineGoesToTheServiceWindow();
    void displayStepReachesTheSupervision_data();
    void displayStepReachesTheSupervision();
    void filterModeOnBothWindows();
    void boxLinesReachTheLists_data();
    void boxLinesReachTheLists();
    void acknowledgementThroughTheBox();
    void wakeToneSwitchGatesTheAlarmSound_data();
    void wakeToneSwitchGatesTheAlarmSound();
    void listsKeepTheLatestLinesAndTheLogKeepsAll();
    void rotatedDayLogIsReopenedAndSaidOnce();
    void answerWaitsForTheTransmitter();
    void lineHandlingRunsNoEventLoop();
    void stationNotesFollowNoSourceSwitch_data();
    void stationNotesFollowNoSourceSwitch();
};

void TestEvaluatorControl::tabInfoOnTheRightButton_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QByteArray>("line"); // ini.dat line of the tab's name, empty: default
    QTest::addColumn<QString>("log");     // today's log of the tab, written with two lines
    QTest::addColumn<QString>("info");

    // Each row: tab index, optional name, log path below the temporary directory, and the expected
    // info text.
    QTest::addRow("all lines")
        << 0 << QByteArray() << "AW/AW261212.TXT"
        << QString::fromUtf8("Gesamt\nQuelle: alle Kanäle und die Meldungen der Station\n"
                             "Heute protokolliert: 2 Zeilen\nProtokoll: \\aw\\AW261212.TXT");
    QTest::addRow("box receiver 1")
        << 1 << QByteArray() << "AW/FK/AW261212.FK1"
        << QString::fromUtf8("FK1 FK1 UGA\nQuelle: UGA, Empfänger 1 (FK1)\n"
                             "Heute protokolliert: 2 Zeilen\nProtokoll: \\aw\\FK\\AW261212.FK1");
    // The name is the whole 17 columns, where the tab shows only 8.
    QTest::addRow("named service channel")
        << 4 << QByteArray("Wache Nordstadt") << "AW/FK/AW261212.SK1"
        << QString::fromUtf8("SK1 Wache Nordstadt\nQuelle: MONITORD, Kanal 1 (SK1)\n"
                             "Heute protokolliert: 2 Zeilen\nProtokoll: \\aw\\FK\\AW261212.SK1");
    QTest::addRow("nothing logged today")
        << 6 << QByteArray() << QString()
        << QString::fromUtf8("SK3 SK3\nQuelle: MONITORD, Kanal 3 (SK3)\n"
                             "Heute protokolliert: 0 Zeilen\nProtokoll: \\aw\\FK\\AW261212.SK3");
}

void TestEvaluatorControl::tabInfoOnTheRightButton()
{
    QFETCH(int, tab);
    QFETCH(QByteArray, line);
    QFETCH(QString, log);
    QFETCH(QString, info);
    Rig rig;
    if (!line.isEmpty())
        rig.settings.tabNames[static_cast<std::size_t>(tab)] =
            rig.settings.tabNames[static_cast<std::size_t>(tab)].substr(0, 4) + line.toStdString();
    if (!log.isEmpty())
        QVERIFY(rig.write(log, "a\r\nb\r\n"));
    // Starting from selection 0 lets the test see that the right click selects nothing.
    rig.view.selected = 0;

    // Exactly one info is shown, and it is for the clicked tab.
    rig.evaluator.lblAnz_RightClick(tab);
    QCOMPARE(rig.view.infos.size(), 1);
    QCOMPARE(rig.view.infos[0].first, tab);
    QCOMPARE(rig.view.infos[0].second, info);
    // The right button chooses nothing.
    QCOMPARE(rig.view.selected, 0);
}

void TestEvaluatorControl::leftButtonSelectsAndRefills()
{
    Rig rig;
    // Only FK2 and SK0 get logs; the asserts show them as lists 2 and 3.
    QVERIFY(rig.write("AW/FK/AW261212.FK2", "FK2: 1\r\n"));
    QVERIFY(rig.write("AW/FK/AW261212.SK0", "SK0: 1\r\nSK0: 2\r\n"));
    // A left click selects tab 5 and refills every channel list from its own day log, showing no
    // info.
    rig.evaluator.lblAnz_MouseDown(5);
    QCOMPARE(rig.view.selected, 5);
    QVERIFY(rig.view.infos.isEmpty());
    // Every channel list from its own log, in the order of the tabs.
    QCOMPARE(rig.evaluator.list(2)->stringList(), QStringList{"FK2: 1"});
    QCOMPARE(rig.evaluator.list(3)->stringList(), (QStringList{"SK0: 1", "SK0: 2"}));
    // Channels without a log today stay empty.
    for (int n : {1, 4, 5, 6})
        QVERIFY(rig.evaluator.list(n)->stringList().isEmpty());
}

void TestEvaluatorControl::placeWindowsFromTheSettings()
{
    Rig rig;
    // Only left and top of frm6 are checked; FRM7's three values become the viewer's left, top and
    // height.
    rig.settings.frm6 = {1200, 3400, 2850};
    rig.settings.FRM7 = {500, 600, 4000};
    // A caption of "-" hides tab 3; every other tab stays shown, and captions 0 and 4 keep their
    // defaults.
    rig.settings.tabCaptions[3] = "-";
    // The interval reaches the view unchanged.
    rig.settings.tmr4IntervalMs = 120;
    rig.evaluator.placeWindows();

    QCOMPARE(rig.frame.left, 1200);
    QCOMPARE(rig.frame.top, 3400);
    QCOMPARE(rig.viewerFrame.left, 500);
    QCOMPARE(rig.viewerFrame.top, 600);
    QCOMPARE(rig.viewerFrame.height, 4000);
    QCOMPARE(rig.view.captions[0], QString("Gesamt"));
    QCOMPARE(rig.view.captions[4], QString("SK1"));
    for (int tab = 0; tab < EvaluatorView::kTabCount; ++tab)
        QCOMPARE(rig.view.tabShown[static_cast<std::size_t>(tab)], tab != 3);
    QCOMPARE(rig.view.pollInterval, 120);
}

void TestEvaluatorControl::windowSwitch_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<bool>("evaluating");
    QTest::addColumn<bool>("shown");
    QTest::addRow("wanted, evaluating") << true << true << true;
    QTest::addRow("wanted, evaluation off") << true << false << false;
    QTest::addRow("not wanted") << false << true << false;
}

void TestEvaluatorControl::windowSwitch()
{
    QFETCH(bool, wanted);
    QFETCH(bool, evaluating);
    QFETCH(bool, shown);
    Rig rig;
    // The frame starts in the opposite state, so each row proves that windowSwitch set it; it is
    // raised once exactly when shown.
    rig.frame.visible = !shown;
    rig.evaluating = evaluating;
    rig.evaluator.windowSwitch(wanted);
    QCOMPARE(rig.frame.visible, shown);
    QCOMPARE(rig.frame.raised, shown ? 1 : 0);
}

void TestEvaluatorControl::acknowledgementThroughTheFmsHook_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("towardsVehicle");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("answered");

    // The encoder sends towards the control centre (L): telegrams towards
    // the vehicle (direction digit 1) are answered, and the other way round.
    QTest::addRow("towards the vehicle answered")
        << 1 << false << QByteArray("310:1234567890:0:F8660031:3:1:1:1\r\n") << true;
    QTest::addRow("towards the centre answered")
        << 1 << true << QByteArray("310:1234567890:0:F8660031:3:1:0:1\r\n") << true;
    QTest::addRow("other direction")
        << 1 << true << QByteArray("310:1234567890:0:F8660031:3:1:1:1\r\n") << false;
    // Mode 0 never answers, whatever the direction.
    QTest::addRow("sound card without keying")
        << 0 << false << QByteArray("310:1234567890:0:F8660031:3:1:1:1\r\n") << false;
}

void TestEvaluatorControl::acknowledgementThroughTheFmsHook()
{
    QFETCH(int, mode);
    QFETCH(bool, towardsVehicle);
    QFETCH(QByteArray, line);
    QFETCH(bool, answered);
    Rig rig;
    rig.settings.operatingMode = mode;
    // Digit "1" with state 1 turns automatic answering on; the state must be back at 1 once the
    // answer is out.
    rig.settings.acknowledgementDigit = "1";
    rig.settings.acknowledgementState = 1;
    rig.towardsVehicle = towardsVehicle;
    // The answer is queued, not sent inside this call.
    rig.evaluator.handleServiceLine(line.toStdString());
    // Never inside the receive tick: the line is shown and logged first.
    QVERIFY(rig.answers.isEmpty());
    QCOMPARE(rig.lbRX.rowCount(), 1);
    // Waits for the queue to drain before counting answers.
    QTRY_VERIFY(rig.answered());

    QCOMPARE(rig.answers.size(), answered ? 1 : 0);
    QCOMPARE(rig.settings.acknowledgementState, 1);
    if (!answered)
        return;
    // The answer is the received line without its CR LF.
    QCOMPARE(rig.answers[0], line.chopped(2).toStdString());
    // The display switch shows "busy" while the answer is on air.
    QCOMPARE(rig.stateWhileAnswering, QList<int>{2});
    // The clock records a wait of kSoundCardReleaseMs made while answering.
    QVERIFY(rig.clock.waits().contains(Evaluator::kSoundCardReleaseMs));
    // The display line carries the time the telegram was received.
    QVERIFY(rig.lbRX.stringList().last().endsWith("12.12.2026 - 09:00:00"));
}

void TestEvaluatorControl::displayStepReachesTheSupervision_data()
{
    QTest::addColumn<bool>("filterOn");
    QTest::addColumn<bool>("supervising");
    QTest::addColumn<bool>("fmsShown"); // line 35 position 3
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("checked"); // first nine characters, empty: none

    // Two FMS telegrams of F8121115, one with status 9 and one with status F; the filter file
    // below lists only D866 codes.
    const QByteArray report = "310:1234567890:0:F8121115:9:1:0:1\r\n";
    const QByteArray sirenF = "310:1234567890:0:F8121115:F:1:0:1\r\n";
    // The expected check is the first nine characters: the code followed by the status.
    QTest::addRow("filter off") << false << false << true << report << "F81211159";
    // The display rule hides the line; the check still sees it.
    QTest::addRow("not shown, still checked") << false << false << false << report << "F81211159";
    // With the filter on and supervision running, status 9 does not reach the check, while status
    // F does in the next row.
    QTest::addRow("filtered out") << true << true << true << report << "";
    QTest::addRow("F8 status F through the filter")
        << true << true << true << sirenF << "F8121115F";
    QTest::addRow("only while supervising") << true << false << true << sirenF << "";
    // A five-tone call is no FMS message, so nothing is checked.
    QTest::addRow("five-tone call")
        << false << true << true << QByteArray("300:1234567890:0:12345:0:\r\n") << "";
    // The box's receivers take the same display step.
    QTest::addRow("from the box") << true << true << true << QByteArray("$R1A $1RX5F8121115F0")
                                  << "F8121115F";
}

void TestEvaluatorControl::displayStepReachesTheSupervision()
{
    QFETCH(bool, filterOn);
    QFETCH(bool, supervising);
    QFETCH(bool, fmsShown);
    QFETCH(QByteArray, line);
    QFETCH(QString, checked);
    Rig rig;
    // The filter lets only another network's codes through.
    QVERIFY(rig.write("INIsound/Filter.txt", "D866xxxxxxx  63xxx  RD Xx\r\n"));
    // Switch 12 is the filter mode and switch 3 whether FMS lines are shown.
    rig.settings.evaluatorSwitches[12] = filterOn ? 1 : 0;
    rig.settings.evaluatorSwitches[3] = fmsShown ? 1 : 0;
    rig.supervising = supervising;
    // prepare runs after the filter file and the switches are in place.
    rig.evaluator.prepare();
    if (line.startsWith('$')) {
        // Box lines are evaluated only in a box mode, so the mode is set before the parsed line is
        // handed in.
        rig.settings.operatingMode = 3;
        rig.evaluator.handleBoxLine(boxLine(line.constData()));
    } else {
        rig.evaluator.handleServiceLine(line.toStdString());
    }

    // At most one check, compared on its first nine characters only.
    QCOMPARE(rig.voltageChecks.size(), checked.isEmpty() ? 0 : 1);
    if (!checked.isEmpty())
        QCOMPARE(rig.voltageChecks[0].left(9), checked);
}

void TestEvaluatorControl::rawLineGoesToTheServiceWindow()
{
    Rig rig;
    // An unfinished FMS line reaches only the raw service window; nothing is listed.
    rig.evaluator.handleServiceLine("310:1234567890:0:F86");
    QCOMPARE(rig.raw, QStringList{"310:1234567890:0:F86"});
    QCOMPARE(rig.lbRX.rowCount(), 0);
}

void TestEvaluatorControl::filterModeOnBothWindows()
{
    Rig rig;
    QVERIFY(rig.write("INIsound/Filter.txt", "F8xxxxxxxxx  60xxx  FL XX\r\n"));
    // Switch value 0 is the off mode, shown as "Filter AUS" on both windows after prepare.
    rig.settings.evaluatorSwitches[12] = 0;
    rig.evaluator.prepare();
    QCOMPARE(rig.view.filterText, QString("Filter AUS"));
    QCOMPARE(rig.filterView.modeText, QString("Filter AUS"));

    // While the filter is off, the right button opens nothing.
    rig.evaluator.lblFilter_MouseDown(true);
    QVERIFY(!rig.filterFrame.visible);

    // The left button switches the filter on, stores 1 and saves once; after that the right button
    // opens the filter window with the file's text.
    rig.evaluator.lblFilter_MouseDown(false);
    QCOMPARE(rig.settings.evaluatorSwitches[12], 1);
    QCOMPARE(rig.saves, 1);
    rig.evaluator.lblFilter_MouseDown(true);
    QVERIFY(rig.filterFrame.visible);
    QCOMPARE(rig.filterView.text, QString("F8xxxxxxxxx  60xxx  FL XX"));

    // Inverting from the filter window updates the mode text and lamp on both windows.
    rig.evaluator.filter().chkFilter_Click(true);
    for (const auto& [text, on] : {std::pair{rig.view.filterText, rig.view.filterOn},
                                   std::pair{rig.filterView.modeText, rig.filterView.modeOn}}) {
        QCOMPARE(text, QString("Filter inv."));
        QVERIFY(on);
    }
    // The inverted state lives only for the run: the stored mode is "on".
    QCOMPARE(rig.settings.evaluatorSwitches[12], 1);
}

void TestEvaluatorControl::boxLinesReachTheLists_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QStringList>("rows"); // lbRX, trimmed
    QTest::addColumn<int>("list");         // lbAnz1 (FK1) or lbAnz2 (FK2)
    QTest::addColumn<QString>("receiver");

    // Padding puts the stamp at the same column in every row: "FK2: Tonruf II" is 14 characters
    // plus 14 spaces, "FK1: 12-345" 11 plus 17, each 28 before the stamp.
    const QString stamp = "12.12.2026 - 09:00:00";
    QTest::newRow("FMS on FK1") << QByteArray("$R1A $1RX5D8660031711")
                                << QStringList{"FK1: D 8 66 00-31 7 L I     " + stamp} << 1
                                << "6:D 8 66 00-31 7 L I";
    QTest::newRow("tone call on FK2")
        << QByteArray("$R2A $2RX22") << QStringList{"FK2: Tonruf II" + QString(14, ' ') + stamp}
        << 2 << "7:Tonruf II";
    QTest::newRow("five-tone call")
        << QByteArray("$R1A $1RX312345") << QStringList{"FK1: 12-345" + QString(17, ' ') + stamp}
        << 1 << "6:12-345";
    // A short text gives two rows, header and text, and no receiver line.
    QTest::newRow("short text") << QByteArray("$R1A $1RX6D8660031Gr}~e")
                                << QStringList{"FK1: D866 00-31    Kurztext " + stamp,
                                               QString::fromUtf8("Grüße")}
                                << 1 << QString();
}

void TestEvaluatorControl::boxLinesReachTheLists()
{
    QFETCH(QByteArray, raw);
    QFETCH(QStringList, rows);
    QFETCH(int, list);
    QFETCH(QString, receiver);
    Rig rig;
    rig.settings.operatingMode = 3; // the box is evaluated
    rig.evaluator.handleBoxLine(boxLine(raw.constData()));
    QStringList shown = rig.lbRX.stringList();
    // Rows are compared trimmed, so trailing spaces are ignored.
    for (QString& row : shown)
        row = row.trimmed();
    QCOMPARE(shown, rows);
    // The receiver's channel list gets as many rows as lbRX.
    QCOMPARE(rig.evaluator.list(list)->rowCount(), rows.size());
    QCOMPARE(rig.receiverLines, receiver.isEmpty() ? QStringList() : QStringList{receiver});
}

void TestEvaluatorControl::acknowledgementThroughTheBox()
{
    Rig rig;
    rig.settings.operatingMode = 3;
    rig.settings.acknowledgementDigit = "1";
    rig.settings.acknowledgementState = 1;
    // The box answer starts with this address, as the expected command shows.
    rig.settings.ugaAddress = "$R2A";
    // Towards the vehicle (control digit 2: F) while the encoder sends
    // towards the centre: the box answers with status E, direction digit 1.
    rig.evaluator.handleBoxLine(boxLine("$R1A $1RX5F8660031732"));
    QTRY_VERIFY(rig.answered());
    // One box command and no FMS answer through the encoder.
    QCOMPARE(rig.boxCommands, QStringList{"$R2mF8660031E1"});
    QCOMPARE(rig.stateWhileAnswering, QList<int>{2});
    // Sent after the telegram was shown.
    QCOMPARE(rig.rowsWhenAnswering, QList<int>{1});
    // The window was brought up to date with the line before the answer
    // held it.
    QCOMPARE(rig.rowsWhenRepainted, QList<int>{1});
    QCOMPARE(rig.settings.acknowledgementState, 1);
    QVERIFY(rig.answers.isEmpty());

    // A confirmation of our own short text is no telegram to answer.
    rig.evaluator.handleBoxLine(boxLine("$R1A $1RX5F8660031EC"));
    QTRY_VERIFY(rig.answered());
    // The confirmation sends no second command, is counted once, and lists the OK note.
    QCOMPARE(rig.boxCommands.size(), 1);
    QCOMPARE(rig.confirmations, 1);
    QVERIFY(rig.lbRX.stringList().last().contains(QString::fromUtf8("Kurztext-Übertragung OK")));
}

void TestEvaluatorControl::wakeToneSwitchGatesTheAlarmSound_data()
{
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<bool>("wakeTones");
    QTest::addColumn<bool>("pings");

    // F8660031 is in the fire brigade's list; F8660099 is not.
    QTest::newRow("tone call, wake tones on") << QByteArray("$R1A $1RX21") << true << true;
    QTest::newRow("tone call, wake tones off") << QByteArray("$R1A $1RX21") << false << false;
    QTest::newRow("request to speak, off") << QByteArray("$R1A $1RX5F8660031511") << false << false;
    QTest::newRow("request to speak, on") << QByteArray("$R1A $1RX5F8660031511") << true << true;
    QTest::newRow("known vehicle, status 3, off")
        << QByteArray("$R1A $1RX5F8660031311") << false << true;
    QTest::newRow("stranger, off") << QByteArray("$R1A $1RX5F8660099311") << false << false;
    QTest::newRow("five-tone call, off") << QByteArray("$R1A $1RX312345") << false << true;
}

void TestEvaluatorControl::wakeToneSwitchGatesTheAlarmSound()
{
    QFETCH(QByteArray, raw);
    QFETCH(bool, wakeTones);
    QFETCH(bool, pings);
    Rig rig;
    rig.settings.operatingMode = 3;
    // A one-entry name list makes F8660031 a known vehicle; prepare loads it, then the alarm sound
    // switch 8 is turned on.
    rig.data.feuer = parseNameList("HLF 1     F86600313 12345\r\n", true);
    rig.evaluator.prepare();
    rig.settings.evaluatorSwitches[8] = 1; // alarm sound
    rig.wakeTones = wakeTones;
    rig.evaluator.handleBoxLine(boxLine(raw.constData()));
    // Each telegram is listed whether or not a sound plays.
    QVERIFY(rig.lbRX.rowCount() >= 1);
    bool played = false;
    // Any Play call counts as a ping.
    for (const RecordingSoundOutput::Call& call : rig.sound.calls())
        played = played || call.kind == RecordingSoundOutput::Call::Kind::Play;
    QCOMPARE(played, pings);
}

void TestEvaluatorControl::listsKeepTheLatestLinesAndTheLogKeepsAll()
{
    Rig rig;
    // Enough lines to pass capacity plus one trim, with 10 to spare.
    const int lines = Evaluator::kListCapacity + Evaluator::kListTrim + 10;
    for (int i = 0; i < lines; ++i)
        rig.evaluator.outputStationLine("Meldung " + std::to_string(i));
    const QStringList shown = rig.lbRX.stringList();
    // The list is cut in chunks: after an overflow it holds more than capacity minus trim and at
    // most capacity lines.
    QVERIFY(shown.size() <= Evaluator::kListCapacity);
    QVERIFY(shown.size() > Evaluator::kListCapacity - Evaluator::kListTrim);
    QCOMPARE(shown.last(), QString("Meldung %1").arg(lines - 1));
    // Every line is in the log of all alarms, the oldest included.
    const QByteArrayList logged =
        test::readAll(QString::fromStdString(rig.paths.resolve("\\aw\\AW261212.TXT").string()))
            .split('\n');
    QVERIFY(logged.first().startsWith("Meldung 0"));
    QCOMPARE(logged.count(), lines + 1); // the last line end leaves an empty piece
}

void TestEvaluatorControl::rotatedDayLogIsReopenedAndSaidOnce()
{
    Rig rig;
    const QString log = QString::fromStdString(rig.paths.resolve("\\aw\\AW261212.TXT").string());
    rig.evaluator.outputStationLine("Meldung 1");
    // Log rotation: the file moved away, a new one in its place.
    QVERIFY(QFile::rename(log, log + ".1"));
    QVERIFY(test::writeAll(log, QByteArray()));
    rig.evaluator.outputStationLine("Meldung 2");
    rig.evaluator.outputStationLine("Meldung 3");
    // The notice is Latin-1 bytes; the literal is split after \xF6 because otherwise the hex
    // escape would swallow the following "ff".
    const QByteArray notice = "Protokoll \\aw\\AW261212.TXT verschoben oder ersetzt, unter dem "
                              "Namen neu ge\xF6"
                              "ffnet";
    QCOMPARE(test::readAll(log + ".1"), QByteArray("Meldung 1\r\n"));
    QCOMPARE(test::readAll(log), "Meldung 2\r\n" + notice + "\r\nMeldung 3\r\n");
    QCOMPARE(rig.lbRX.stringList().count(QString::fromLatin1(notice)), 1);
}

// An FMS status arriving during the station's own siren or alert tone: the
// answer must neither stop that sound nor go out over it.
void TestEvaluatorControl::answerWaitsForTheTransmitter()
{
    Rig rig;
    rig.settings.operatingMode = 1;
    rig.settings.acknowledgementDigit = "1";
    rig.settings.acknowledgementState = 1;
    // The transmitter is busy from the start, so both answers must queue.
    rig.transmitterBusy = true;
    rig.evaluator.handleServiceLine("310:1234567890:0:F8660031:3:1:1:1");
    rig.evaluator.handleServiceLine("310:1234567890:0:F8660032:4:1:1:1");
    QCOMPARE(rig.lbRX.rowCount(), 2);
    // It has looked more than once and still waits.
    QTRY_VERIFY(rig.busyAsked >= 3);
    QVERIFY(rig.answers.isEmpty());
    QVERIFY(rig.evaluator.answers().pending() == 2);
    // Waiting must not stop the station's sound: no Stop call is recorded.
    for (const RecordingSoundOutput::Call& call : rig.sound.calls())
        QVERIFY(call.kind != RecordingSoundOutput::Call::Kind::Stop);

    rig.transmitterBusy = false;
    QTRY_VERIFY(rig.answered());
    // Both, in the order they were received.
    QCOMPARE(rig.answers, (QList<std::string>{"310:1234567890:0:F8660031:3:1:1:1",
                                              "310:1234567890:0:F8660032:4:1:1:1"}));
    QCOMPARE(rig.settings.acknowledgementState, 1);
}

// Nothing the evaluator does with a line runs the event loop: a timer
// (another receive tick) cannot come in between and put later lines into
// the logs before earlier ones.
void TestEvaluatorControl::lineHandlingRunsNoEventLoop()
{
    Rig rig;
    rig.settings.operatingMode = 1;
    rig.settings.acknowledgementDigit = "1";
    rig.settings.acknowledgementState = 1;
    rig.settings.evaluatorSwitches[8] = 1;
    bool tickRan = false;
    // A zero-delay single shot runs only when the event loop is entered, so tickRan still false
    // after the loop proves none was.
    QTimer::singleShot(0, [&] { tickRan = true; });
    for (int n = 0; n < 20; ++n)
        rig.evaluator.handleServiceLine("310:1234567890:0:F86600" + std::to_string(10 + n) +
                                        ":3:1:1:1");
    QVERIFY(!tickRan);
    // Neither a repaint nor an answer happens inside the synchronous handling.
    QVERIFY(rig.rowsWhenRepainted.isEmpty());
    QVERIFY(rig.answers.isEmpty());
    // QTRY runs the event loop, which lets the single shot and the queued answers run.
    QTRY_VERIFY(rig.answered());
    QCOMPARE(rig.answers.size(), 20);
    QVERIFY(tickRan);
    const QStringList rows = rig.lbRX.stringList();
    for (int n = 0; n < 20; ++n)
        QVERIFY2(rows[n].startsWith(QString("SK0: F 8 66 00-%1").arg(10 + n)), qPrintable(rows[n]));
}

void TestEvaluatorControl::stationNotesFollowNoSourceSwitch_data()
{
    QTest::addColumn<bool>("evaluating"); // "Auswerter"
    QTest::addColumn<int>("mode");        // 2 and 3: the box is evaluated
    QTest::addRow("evaluator off, box only") << false << 3;
    QTest::addRow("evaluator off, no box") << false << 1;
    QTest::addRow("both evaluated") << true << 3;
}

// The station's own notes are shown and logged whichever sources are
// evaluated; decoded traffic follows the switches.
void TestEvaluatorControl::stationNotesFollowNoSourceSwitch()
{
    QFETCH(bool, evaluating);
    QFETCH(int, mode);
    Rig rig;
    rig.evaluating = evaluating;
    rig.settings.operatingMode = mode;
    // \xE4 is a Latin-1 byte; fromLatin1 below turns it into the matching display text.
    const std::string note = "Kurztext nicht best\xE4tigt";
    rig.evaluator.outputStationLine(note);
    rig.evaluator.handleServiceLine("300:1234567890:0:12345:0:");

    const QString shownNote = QString::fromLatin1(note.c_str());
    QStringList expected{shownNote};
    // Only with evaluation on is the five-tone call listed after the note.
    if (evaluating)
        expected.append("SK0: 12-345" + QString(17, ' ') + "12.12.2026 - 09:00:00");
    QCOMPARE(rig.lbRX.stringList(), expected);
    const QByteArray logged =
        test::readAll(QString::fromStdString(rig.paths.resolve("\\aw\\AW261212.TXT").string()));
    QVERIFY(logged.startsWith(QByteArray::fromStdString(note) + "\r\n"));
    // One line end per expected row: the log holds exactly the listed lines.
    QCOMPARE(logged.count('\n'), expected.size());
}

QTEST_GUILESS_MAIN(TestEvaluatorControl)
#include "tst_evaluatorcontrol.moc"
