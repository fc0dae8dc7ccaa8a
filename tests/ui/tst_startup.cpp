// Start-up of the whole station in a temporary station directory, with real
// windows offscreen, virtual time, a recording launcher and scripted boxes.
#include "app/Station.h"
#include "evaluation/AlarmLog.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"
#include "platform/SerialLine.h"
#include "platform/SoundOutput.h"
#include "support/TestSupport.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"
#include "ui/WindowSet.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    QStringList lbRX() { return station->lbRX()->stringList(); }
    QList<QByteArray> iniLines() { return bytes("INIsound/ini.dat").split('\n'); }
};

// Throws from its event handler for QEvent::User and hands every other event to QObject, so a test
// can check how the application reports an exception raised inside a handler.
class ThrowingObject : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void firstStartCreatesStationFiles();
    void batchFilesAndWaitsInOrder();
    void startEntryInDayLog();
    void existingDayLogShownBeforeStartLine();
    void firstStartAsksForSystemType();
    void firstStartPreselectsTheSystemType_data();
    void firstStartPreselectsTheSystemType();
    void secondStartDoesNotAsk();
    void heightsWithSystemType();
    void windowsCarryTheirNames();
    void settingsAppliedToWindows();
    void closingMainWindowWritesSettings();
    void handlerErrorShowsFehler();
};

// A fresh temporary directory holds no station files, so start() has to create the three
// directories and all eight INIsound files. The ini.dat header is written with the "erzeugt"
// wording and the virtual clock's time. Both data lists hold five entries afterwards, and the FAU
// flag stays off on this plain first start.
void TestStartup::firstStartCreatesStationFiles()
{
    Rig rig;
    rig.station->start();
    for (const char* path : {"AW", "AW/FK", "INIsound"})
        QVERIFY2(QFileInfo(rig.file(path)).isDir(), path);
    for (const char* path : {"INIsound/ini.dat", "INIsound/feuer.dat", "INIsound/rdh.dat",
                             "INIsound/Tor.dat", "INIsound/Person.dat", "INIsound/FMS-LST.TXT",
                             "INIsound/FMS-RDH.TXT", "INIsound/filter.txt"})
        QVERIFY2(QFileInfo(rig.file(path)).isFile(), path);
    // The expected line ends in "\r" because iniLines splits at LF and leaves the CR in place.
    QCOMPARE(rig.iniLines().first(),
             QByteArray("ini.dat zu Rufana.EXE, erzeugt 12.12.2026 08:30:18\r"));
    QCOMPARE(rig.station->dataFiles().feuer.count(), std::size_t(5));
    QCOMPARE(rig.station->dataFiles().person.count(), std::size_t(5));
    QVERIFY(!rig.station->startUp().fauFlag());
}

// The install-dienst.sh file is created empty in monitord, while the launcher records .bat paths.
// The checks cover the order of the two launches, that both run hidden, and the order of the clock
// waits: service steps first, then status lists.
void TestStartup::batchFilesAndWaitsInOrder()
{
    Rig rig;
    QDir(rig.dir.path()).mkpath("monitord");
    QFile sh(rig.file("monitord/install-dienst.sh"));
    QVERIFY(sh.open(QIODevice::WriteOnly));
    sh.close();
    rig.station->start();

    // calls() keeps every launch in the order it happened, so index 0 has to be the install step
    // and index 1 the start step.
    const auto& calls = rig.launcher.calls();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls[0].path.endsWith("monitord/install-dienst.bat"));
    QVERIFY(calls[1].path.endsWith("monitord/MONITORD-start.bat"));
    for (const auto& c : calls)
        QCOMPARE(c.show, Launcher::Show::Hidden);
    // Two service steps of 1648 ms; the two status lists written on a first
    // start are each given 275 ms.
    QCOMPARE(rig.clock.waits(), (QList<int>{1648, 1648, 275, 275}));
    // The install form keeps its caption and label text after start but is hidden by the end of
    // it.
    QCOMPARE(test::formsOf(*rig.station).caption("frmInstall"),
             QString("Rufana ..." + QString("...").repeated(6)));
    QCOMPARE(test::formsOf(*rig.station).text("frmInstall", "lblInst"),
             QString(" Initialisierung, warten!"));
    QVERIFY(!rig.window("frmInstall")->isVisible());
}

