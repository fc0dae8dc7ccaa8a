// The siren-trigger supervision controller against a recording view: set-up
// from FAU.INI and FAU.DAT (and the end of the program without FAU.INI),
// queries through the box and through the sound card, the clearing, the
// daily test on the virtual clock across two days with its timers, and the
// heartbeat file with its failure message.
#include "FakeFrame.h"
#include "SupervisionFakes.h"
#include "app/HeartbeatWriter.h"
#include "app/SirenSupervision.h"
#include "app/TransmitGuard.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "settings/DataFiles.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"
#include "support/FauLines.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rufana;
using test::FakeFrame;

namespace {

using Row = SupervisionView::Row;
using evaluation::StateLook;

// The test time defaults to empty, which is how the second, inactive station is written.
QByteArray station(char active, const char* coding, const char* match, const char* minimum,
                   const char* testTime = "")
{
    return test::fauStationLine(active, coding, match, minimum, testTime);
}

// A header, a blank line, then station 1 (active, test time 06:00:00, minimum 115) and station 2
// (inactive, minimum 120); the rows show these minimums as 11,5 and 12,0.
const QByteArray kStations = "FK Auslösung         Kodierung\r\n\r\n" +
                             station('1', "F8121115", "F8121", "115", "06:00:00") + "\r\n" +
                             station('0', "F8122115", "F8122", "120") + "\r\n";

struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    // The clock starts ten seconds before station 1's daily test time.
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(5, 59, 50))};
    ScriptedPrompter prompter;
    QTimer tmr4;
    TimerPoller boxPoll{tmr4};
    test::FakeSupervisionView view;
    FakeFrame frame;

    bool portChosen = true;
    QByteArrayList boxCommands;
    // Whether any of the paused timers ran while a command went to the box.
    bool timerRanDuringCommand = false;
    // Each FMS query sent through the sound card, kept as coding and status.
    QList<QPair<std::string, char>> fmsQueries;
    QList<evaluation::ViewerRestriction> logsOpened;
    int ends = 0;

    // The box, the FMS encoder and the viewer as the supervision sees them.
    struct Links final : SirenSupervision::Box, SirenSupervision::StationSide
    {
        Rig& rig;
        explicit Links(Rig& r) : rig(r) {}
        bool portChosen() const override { return rig.portChosen; }
        // Records the command and notes whether tmr4 or the supervision's second timer was running
        // at that moment; it always reports success.
        bool sendCommand(const std::string& command) override
        {
            rig.boxCommands.append(QByteArray::fromStdString(command));
            rig.timerRanDuringCommand = rig.timerRanDuringCommand || rig.tmr4.isActive() ||
                                        rig.supervision.tmrSek().isActive();
            return true;
        }
        Poller& polling() override { return rig.boxPoll; }
        void sendFmsQuery(const std::string& identifier, char status) override
        {
            rig.fmsQueries.append({identifier, status});
        }
        void openAlarmLog(evaluation::ViewerRestriction r) override { rig.logsOpened.append(r); }
        void endProgram() override { ++rig.ends; }
    } links{*this};

    // Initialised by calling deps() during construction, which works because every member that
    // deps() refers to is declared above, and therefore already built.
    SirenSupervision supervision{deps()};

    SirenSupervision::Deps deps()
    {
        return SirenSupervision::Deps{
            .settings = settings,
            .paths = paths,
            .clock = clock,
            .prompter = prompter,
            .box = links,
            .station = links,
            .view = ViewRef<SupervisionView>(view),
            .frame = ViewRef<WindowFrame>(frame),
        };
    }
    QString file(const QString& rel) const { return dir.filePath(rel); }
    // Creates the parent directories first so paths such as INIsound/FAU.DAT can be written into a
    // fresh directory.
    bool write(const QString& rel, const QByteArray& bytes)
    {
        QDir(dir.path()).mkpath(QFileInfo(file(rel)).path());
        return test::writeAll(file(rel), bytes);
    }
    // FAU.INI naming `netDirectory`, FAU.DAT with two stations, then set-up.
    bool setUp(const QString& netDirectory)
    {
        write("FAU.INI", netDirectory.toUtf8() + "\r\n");
        write("INIsound/FAU.DAT", kStations);
        // The station list is loaded again from the files just written, so each set-up sees
        // exactly kStations.
        return supervision.SetUpSupervision(loadDataFiles(paths).fauStations);
    }
    // Moves the virtual clock to another day of the same month and to the given time, for ticks
    // that cross midnight.
    void at(int day, int hour, int minute, int second)
    {
        clock.set(QDateTime(QDate(2026, 12, day), QTime(hour, minute, second)));
    }
};

} // namespace

