// The main window's menu on the real window offscreen: built from the name
// lists, greyed by the settings, and every command id through the dispatcher.
#include "app/Accessories.h"
#include "app/BoxLink.h"
#include "app/MainWindowControl.h"
#include "app/Transmitter.h"
#include "ui/MenuBar.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace rufana;

namespace {

// Station rig with shortcuts to the main window's dispatcher, its menu bar and the forms.
struct Rig : test::StationRig
{
    MainWindowControl& main() { return station->mainWindow(); }
    ui::MenuBar* bar()
    {
        // attach hands back the same MenuBar for a menu bar already attached (barShowsModel checks
        // this), so repeated calls to bar() do not build a second one.
        return ui::MenuBar::attach(static_cast<QMainWindow*>(window("frm1"))->menuBar(), main());
    }
    void choose(int id) { main().frm1_MenuEvent(id); }
    char page() { return station->lineTable().line(1).at(0); }
    bool visible(const char* form) { return window(form)->isVisible(); }
    QStringList prompts()
    {
        QStringList out;
        // Flattens each shown prompt to "title | text" so a whole sequence of prompts compares as
        // one list.
        for (const auto& s : prompter.shown())
            out << s.title + QStringLiteral(" | ") + s.text;
        return out;
    }
    // Writes a name list before the station starts.
    void writeList(const char* file, int records)
    {
        QDir(dir.path()).mkpath("INIsound");
        QByteArray bytes;
        for (int k = 1; k <= records; ++k)
            bytes += QByteArray("Name") + QByteArray::number(k).rightJustified(6, ' ') + "D86600" +
                     QByteArray::number(k % 10) + "31 " + QByteArray::number(10000 + k) + "\r\n";
        test::writeAll(this->file(QString("INIsound/") + file), bytes);
    }
};

} // namespace

class TestMenu : public QObject
{
    Q_OBJECT
private slots:
    void barShowsModel();
    void greyedBySettings_data();
    void greyedBySettings();
    void nameRecordApplied_data();
    void nameRecordApplied();
    void ambulanceRecord32WinsOverHeading();
    void pageToggles_data();
    void pageToggles();
    void pageFromIniAtStart_data();
    void pageFromIniAtStart();
    void messages_data();
    void messages();
    void manualOpensWhenPresent();
    void laterFeaturesRunWhatIsRegistered();
    void dtmfGreyedUnlessItsProgramExists_data();
    void dtmfGreyedUnlessItsProgramExists();
    void accessoriesFromTheMenu();
    void serviceClientOnlyWhileEvaluating();
    void shutdownAndImmediateEnd();
    void aboutWindowBesideMainWindow();
    void evaluatorDisplay();
    void toneParametersWindow();
    void rebuildKeepsMarksAndDropsOldMenus();
    void checkMarkFollowsModel();
    void frm2FollowsMainWindow();
    void acknowledgementSwitch();
};

void TestMenu::barShowsModel()
{
    Rig rig;
    rig.station->start();
    QMenuBar* menuBar = static_cast<QMainWindow*>(rig.window("frm1"))->menuBar();
    ui::MenuBar* bar = rig.bar();
    QCOMPARE(ui::MenuBar::attach(menuBar, rig.main()), bar);
    QStringList titles;
    for (QAction* a : menuBar->actions())
        titles << a->text();
    // The three top-level menus, with the blanks that pad their titles kept as they are.
    QCOMPARE(titles, (QStringList{"  Datei  ", " Einstellungen ", " Extras "}));
    // Person.dat's five sample records.
    for (int id = 1441; id <= 1445; ++id)
        QVERIFY2(bar->action(id), qPrintable(QString::number(id)));
    // Only five person records exist, so the id after the last one has no action.
    QVERIFY(!bar->action(1446));
    QCOMPARE(bar->action(1442)->text(), QString("Pförtner  "));
    // The person entries sit in a submenu of their own, so the action's parent is that QMenu.
    QCOMPARE(qobject_cast<QMenu*>(bar->action(1442)->parent())->title(), QString("Sonstige"));
    // 211 is checkable because its mark shows whether the FMS page is open.
    QVERIFY(bar->action(211)->isCheckable());
    // Without "\dtmf\dtmf_ra.exe" the DTMF encoder is greyed.
    QVERIFY(!bar->action(225)->isEnabled());
    // 214, the tone-parameters command, is enabled with default settings; greyedBySettings covers
    // a setting that greys it.
    QVERIFY(bar->action(214)->isEnabled());
}