// The day log's file name follows from the virtual clock's day. The entry is three CR LF lines:
// the time stamp with "Programmstart", the system and program version line, and a separator. The
// list box shows the stamp line padded with underscores instead of the file's single trailing
// blank.
void TestStartup::startEntryInDayLog()
{
    Rig rig;
    rig.station->start();
    const QByteArray log = rig.bytes("AW/AW261212.TXT");
    // Stamped after the 3.3 s of service start.
    QCOMPARE(log, QByteArray("12.12.2026 08:30:18 - Programmstart \r\n"
                             "WIN: 6.01.7601| Progr.: Rufana-BOS-V0.1 12.12.2026\r\n"
                             "----------------------------------------------------\r\n"));
    // The version text's length is pinned as well, so a change to it shows up here and not only in
    // the log line above.
    QCOMPARE(Station::kVersionText.size(), 26);
    QCOMPARE(rig.lbRX().last(), QString("12.12.2026 08:30:18 - Programmstart _____________"));
}

// A lower-case "aw" directory already holds the day log. Start must read its entries into the list
// box first, put the start line after them, and append the start entry to the end of that same
// file.
void TestStartup::existingDayLogShownBeforeStartLine()
{
    Rig rig;
    QDir(rig.dir.path()).mkpath("aw");
    QVERIFY(
        test::writeAll(rig.file("aw/AW261212.TXT"),
                       "07:00:01 SK0 12345 F-Nord\r\n07:10:00 FMS D8660031 Status 3 Einsatz\r\n"));
    rig.station->start();
    // The existing lower-case directory is used, not a second "AW".
    QVERIFY(!QFileInfo(rig.file("AW")).exists());
    // The rows arrive without their CR LF, and the start line is the last row.
    const QStringList rows = rig.lbRX();
    QCOMPARE(rows,
             (QStringList{"07:00:01 SK0 12345 F-Nord", "07:10:00 FMS D8660031 Status 3 Einsatz",
                          "12.12.2026 08:30:18 - Programmstart _____________"}));
    // The start entry went to the file, after what was there.
    QVERIFY(rig.bytes("aw/AW261212.TXT").startsWith("07:00:01 SK0 12345 F-Nord\r\n07:10:00"));
    QVERIFY(rig.bytes("aw/AW261212.TXT")
                .contains("Einsatz\r\n12.12.2026 08:30:18 - Programmstart \r\n"));
}

// Ticks are driven by calling tmr_start_Timer by hand. The first three calls leave frm_sys hidden.
// The fourth stops the timer, hides frm1, opens frm_sys and leaves the counter at 0. Choosing
// opt_sys2 and confirming with cmd_sys brings back frm1, frm6 and frmaw and rewrites ini.dat with
// the "geändert" header.
void TestStartup::firstStartAsksForSystemType()
{
    Rig rig;
    rig.station->start();
    QVERIFY(rig.window("frm1")->isVisible());
    QVERIFY(rig.station->startUp().tmr_start().isActive());
    for (int tick = 1; tick <= 3; ++tick) {
        rig.station->startUp().tmr_start_Timer();
        QVERIFY(!rig.window("frm_sys")->isVisible());
    }
    rig.station->startUp().tmr_start_Timer();
    QVERIFY(!rig.station->startUp().tmr_start().isActive());
    QVERIFY(rig.window("frm_sys")->isVisible());
    QVERIFY(!rig.window("frm1")->isVisible());
    QCOMPARE(rig.station->startUp().startCounter(), 0);
    QVERIFY(test::formsOf(*rig.station)
                .text("frm_sys", "lbl_sys")
                .startsWith("Die Installation von Rufana abschließen!"));

    auto* opt2 = rig.window("frm_sys")->findChild<QRadioButton*>("opt_sys2");
    opt2->click();
    // This one-minute advance is why the "geändert" stamp lies one minute after the "erzeugt"
    // stamp of the first start.
    rig.clock.advance(60 * 1000);
    rig.window("frm_sys")->findChild<QPushButton*>("cmd_sys")->click();
    QVERIFY(!rig.window("frm_sys")->isVisible());
    QVERIFY(rig.window("frm1")->isVisible());
    QVERIFY(rig.window("frm6")->isVisible());
    QVERIFY(rig.window("frmaw")->isVisible());
    const auto lines = rig.iniLines();
    QCOMPARE(lines[0], QByteArray("ini.dat zu Rufana.EXE, ge\xe4ndert 12.12.2026 08:31:18\r"));
    // Index 50 of the split list holds the chosen type; with opt_sys2 clicked it starts with 2.
    QVERIFY2(lines[50].startsWith("2                /50"), lines[50].constData());
}