Q_DECLARE_METATYPE(evaluation::StateLook)

class TestSirenSupervisionControl : public QObject
{
    Q_OBJECT
private slots:
    void setUpBuildsTheRows();
    void missingFauIniWritesADefaultAndEnds();
    void query_data();
    void query();
    void voltageReportAndCheckBox();
    void clearStates_data();
    void clearStates();
    void dailyTestAcrossTwoDays_data();
    void dailyTestAcrossTwoDays();
    void heartbeatFile();
    void heartbeatFailureMessage();
    void oneHeartbeatWriteAtATime();
    void receivers();
};

void TestSirenSupervisionControl::setUpBuildsTheRows()
{
    Rig rig;
    // A successful set-up builds the rows once, starts tmrSek at 1000 ms, leaves tmr_AU2 stopped
    // and neither prompts nor ends the program.
    QVERIFY(rig.setUp(rig.file("netz")));
    QVERIFY(rig.supervision.SupervisionActive());
    QCOMPARE(rig.view.builds, 1);
    QCOMPARE(rig.view.rows.size(), 2);
    QCOMPARE(rig.view.rows[0], (Row{true, "FK 1", "Sirene Nord", "F8121115", "11,5", "UB =", "???",
                                    StateLook::Normal}));
    QCOMPARE(rig.view.rows[1].measured, QString("-"));
    QCOMPARE(rig.view.rows[1].minimum, QString("12,0"));
    QCOMPARE(rig.view.testTime, QString("Testzeit: tgl. 06:00:00"));
    QVERIFY(rig.supervision.tmrSek().isActive());
    QCOMPARE(rig.supervision.tmrSek().interval(), 1000);
    QVERIFY(!rig.supervision.tmr_AU2().isActive());
    QCOMPARE(rig.ends, 0);
    QVERIFY(rig.prompter.shown().isEmpty());

    // Opening only shows the frame; the rows were built at set-up.
    rig.supervision.open();
    QVERIFY(rig.frame.visible);
}

void TestSirenSupervisionControl::missingFauIniWritesADefaultAndEnds()
{
    Rig rig;
    rig.write("INIsound/FAU.DAT", kStations);
    // Without FAU.INI the set-up fails, ends the program once, builds no rows and does not start
    // tmrSek.
    QVERIFY(!rig.supervision.SetUpSupervision(loadDataFiles(rig.paths).fauStations));

    // The default directory lies below the station directory and exists.
    const QString net = QDir::toNativeSeparators(rig.file("rufana-nw/netz"));
    QVERIFY(QFileInfo(rig.file("rufana-nw/netz")).isDir());
    // The default path is written with native separators and a CRLF ending, and its directory is
    // created.
    QCOMPARE(test::readAll(rig.file("FAU.INI")), net.toUtf8() + "\r\n");
    QCOMPARE(rig.prompter.shown().size(), 1);
    // The message uses bare \r as its line breaks.
    QCOMPARE(rig.prompter.shown()[0].text,
             QString::fromUtf8("Sie müssen den Pfad in der Datei: \r") +
                 QDir::toNativeSeparators(rig.file("FAU.INI")) +
                 "\revtl. anpassen!\rNeustart des Programmes erforderlich");
    QCOMPARE(rig.ends, 1);
    QVERIFY(!rig.supervision.SupervisionActive());
    QVERIFY(!rig.supervision.tmrSek().isActive());
    QCOMPARE(rig.view.builds, 0);
}