void TestMenu::greyedBySettings_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addRow("tone parameters off") << 31 << QByteArray("0  46") << 214 << "Ton-Parameter";
    QTest::addRow("evaluator display off")
        << 35 << QByteArray("0111111001001") << 24 << "Auswerter Anzeige EIN";
}

void TestMenu::greyedBySettings()
{
    QFETCH(int, line);
    QFETCH(QByteArray, value);
    QFETCH(int, id);
    QFETCH(QString, text);
    Rig rig;
    rig.setIniLine(line, value);
    rig.station->start();
    QAction* a = rig.bar()->action(id);
    QVERIFY(!a->isEnabled());
    QCOMPARE(a->text(), text);
}

// Ids 1441 to 1445 are person records 1 to 5 and 310 + n is ambulance record n; choosing one
// copies its ten-character name field into edtext and its code into the five-tone start code.
void TestMenu::nameRecordApplied_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("edtext");
    QTest::addColumn<QByteArray>("fiveTone");
    QTest::addRow("persons 3") << 1443 << QByteArray("Hausm. 1  ") << QByteArray("76123");
    QTest::addRow("persons 1") << 1441 << QByteArray("Wachleiter") << QByteArray("98765");
    QTest::addRow("ambulance 2") << 312 << QByteArray("R-Sued    ") << QByteArray("99999");
}

void TestMenu::nameRecordApplied()
{
    QFETCH(int, id);
    QFETCH(QByteArray, edtext);
    QFETCH(QByteArray, fiveTone);
    Rig rig;
    rig.station->start();
    rig.bar()->action(id)->trigger();
    QCOMPARE(QByteArray::fromStdString(rig.station->settings().edtext), edtext);
    QCOMPARE(QByteArray::fromStdString(rig.station->settings().fiveToneStartCode), fiveTone);
    // The form's edtext field shows the same name as the settings.
    QCOMPARE(test::formsOf(*rig.station).text("frm1", "edtext"), QString::fromLatin1(edtext));
}

void TestMenu::ambulanceRecord32WinsOverHeading()
{
    // Id 342 is both a heading that does nothing and 310 + 32; a list with
    // a 32nd record must still be reachable.
    Rig rig;
    // Thirty-two records, so record 32 exists and its id collides with the heading.
    rig.writeList("rdh.dat", 32);
    rig.station->start();
    QCOMPARE(rig.bar()->action(342)->text(), QString("Name    32"));
    rig.choose(342);
    QCOMPARE(QByteArray::fromStdString(rig.station->settings().fiveToneStartCode),
             QByteArray("10032"));

    // A second rig with the default, shorter list, where 342 is only the heading.
    Rig shortList;
    shortList.station->start();
    const std::string before = shortList.station->settings().fiveToneStartCode;
    shortList.choose(342);
    shortList.choose(171); // Feuerwehren record 61: beyond every list
    QCOMPARE(shortList.station->settings().fiveToneStartCode, before);
    // Neither the heading nor a record beyond the list changes the start code or raises a prompt.
    QVERIFY(shortList.prompter.shown().isEmpty());
}

void TestMenu::pageToggles_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<char>("page");
    QTest::addColumn<bool>("fmsChecked");
    QTest::addColumn<bool>("workshopChecked");
    QTest::addColumn<int>("keypadOffset"); // frm3 left - frm1 left; -1 hidden
    // keypadOffset is in twips: the keypad frm3 stands a fixed distance right of frm1 at the same
    // top, farther on the wider workshop page, and is hidden on the five-tone page.
    QTest::addRow("FMS on") << QList<int>{211} << '1' << true << false << 8160;
    QTest::addRow("FMS on and off") << QList<int>{211, 211} << '0' << false << false << -1;
    QTest::addRow("workshop on") << QList<int>{212} << '2' << true << true << 9645;
    QTest::addRow("workshop on and off") << QList<int>{212, 212} << '0' << false << false << -1;
    QTest::addRow("workshop then FMS") << QList<int>{212, 211} << '1' << true << false << 8160;
    // The outcome depends on the path, not only the page being left: workshop reached from FMS
    // goes to the five-tone page on 211, while workshop reached directly goes to FMS.
    QTest::addRow("FMS, workshop, FMS") << QList<int>{211, 212, 211} << '0' << false << false << -1;
    QTest::addRow("FMS then workshop") << QList<int>{211, 212} << '2' << true << true << 9645;
}