// Two rows. Off Windows, option 3 is preselected and written as 3. On Windows no option is
// checked, so pressing OK without a choice writes 0.
void TestStartup::firstStartPreselectsTheSystemType_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("preselected"); // 0: no option selected
    QTest::addColumn<QByteArray>("line50");
    // The types carry Windows names; elsewhere type 3 fits, and OK is enough.
    QTest::addRow("Linux") << false << 3 << QByteArray("3                /50");
    QTest::addRow("Windows: the operator chooses")
        << true << 0 << QByteArray("0                /50");
}

// After four ticks, frm_sys shows exactly the preselected option checked, and the three labels do
// not change with the system. A second station built afterwards starts without tmr_start and reads
// back the type that OK wrote.
void TestStartup::firstStartPreselectsTheSystemType()
{
    QFETCH(bool, windows);
    QFETCH(int, preselected);
    QFETCH(QByteArray, line50);
    Rig rig;
    // Only the last field, the Windows flag, differs between the two rows.
    rig.system = SystemVersion{10, 0, 19045, windows};
    // makeStation builds a new station that sees the changed system, so it has to come after the
    // assignment above.
    rig.makeStation();
    rig.station->start();
    // Four ticks open frm_sys, as firstStartAsksForSystemType shows tick by tick.
    for (int tick = 1; tick <= 4; ++tick)
        rig.station->startUp().tmr_start_Timer();
    QVERIFY(rig.window("frm_sys")->isVisible());
    for (int type = 1; type <= 3; ++type) {
        const auto* opt =
            rig.control<QRadioButton>("frm_sys", qPrintable(QString("opt_sys%1").arg(type)));
        QCOMPARE(opt->isChecked(), type == preselected);
        // The three types keep their names.
        QCOMPARE(opt->text(), (QStringList{"Typ 1 (XP)", "Typ 2 (Windows 7)",
                                           "Typ 3 (Windows 10 und neuer)"}[type - 1]));
    }
    rig.control<QPushButton>("frm_sys", "cmd_sys")->click();
    QVERIFY(rig.window("frm1")->isVisible());
    QVERIFY2(rig.iniLines()[50].startsWith(line50), rig.iniLines()[50].constData());
    // The choice counts from the next start on.
    rig.makeStation();
    rig.station->start();
    QVERIFY(!rig.station->startUp().tmr_start().isActive());
    QCOMPARE(rig.station->settings().systemType, preselected);
}

// The second station finds the files left by the first, so tmr_start stays off. The clock's wait
// list runs on across both stations: the first start's four waits come first, and mid(4) leaves
// the second start's two 1648 ms service waits with no 275 ms status-list waits.
void TestStartup::secondStartDoesNotAsk()
{
    Rig rig;
    rig.station->start();
    rig.makeStation();
    rig.station->start();
    QVERIFY(!rig.station->startUp().tmr_start().isActive());
    // The second start wrote nothing but the day log.
    QCOMPARE(rig.clock.waits().mid(4), (QList<int>{1648, 1648}));
}

// With type 2 stored, the next start applies a height correction of -120. The in-memory frm6
// height reads 2730, while the value written back to index 37 of ini.dat is 2850, which is 2730 +
// 120: the correction is applied on reading and taken off again on writing.
void TestStartup::heightsWithSystemType()
{
    Rig rig;
    rig.station->start();
    // The type only takes effect on the next station's start, so it is written to the store before
    // makeStation.
    rig.station->settings().systemType = 2;
    rig.station->store().write();
    rig.makeStation();
    rig.station->start();
    QCOMPARE(rig.station->store().corrections().heightCorrection, -120);
    QCOMPARE(rig.station->settings().frm6.height, 2730);
    rig.station->store().write();
    QVERIFY(rig.iniLines()[37].startsWith("  2850"));
}