void TestSirenSupervisionControl::query_data()
{
    QTest::addColumn<bool>("portChosen");
    QTest::addColumn<QByteArray>("boxAddress");
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArrayList>("box");
    QTest::addColumn<int>("soundQueries");

    // The query goes to route R2, whatever the box's own address.
    QTest::addRow("through the box")
        << true << QByteArray("$R1A") << 1 << QByteArrayList{"$R2mF81211153"} << 0;
    QTest::addRow("box at another address")
        << true << QByteArray("$R3B") << 1 << QByteArrayList{"$R2mF81211153"} << 0;
    // Without a chosen port, the query goes out once as an FMS query carrying the same coding
    // instead.
    QTest::addRow("through the sound card")
        << false << QByteArray("$R1A") << 1 << QByteArrayList{} << 1;
    // Row 2's station is inactive, so nothing goes out and its look stays Normal.
    QTest::addRow("inactive station not queried")
        << true << QByteArray("$R1A") << 2 << QByteArrayList{} << 0;
}

void TestSirenSupervisionControl::query()
{
    QFETCH(bool, portChosen);
    QFETCH(QByteArray, boxAddress);
    QFETCH(int, row);
    QFETCH(QByteArrayList, box);
    QFETCH(int, soundQueries);
    Rig rig;
    rig.portChosen = portChosen;
    rig.settings.ugaAddress = boxAddress.toStdString();
    QVERIFY(rig.setUp(rig.file("netz")));
    // The click takes a one-based row, while the view's rows are zero-based, hence row - 1 below.
    rig.supervision.cmd_Name_Click(row);

    QCOMPARE(rig.boxCommands, box);
    QCOMPARE(rig.fmsQueries.size(), soundQueries);
    if (soundQueries > 0)
        QCOMPARE(rig.fmsQueries[0], (QPair<std::string, char>{"F8121115", '3'}));
    const bool queried = !box.isEmpty() || soundQueries > 0;
    const Row& shown = rig.view.rows[row - 1];
    QCOMPARE(shown.look, queried ? StateLook::Pending : StateLook::Normal);
    QCOMPARE(shown.state, QString("???"));
}

void TestSirenSupervisionControl::voltageReportAndCheckBox()
{
    Rig rig;
    QVERIFY(rig.setUp(rig.file("netz")));
    // This report makes row 1 read UB = 11,5 V; that equals the row's minimum of 11,5 and is shown
    // as OK.
    rig.supervision.CheckVoltageReport("F81211159LI");
    QCOMPARE(rig.view.rows[0].measured, QString("UB = 11,5 V"));
    QCOMPARE(rig.view.rows[0].state, QString("OK"));
    QCOMPARE(rig.view.rows[0].look, StateLook::Ok);

    rig.supervision.chk_Aktiv_Click(1, false);
    QCOMPARE(rig.view.rows[0].measured, QString("-"));
    QVERIFY(!rig.view.rows[0].active);
    rig.supervision.chk_Aktiv_Click(2, true);
    QCOMPARE(rig.view.rows[1].measured, QString("UB = "));
    QCOMPARE(rig.view.rows[1].state, QString("???"));
    // Row 2 is active now, so this report reaches it and is shown as Alarm against its minimum of
    // 12,0.
    rig.supervision.CheckVoltageReport("F81221149LI");
    QCOMPARE(rig.view.rows[1].look, StateLook::Alarm);
}

void TestSirenSupervisionControl::clearStates_data()
{
    QTest::addColumn<bool>("portChosen");
    QTest::addColumn<QByteArrayList>("box");
    // With a port, the clearing sends these three commands in this order; without one, it sends
    // nothing.
    QTest::addRow("box told") << true << QByteArrayList{"$RSQ", "$R1Q", "$R2Q"};
    QTest::addRow("no port, nothing sent") << false << QByteArrayList{};
}

void TestSirenSupervisionControl::clearStates()
{
    QFETCH(bool, portChosen);
    QFETCH(QByteArrayList, box);
    Rig rig;
    rig.portChosen = portChosen;
    QVERIFY(rig.setUp(rig.file("netz")));
    // The row is driven to Alarm first so that the effect of the clearing can be seen.
    rig.supervision.CheckVoltageReport("F81211149LI");
    QCOMPARE(rig.view.rows[0].look, StateLook::Alarm);

    rig.supervision.lbl_ANZ_loeschen_MouseDown();
    QCOMPARE(rig.boxCommands, box);
    // The clear key is shown pressed and then released within the mouse-down.
    QCOMPARE(rig.view.clearKeyPressed, (QList<bool>{true, false}));
    // The cells change only on the release, from the list read again.
    QCOMPARE(rig.view.rows[0].look, StateLook::Alarm);
    // FAU.DAT is rewritten with row 1's minimum at 110 before the release, which rereads it; the
    // report that gave Alarm before now gives OK.
    rig.write("INIsound/FAU.DAT", "Kopf\r\n" + station('1', "F8121115", "F8121", "110"));
    rig.supervision.lbl_ANZ_loeschen_MouseUp();
    QCOMPARE(rig.view.rows[0].measured, QString("UB ="));
    QCOMPARE(rig.view.rows[0].look, StateLook::Normal);
    rig.supervision.CheckVoltageReport("F81211149LI");
    QCOMPARE(rig.view.rows[0].look, StateLook::Ok);
}