void TestMenu::pageToggles()
{
    QFETCH(QList<int>, ids);
    QFETCH(char, page);
    QFETCH(bool, fmsChecked);
    QFETCH(bool, workshopChecked);
    QFETCH(int, keypadOffset);
    Rig rig;
    rig.setIniLine(1, "01"); // five-tone page at start
    rig.station->start();
    QCheckBox* chk4 = rig.control<QCheckBox>("frm1", "chk4");
    // chk4 is set before the choices so the final check shows which sequences clear it.
    chk4->setChecked(true);
    ui::MenuBar* bar = rig.bar();
    for (int id : ids)
        bar->action(id)->trigger();
    QCOMPARE(rig.page(), page);
    QCOMPARE(rig.main().isChecked(211), fmsChecked);
    QCOMPARE(rig.main().isChecked(212), workshopChecked);
    QCOMPARE(bar->action(211)->isChecked(), fmsChecked);
    QCOMPARE(bar->action(212)->isChecked(), workshopChecked);
    auto f = test::formsOf(*rig.station);
    if (keypadOffset < 0) {
        QVERIFY(!rig.visible("frm3"));
    } else {
        QVERIFY(rig.visible("frm3"));
        QCOMPARE(f.leftTwips("frm3") - f.leftTwips("frm1"), keypadOffset);
        QCOMPARE(f.topTwips("frm3"), f.topTwips("frm1"));
    }
    // Only switching the workshop page off clears the digit pad.
    QCOMPARE(chk4->isChecked(), !(ids.size() >= 2 && ids.endsWith(212) && page == '0'));
    // The page reaches ini.dat with the next write, and line 01 keeps the
    // screen flag.
    rig.station->store().write();
    // Worked: {212} gives "21 " and {211, 211} gives "01 "; the write comes first because choosing
    // a page only changes the line in memory.
    QCOMPARE(rig.bytes("INIsound/ini.dat").split('\n')[1].left(3), QByteArray(1, page) + "1 ");
}

void TestMenu::pageFromIniAtStart_data()
{
    QTest::addColumn<QByteArray>("line01");
    QTest::addColumn<bool>("fmsChecked");
    QTest::addColumn<bool>("workshopChecked");
    QTest::addColumn<bool>("keypadShown");
    // The keypad is shown at start on the FMS and workshop pages only, and the workshop page also
    // marks FMS.
    QTest::addRow("five-tone") << QByteArray("01") << false << false << false;
    QTest::addRow("FMS") << QByteArray("11") << true << false << true;
    QTest::addRow("workshop") << QByteArray("21") << true << true << true;
}

void TestMenu::pageFromIniAtStart()
{
    QFETCH(QByteArray, line01);
    QFETCH(bool, fmsChecked);
    QFETCH(bool, workshopChecked);
    QFETCH(bool, keypadShown);
    Rig rig;
    rig.setIniLine(1, line01);
    rig.station->start();
    QCOMPARE(rig.main().isChecked(211), fmsChecked);
    QCOMPARE(rig.main().isChecked(212), workshopChecked);
    QCOMPARE(rig.bar()->action(212)->isChecked(), workshopChecked);
    QCOMPARE(rig.visible("frm3"), keypadShown);
    QCOMPARE(rig.page(), line01.at(0));
}

void TestMenu::messages_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QStringList>("shown");
    const QString wake = QStringLiteral(
        "Rufana Hinweis | Die Wecktöne der Auswerter für: \r\r- Tonruf 1\r- Tonruf 2\r"
        "- Sprechwunsch \r- Fremdanmeldung\r\rsind jetzt ");
    // With no manual in the station directory, 23 prompts instead of launching.
    QTest::addRow("manual missing")
        << QList<int>{23}
        << QStringList{"INFO | Die Datei [hilfe\\rufana.pdf] ist nicht vorhanden!"};
    // Choosing 35 twice shows the notice twice, ending first in the switched-on and then the
    // switched-off wording.
    QTest::addRow("wake tones on, off")
        << QList<int>{35, 35} << QStringList{wake + "eingeschaltet!", wake + "ausgeschaltet!"};
    // Ids with no function, a heading without a record behind it (342 with the default list), and
    // out-of-range or negative ids all do nothing visible.
    QTest::addRow("ignored and empty ids") << QList<int>{0, 21, 99, 342, 9999, -5} << QStringList{};
}