// Each form is loaded at start, and its objectName equals the name the tests look it up by,
// including the upper-case "FRM7". frm_sys carries its five controls and frm6 carries lbRX.
void TestStartup::windowsCarryTheirNames()
{
    Rig rig;
    rig.station->start();
    for (const char* name :
         {"frmInstall", "frm_sys", "frm1", "frm2", "frm3", "frm4", "frm5", "frm6", "FRM7",
          "frmsound", "frmKT", "frmFilter", "frmBer", "frminfo"}) {
        QVERIFY2(test::formsOf(*rig.station).isLoaded(name), name);
        QCOMPARE(test::formsOf(*rig.station).form(name)->objectName(), QString(name));
    }
    for (const char* control : {"opt_sys1", "opt_sys2", "opt_sys3", "cmd_sys", "lbl_sys"})
        QVERIFY2(test::formsOf(*rig.station).hasControl("frm_sys", control), control);
    QVERIFY(test::formsOf(*rig.station).hasControl("frm6", "lbRX"));
    QCOMPARE(test::formsOf(*rig.station).caption("frm1"), QString("Signalgeber (BOS)"));
}

// The defaults in the ini.dat created at start are applied to button texts, a frame title, check
// states, labels and a tooltip of several forms.
void TestStartup::settingsAppliedToWindows()
{
    Rig rig;
    rig.station->start();
    auto f = test::formsOf(*rig.station);
    QCOMPARE(f.text("frm1", "cmd1"), QString("Aussendung Tonruf 1 (1750 Hz)"));
    QCOMPARE(f.text("frm1", "cmd2"), QString("Aussendung Tonruf 2 (2135 Hz)"));
    QCOMPARE(f.get("frm1", "fr1", "title").toString(), QString("Fünfton ZVEI1"));
    QVERIFY(f.isChecked("frmsound", "optsound0"));
    QVERIFY(f.isChecked("frmsound", "chkMonitor"));
    QVERIFY(f.isChecked("frm1", "chk3"));
    QVERIFY(!f.isChecked("frm1", "chk4"));
    QCOMPARE(f.text("frm6", "lblAnzAlle"), QString("Gesamt"));
    QCOMPARE(f.text("frm6", "lblAnz3"), QString("SK0"));
    QCOMPARE(f.get("frm6", "lblAnz3", "toolTip").toString(), QString("Info mit Maustaste rechts"));
    QCOMPARE(f.text("frm6", "lbl39"), QString("10"));
    // isVisibleTo checks against the form itself, so the result holds even though frmsound is not
    // shown.
    QVERIFY(!rig.window("frmsound")
                 ->findChild<QWidget*>("frxCOM")
                 ->isVisibleTo(rig.window("frmsound")));
    // Default acknowledgement display: state 3, label hidden.
    QVERIFY(!rig.window("frm1")->findChild<QWidget*>("lblCMDLQ")->isVisibleTo(rig.window("frm1")));
}

// Closing frm1 asks a question that the scripted Yes answers. runEndPhase then drives the end
// steps, after which quitRequested has fired exactly once. Only the tens digit of the header's
// seconds is compared, because the stamp depends on the advanced second plus the waits.
void TestStartup::closingMainWindowWritesSettings()
{
    Rig rig;
    rig.station->start();
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.clock.advance(1000);
    // The answer has to be scripted before close(), because that is when the question is put.
    rig.prompter.script(Prompter::Answer::Yes);
    rig.window("frm1")->close();
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
    // Written after the decoder service's stop and uninstall waits.
    QVERIFY(rig.iniLines()[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert 12.12.2026 08:30:2"));
}

// This uses the application object built in main, with a ScriptedPrompter on the stack attached to
// it. The exception thrown by ThrowingObject must not escape sendEvent, and each failure adds one
// shown box with the text "Fehler".
void TestStartup::handlerErrorShowsFehler()
{
    auto* app = static_cast<ui::RufanaApplication*>(QCoreApplication::instance());
    ScriptedPrompter prompter;
    app->setPrompter(&prompter);
    ThrowingObject target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown()[0].text, QString("Fehler"));
    // The loop goes on: a second failure is reported the same way.
    QCoreApplication::sendEvent(&target, &event);
    QCOMPARE(prompter.shown().size(), 2);
    // The prompter lives on this function's stack, so it is detached before it goes out of scope;
    // otherwise later tests would reach a destroyed object.
    app->setPrompter(nullptr);
}

// main builds a RufanaApplication itself, because handlerErrorShowsFehler casts
// QCoreApplication::instance() to that type.
int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