void TestSirenSupervisionControl::dailyTestAcrossTwoDays_data()
{
    QTest::addColumn<bool>("pollRunning");
    QTest::addRow("box polled") << true;
    QTest::addRow("no poll") << false;
}

void TestSirenSupervisionControl::dailyTestAcrossTwoDays()
{
    QFETCH(bool, pollRunning);
    Rig rig;
    // The poll runs only in the first row, to check that after the daily test it resumes only if
    // it ran before.
    if (pollRunning)
        rig.tmr4.start(100);
    QVERIFY(rig.setUp(rig.file("netz")));
    const QByteArrayList clearing{"$RSQ", "$R1Q", "$R2Q"};

    // One second before the test time, nothing is sent.
    rig.at(12, 5, 59, 59);
    rig.supervision.tmrSek_Timer();
    QVERIFY(rig.boxCommands.isEmpty());

    rig.supervision.CheckVoltageReport("F81211159LI");
    rig.at(12, 6, 0, 0);
    rig.supervision.tmrSek_Timer();
    QCOMPARE(rig.boxCommands, clearing);
    QCOMPARE(rig.view.rows[0].state, QString("???"));
    // The settle wait is taken on the virtual clock, so the test does not sleep.
    QVERIFY(rig.clock.waits().contains(SirenSupervision::kDailyTestSettleMs));
    // Paused while the box was told, running again afterwards: the
    // supervision goes on, and the poll only if it ran before.
    QVERIFY(!rig.timerRanDuringCommand);
    QVERIFY(rig.supervision.tmrSek().isActive());
    QCOMPARE(rig.tmr4.isActive(), pollRunning);
    QVERIFY(!rig.supervision.tmr_AU2().isActive());

    // Once a day, however many ticks fall into the matching seconds.
    for (int second = 1; second <= 9; ++second) {
        rig.at(12, 6, 0, second);
        rig.supervision.tmrSek_Timer();
    }
    // Still the three commands from 06:00:00.
    QCOMPARE(rig.boxCommands.size(), 3);

    // On the next day a tick at 00:00:03 sends nothing, and one at 06:00:04, within the seconds
    // that matched above, sends the clearing a second time.
    rig.at(13, 0, 0, 3);
    rig.supervision.tmrSek_Timer();
    rig.at(13, 6, 0, 4);
    rig.supervision.tmrSek_Timer();
    QCOMPARE(rig.boxCommands, clearing + clearing);
    QVERIFY(rig.supervision.tmrSek().isActive());
    QCOMPARE(rig.tmr4.isActive(), pollRunning);
}

void TestSirenSupervisionControl::heartbeatFile()
{
    Rig rig;
    rig.at(12, 8, 30, 5);
    // The net directory is made first; the failure test shows that a missing directory leads to a
    // message instead.
    QVERIFY(QDir(rig.dir.path()).mkpath("netz"));
    QVERIFY(rig.setUp(rig.file("netz")));
    const QString beat = rig.file("netz/FAU.ZT");

    // A tick at :05 writes nothing, and the writer stays idle.
    rig.supervision.tmrSek_Timer();
    QVERIFY(!rig.supervision.heartbeatWriter().busy());
    QVERIFY(!QFileInfo::exists(beat));

    rig.at(12, 8, 30, 10);
    rig.supervision.tmrSek_Timer();
    // QTRY is needed because the write finishes through the event loop; at 08:30:10 and 08:30:40
    // the file holds the minute and second, 3010 and 3040.
    QTRY_COMPARE(test::readAll(beat), QByteArray("3010\r\n"));
    QTRY_VERIFY(!rig.supervision.heartbeatWriter().busy());

    rig.at(12, 8, 30, 40);
    rig.supervision.tmrSek_Timer();
    QTRY_COMPARE(test::readAll(beat), QByteArray("3040\r\n"));
    QTRY_VERIFY(!rig.supervision.heartbeatWriter().busy());
    // Replaced, not added to; nothing left beside it.
    QCOMPARE(QDir(rig.file("netz")).entryList(QDir::Files | QDir::Hidden), QStringList{"FAU.ZT"});
    QCOMPARE(rig.view.information, QString());
}