void TestMenu::messages()
{
    QFETCH(QList<int>, ids);
    QFETCH(QStringList, shown);
    Rig rig;
    rig.station->start();
    // Prompts from start are cleared so only the choices' prompts are compared.
    rig.prompter.clear();
    for (int id : ids)
        rig.choose(id);
    QCOMPARE(rig.prompts(), shown);
    QVERIFY(rig.launcher.calls().size() == 2); // only the two service batch files of the start
}

void TestMenu::manualOpensWhenPresent()
{
    Rig rig;
    QDir(rig.dir.path()).mkpath("Hilfe");
    // A stub file is enough; its mere presence decides between prompt and launch.
    test::writeAll(rig.file("Hilfe/Rufana.pdf"), "%PDF-1.4\n");
    rig.station->start();
    rig.prompter.clear();
    rig.choose(23);
    QVERIFY(rig.prompter.shown().isEmpty());
    const auto& last = rig.launcher.calls().last();
    // The manual goes to the launcher as a document, at the path as it was created.
    QVERIFY(last.document);
    QCOMPARE(last.path, rig.file("Hilfe/Rufana.pdf"));
}

void TestMenu::laterFeaturesRunWhatIsRegistered()
{
    Rig rig;
    rig.station->start();
    rig.prompter.clear();
    // Before anything is registered the commands do nothing visible.
    for (int id : {17, 300})
        rig.choose(id);
    QVERIFY(rig.prompter.shown().isEmpty());
    // Still only the two launches of start: unregistered 17 and 300 launch nothing.
    QCOMPARE(rig.launcher.calls().size(), 2);

    QList<int> ran;
    // Registered handlers run on each later choice, once per choice and in choosing order, 225
    // among them, although without a handler 225 launches the DTMF program.
    for (int id : {17, 225, 300, 3310, 3320})
        rig.main().setFeatureHandler(id, [&ran, id] { ran << id; });
    for (int id : {3320, 17, 300, 225, 3310})
        rig.choose(id);
    QCOMPARE(ran, (QList<int>{3320, 17, 300, 225, 3310}));
}

void TestMenu::dtmfGreyedUnlessItsProgramExists_data()
{
    QTest::addColumn<QByteArray>("platformIni"); // empty: none written
    QTest::addColumn<QString>("program");        // made below the station; empty: none
    QTest::addColumn<bool>("enabled");
    // Only a program the station can run enables 225: the Windows file alone does not, the shell
    // file beside it does, and a dtmf_program path in platform.ini, its backslashes read as
    // directories below the station, replaces the default so the shell file no longer counts.
    QTest::addRow("nothing") << QByteArray() << "" << false;
    QTest::addRow("the Windows program only") << QByteArray() << "dtmf/dtmf_ra.exe" << false;
    QTest::addRow("its shell twin") << QByteArray() << "dtmf/dtmf_ra.sh" << true;
    QTest::addRow("named in platform.ini")
        << QByteArray("dtmf_program=\\geber\\dtmf\r\n") << "geber/dtmf" << true;
    QTest::addRow("named in platform.ini, missing")
        << QByteArray("dtmf_program=\\geber\\dtmf\r\n") << "dtmf/dtmf_ra.sh" << false;
}

void TestMenu::dtmfGreyedUnlessItsProgramExists()
{
    QFETCH(QByteArray, platformIni);
    QFETCH(QString, program);
    QFETCH(bool, enabled);
    Rig rig;
    QDir(rig.dir.path()).mkpath("INIsound");
    if (!platformIni.isEmpty())
        QVERIFY(test::writeAll(rig.file("INIsound/platform.ini"), platformIni));
    if (!program.isEmpty()) {
        QDir(rig.dir.path()).mkpath(QFileInfo(program).path());
        QVERIFY(test::writeAll(rig.file(program), "#!/bin/sh\n"));
    }
    rig.station->start();
    QCOMPARE(rig.bar()->action(225)->isEnabled(), enabled);
    // The text is the same whether the command is enabled or greyed.
    QCOMPARE(rig.bar()->action(225)->text(), QString("DTMF-Geber"));
}

