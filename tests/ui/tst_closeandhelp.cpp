// The end and the help on the real windows: "Yes" leaves one end entry and
// a complete ini.dat, "No" on a desktop without a notification area
// minimises the main window instead of hiding it, and F1 or "Hilfe" open the
// manual at the topic of the window that has focus.
#include "StationRig.h"
#include "app/Evaluator.h"
#include "app/Help.h"
#include "app/MainWindowControl.h"
#include "app/MenuDefinition.h"
#include "ui/HelpWindow.h"
#include "ui/RufanaApplication.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    QByteArray dayLog()
    {
        const QStringList logs = QDir(file("AW")).entryList({"AW*.TXT"}, QDir::Files);
        return logs.isEmpty() ? QByteArray() : bytes("AW/" + logs.first());
    }
    ui::WindowSet& windowSet() { return static_cast<ui::WindowSet&>(station->windows()); }
};

} // namespace

class TestCloseAndHelp : public QObject
{
    Q_OBJECT
private slots:
    void yesWritesOneEndEntry();
    void noWithoutTrayMinimises();
    void alarmBringsTheMinimisedMainWindowBack();
    void f1OpensTheFocusedWindowsTopic_data();
    void f1OpensTheFocusedWindowsTopic();
    void helpMenuOpensTheMainWindowsTopic();
    void everyTopicIsASectionOfTheShownManual();
};

void TestCloseAndHelp::yesWritesOneEndEntry()
{
    Rig rig;
    rig.station->start();
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.prompter.script(Prompter::Answer::Yes);
    rig.window("frm1")->close();
    QVERIFY(rig.window("frminfo")->isVisible());
    QCOMPARE(quit.size(), 0);
    // The eleventh 300 ms tick of the information window ends the program.
    QCOMPARE(rig.runEndPhase(), 11);
    QCOMPARE(quit.size(), 1);
    QCOMPARE(rig.dayLog().count(" - Programm manuell beendet\r\n"), 1);
    const QList<QByteArray> ini = rig.bytes("INIsound/ini.dat").split('\n');
    QCOMPARE(ini.size(), 52);
    QVERIFY(ini[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert "));
}

void TestCloseAndHelp::noWithoutTrayMinimises()
{
    Rig rig;
    rig.station->start();
    // The offscreen desktop has no notification area.
    QVERIFY(!rig.windowSet().trayView().isAvailable());
    rig.prompter.script(Prompter::Answer::No);
    rig.window("frm1")->close();
    QVERIFY(rig.window("frm1")->isMinimized());
    QCOMPARE(rig.station->shutdown().phase(), Shutdown::Phase::Background);
    QVERIFY(rig.station->tmr2().isActive());
    QVERIFY(rig.dayLog().count(" - Programm manuell beendet") == 0);
}

// The station runs on minimised; an alarm must not stay unseen in the
// taskbar.
void TestCloseAndHelp::alarmBringsTheMinimisedMainWindowBack()
{
    Rig rig;
    rig.station->start();
    rig.prompter.script(Prompter::Answer::No);
    rig.window("frm1")->close();
    QVERIFY(rig.window("frm1")->isMinimized());

    const int rows = int(rig.station->lbRX()->rowCount());
    rig.station->evaluator().outputStationLine("Kurztext nicht best\xE4tigt");
    QCOMPARE(rig.station->lbRX()->rowCount(), rows + 1);
    QVERIFY(!rig.window("frm1")->isMinimized());
    QVERIFY(rig.window("frm1")->isVisible());
    QCOMPARE(rig.station->shutdown().phase(), Shutdown::Phase::Running);
}

void TestCloseAndHelp::f1OpensTheFocusedWindowsTopic_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("heading");
    QTest::addRow("evaluator") << "frm6"
                               << "Auswerter";
    QTest::addRow("alarm logs") << "FRM7"
                                << "Alarmprotokolle";
    QTest::addRow("start-up window") << "frmInstall"
                                     << "Übersicht";
}

void TestCloseAndHelp::f1OpensTheFocusedWindowsTopic()
{
    QFETCH(QString, window);
    QFETCH(QString, heading);
    auto* app = static_cast<ui::RufanaApplication*>(QCoreApplication::instance());
    Rig rig;
    rig.station->start();
    app->endWith(*rig.station);
    QWidget* target = rig.window(window.toLatin1().constData());
    target->show();
    QTest::keyClick(target, Qt::Key_F1);
    ui::HelpWindow* help = rig.windowSet().helpWindow();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->headingAtTop(), heading);
}

void TestCloseAndHelp::helpMenuOpensTheMainWindowsTopic()
{
    Rig rig;
    rig.station->start();
    rig.station->mainWindow().frm1_MenuEvent(menu::kHelp);
    QVERIFY(rig.windowSet().helpWindow());
    QCOMPARE(rig.windowSet().helpWindow()->headingAtTop(), QString("Hauptfenster (Tongeber)"));
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestCloseAndHelp::everyTopicIsASectionOfTheShownManual()
{
    // What the help window makes of the Markdown, not the file's text: a
    // construct the reader takes for markup can swallow the headings after
    // it.
    ui::HelpWindow help;
    for (const HelpTopic& topic : helpTopics()) {
        const QString heading =
            QString::fromUtf8(topic.heading.data(), static_cast<qsizetype>(topic.heading.size()));
        QVERIFY2(help.hasSection(heading), qPrintable(heading));
    }
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestCloseAndHelp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_closeandhelp.moc"