void TestSirenSupervisionControl::heartbeatFailureMessage()
{
    Rig rig;
    rig.at(12, 8, 30, 5);
    const QString net = rig.file("netz-fehlt");
    // The set-up succeeds even though the net directory does not exist.
    QVERIFY(rig.setUp(net));

    rig.at(12, 8, 30, 10);
    rig.supervision.tmrSek_Timer();
    // The target path appears inside the brackets; the failure goes to the information line, not
    // to a prompt.
    const QString message = "Meldung: Keine Verbindung zu:  [" + net + "/FAU.ZT]";
    QTRY_COMPARE(rig.view.information, message);
    QTRY_VERIFY(!rig.supervision.heartbeatWriter().busy());
    QVERIFY(rig.prompter.shown().isEmpty());

    // The share is back: the next beat reaches it and the message goes.
    QVERIFY(QDir(rig.dir.path()).mkpath("netz-fehlt"));
    rig.at(12, 8, 30, 40);
    rig.supervision.tmrSek_Timer();
    QTRY_COMPARE(test::readAll(net + "/FAU.ZT"), QByteArray("3040\r\n"));
    QTRY_COMPARE(rig.view.information, QString());
}

void TestSirenSupervisionControl::oneHeartbeatWriteAtATime()
{
    QTemporaryDir dir;
    // HeartbeatWriter is used on its own here, with a recorder that keeps only each outcome.
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "FAU.ZT";
    const QString name = QString::fromStdString(file.string());
    QList<bool> outcomes;
    auto record = [&outcomes](bool ok, const std::string&) { outcomes.append(ok); };
    {
        HeartbeatWriter writer;
        writer.write(file, "0010\r\n", record);
        // The outcome comes back through the event loop, so the first write
        // is still under way: a second one does not queue behind it.
        writer.write(file, "0040\r\n", record);
        // The second write is refused at once with false; the first reports true later, and the
        // file holds its content.
        QCOMPARE(outcomes, QList<bool>{false});
        QTRY_COMPARE(outcomes, (QList<bool>{false, true}));
        QCOMPARE(test::readAll(name), QByteArray("0010\r\n"));
        QVERIFY(!writer.busy());
    }

    // A writer gone before its write ends tells nobody.
    {
        // Destroyed before its write ends: the file is still written, but processing the pending
        // events adds no third outcome.
        HeartbeatWriter shortLived;
        shortLived.write(file, "0110\r\n", record);
    }
    QTRY_COMPARE(test::readAll(name), QByteArray("0110\r\n"));
    QCoreApplication::processEvents();
    QCOMPARE(outcomes.size(), 2);
}

void TestSirenSupervisionControl::receivers()
{
    Rig rig;
    // Lines that arrive before set-up are dropped.
    rig.supervision.showReceiverLine(1, "ignored before set-up");
    QCOMPARE(rig.view.receiverLine[1], QString());
    QVERIFY(rig.setUp(rig.file("netz")));

    // The line is cut to its first 20 characters.
    rig.supervision.showReceiverLine(1, "D 8 66 00-31 3 L  III and more");
    QCOMPARE(rig.view.receiverLine[1], QString("D 8 66 00-31 3 L  II"));
    rig.supervision.setSquelch(2, true);
    QCOMPARE(rig.view.squelchOpen[2], std::optional<bool>(true));

    // Each click opens the alarm log restricted to that receiver, in click order.
    rig.supervision.lblAW_Click(2);
    rig.supervision.lblAW_Click(1);
    QCOMPARE(rig.logsOpened,
             (QList<evaluation::ViewerRestriction>{evaluation::ViewerRestriction::Fk2,
                                                   evaluation::ViewerRestriction::Fk1}));
}

QTEST_GUILESS_MAIN(TestSirenSupervisionControl)
#include "tst_supervisioncontrol.moc"