void TestMenu::accessoriesFromTheMenu()
{
    Rig rig;
    QDir(rig.dir.path()).mkpath("dtmf");
    QVERIFY(test::writeAll(rig.file("dtmf/dtmf_ra.sh"), "#!/bin/sh\n"));
    // Lists kcmshell5 as installed so 3310 has a program to run.
    rig.launcher.setInstalledPrograms({"kcmshell5"});
    rig.station->start();
    rig.prompter.clear();
    const int started = rig.launcher.calls().size();
    rig.choose(225);
    // 225 launches the DTMF shell program once and starts tmrDTMF.
    QCOMPARE(rig.launcher.calls().size(), started + 1);
    QCOMPARE(rig.launcher.calls().last().path, rig.file("dtmf/dtmf_ra.sh"));
    QVERIFY(rig.station->accessories().tmrDTMF().isActive());
    rig.choose(3310);
    // 3310 runs kcmshell5 from /usr/bin with the clock module as its argument.
    QCOMPARE(rig.launcher.calls().last().path, QString("/usr/bin/kcmshell5"));
    QCOMPARE(rig.launcher.calls().last().arguments, QStringList{"clock"});
    rig.choose(3320);
    // 3320 finds no dcf.sh and only prompts, so the launch count stays two above start.
    QCOMPARE(rig.prompts(),
             QStringList{"Rufana Hinweis | Die Programmdatei 'dcf.sh' ist nicht vorhanden!"});
    QCOMPARE(rig.launcher.calls().size(), started + 2);
}

void TestMenu::serviceClientOnlyWhileEvaluating()
{
    Rig rig;
    rig.station->start();
    int opened = 0;
    rig.main().setFeatureHandler(222, [&opened] { ++opened; });
    // 222 runs its handler only while evaluation is active; with evaluation off it prompts and
    // leaves the handler uncalled.
    rig.station->setEvaluationActive(true);
    rig.choose(222);
    QCOMPARE(opened, 1);
    rig.prompter.clear();
    rig.station->setEvaluationActive(false);
    rig.choose(222);
    QCOMPARE(opened, 1);
    QCOMPARE(rig.prompts(), QStringList{"INFO | Auswertung über die Soundkarte ist deaktiviert"});
}

void TestMenu::shutdownAndImmediateEnd()
{
    Rig rig;
    rig.station->start();
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    const QByteArray before = rig.bytes("INIsound/ini.dat");
    // The clock is moved on so that any rewrite of ini.dat, whose header carries a time, would
    // differ from the saved bytes.
    rig.clock.advance(5000);
    // 44 requests quit at once and leaves ini.dat as it was.
    rig.choose(44);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(rig.bytes("INIsound/ini.dat"), before);

    rig.prompter.script(Prompter::Answer::Yes);
    // 15 with a Yes answer does not quit at once; the end phase runs first.
    rig.choose(15);
    QCOMPARE(quit.size(), 1);
    // The eleventh 300 ms tick of the information window ends the program.
    QCOMPARE(rig.runEndPhase(), 11);
    // Only after the end phase is quit requested, and ini.dat is rewritten with a fresh header
    // line.
    QCOMPARE(quit.size(), 2);
    QVERIFY(rig.bytes("INIsound/ini.dat")
                .startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert 12.12.2026 08:30:2"));
}

void TestMenu::aboutWindowBesideMainWindow()
{
    Rig rig;
    rig.station->start();
    // The end phase's timer would hide the about window early.
    QTimer* tmrinfo = &rig.station->tmrinfo();
    tmrinfo->start(300);
    rig.choose(16);
    // Choosing 16 stops the running tmrinfo before showing the about window.
    QVERIFY(!tmrinfo->isActive());
    QVERIFY(rig.visible("frminfo"));
    auto f = test::formsOf(*rig.station);
    // The about window sits 600 twips right of and below frm1's top-left corner.
    QCOMPARE(f.leftTwips("frminfo"), f.leftTwips("frm1") + 600);
    QCOMPARE(f.topTwips("frminfo"), f.topTwips("frm1") + 600);
    QVERIFY(f.text("frminfo", "lblinfo").contains(Station::kVersionText));
}

void TestMenu::evaluatorDisplay()
{
    Rig rig;
    rig.station->start();
    // frm6 is hidden and tmr4 stopped first so the checks show that 24 brings both back.
    rig.window("frm6")->hide();
    rig.station->boxLink().tmr4().stop();
    rig.station->setEvaluationActive(true);
    rig.choose(24);
    QVERIFY(rig.visible("frm6"));
    QVERIFY(rig.station->boxLink().tmr4().isActive());
}

void TestMenu::toneParametersWindow()
{
    Rig rig;
    rig.station->start();
    // With opt4 chosen, 214 prompts and keeps frm2 closed; with opt1 it opens frm2 without a
    // prompt.
    rig.control<QRadioButton>("frm1", "opt4")->click();
    rig.prompter.clear();
    rig.choose(214);
    QCOMPARE(rig.prompts(),
             QStringList{"Rufana Hinweis | Einstellungen bei Sirenenton und FMS nicht möglich!"});
    QVERIFY(!rig.visible("frm2"));
    rig.control<QRadioButton>("frm1", "opt1")->click();
    rig.prompter.clear();
    rig.choose(214);
    QVERIFY(rig.prompter.shown().isEmpty());
    QVERIFY(rig.visible("frm2"));
}

void TestMenu::rebuildKeepsMarksAndDropsOldMenus()
{
    Rig rig;
    rig.setIniLine(1, "01");
    rig.station->start();
    ui::MenuBar* bar = rig.bar();
    bar->action(211)->trigger();
    // 211 and 35 are marked before the rebuild to show that buildMenu carries the marks over.
    bar->action(35)->trigger();
    QMenuBar* menuBar = static_cast<QMainWindow*>(rig.window("frm1"))->menuBar();
    // Each QPointer turns null once its menu is deleted.
    QList<QPointer<QMenu>> old;
    for (QAction* a : menuBar->actions())
        old << a->menu();
    rig.main().buildMenu();
    // Delivers pending deferred deletions, so menus released with deleteLater are gone before the
    // pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QMenu>& m : old)
        QVERIFY(!m);
    // Still three top-level menus after the rebuild, not the old ones beside new ones.
    QCOMPARE(menuBar->actions().size(), 3);
    QVERIFY(bar->action(211)->isChecked());
    QVERIFY(bar->action(35)->isChecked());
    QVERIFY(!bar->action(212)->isChecked());
}

void TestMenu::checkMarkFollowsModel()
{
    // The menu toggles a checkable action by itself; the dispatcher decides.
    Rig rig;
    rig.station->start();
    ui::MenuBar* bar = rig.bar();
    QAction* mark = bar->action(223);
    QVERIFY(!mark); // not placed in a menu: it has no function of its own
    rig.choose(223);
    // 223 has no action, but the dispatcher still keeps its mark, and a second choice leaves it
    // set.
    QVERIFY(rig.main().isChecked(223));
    rig.choose(223);
    QVERIFY(rig.main().isChecked(223));
    QAction* wake = bar->action(35);
    // Triggering 35 checks the action and turns wake tones on in the model, so menu and model
    // agree.
    wake->trigger();
    QVERIFY(wake->isChecked());
    QVERIFY(rig.main().wakeTonesOn());
}

void TestMenu::frm2FollowsMainWindow()
{
    Rig rig;
    rig.station->start();
    auto f = test::formsOf(*rig.station);
    f.moveTwips("frm1", 1500, 3000);
    // The move goes through the form layer, so frm1_Moved is called explicitly afterwards.
    rig.main().frm1_Moved();
    const QRect frame = rig.window("frm1")->frameGeometry();
    // frm2 is placed flush beneath frm1's outer frame: same left edge, top at the frame's top plus
    // its height.
    QCOMPARE(rig.window("frm2")->pos(), QPoint(frame.left(), frame.top() + frame.height()));
}

void TestMenu::acknowledgementSwitch()
{
    Rig rig;
    rig.setIniLine(5, "01 11025"); // display on, state 1
    rig.station->start();
    auto f = test::formsOf(*rig.station);
    QCOMPARE(f.text("frm1", "lblCMDLQ"), QString("FQ ist AN"));
    rig.main().lblCMDLQ_Click();
    QCOMPARE(f.text("frm1", "lblCMDLQ"), QString("FQ ist AUS"));
    QCOMPARE(f.control("frm1", "lblCMDLQ")->property("foreColor").toInt(), 0xFF8000);
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[5].startsWith("00 11025"));
    rig.main().lblCMDLQ_Click();
    QCOMPARE(f.text("frm1", "lblCMDLQ"), QString("FQ ist AN"));
    QCOMPARE(f.control("frm1", "lblCMDLQ")->property("foreColor").toInt(), 0x0000FF);
    QVERIFY(rig.bytes("INIsound/ini.dat").split('\n')[5].startsWith("01 11025"));
    // tmr4 is running after the clicks.
    QVERIFY(rig.station->boxLink().tmr4().isActive());
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu.moc"
