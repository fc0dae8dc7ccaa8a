// The settings file under run-time changes and faults: what the operator
// changes reaches ini.dat, a damaged or unwritable file is said once and never
// keeps the program from ending, and every way out writes the settings.
#include "app/FiveToneEncoder.h"
#include "app/OperationError.h"
#include "app/ServiceControl.h"
#include "app/Station.h"
#include "app/StationPort.h"
#include "app/Transmitter.h"
#include "settings/IniFile.h"
#include "support/TestSupport.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    QList<QByteArray> iniLines() { return bytes("INIsound/ini.dat").split('\n'); }
    // The value part of a written line, as the reader sees it.
    QByteArray value(int line) { return iniLines().value(line).left(17).trimmed(); }
    WindowFrame& frame(WindowId id) { return station->windows().frame(id); }
    void click(const char* form, const char* button)
    {
        control<QAbstractButton>(form, button)->click();
    }
    // The default file, started once and left.
    QByteArray defaultFile()
    {
        station->start();
        const QByteArray file = bytes("INIsound/ini.dat");
        makeStation();
        return file;
    }
    QStringList shownTexts()
    {
        QStringList texts;
        for (const auto& s : prompter.shown())
            texts << s.text;
        return texts;
    }
};

class ThrowingObject : public QObject
{
public:
    std::function<void()> fail;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            fail();
        return QObject::event(e);
    }
};

} // namespace

class TestSettingsFaults : public QObject
{
    Q_OBJECT
private slots:
    void runTimeChangesSurviveRestart();
    void extremeWindowMeasuresAreClamped();
    void damagedIniStartsOnDefaults_data();
    void damagedIniStartsOnDefaults();
    void iniReplacedByDirectory();
    void unwritableIniReportedOnceAndCloseEnds();
    void closingSystemChoiceBringsMainWindowBack();
    void closingLastWindowWritesSettings();
    void errorBoxSaysWhatFailed_data();
    void errorBoxSaysWhatFailed();
};

void TestSettingsFaults::runTimeChangesSurviveRestart()
{
    Rig rig;
    rig.station->start();
    rig.frame(WindowId::frm1).moveTwips(1500, 900);
    rig.frame(WindowId::frm6).moveTwips(3000, 4500);
    rig.frame(WindowId::frm6).setHeightTwips(4200);
    rig.frame(WindowId::FRM7).moveTwips(-600, 6000);
    rig.frame(WindowId::FRM7).setHeightTwips(4500);
    // Tone set ZVEI1 -> the next one in frm2; receive interval 10 -> 12 ms.
    rig.click("frm2", "udnSUp");
    const int toneSet = rig.station->fiveTone().parameters().ToneSet;
    QCOMPARE_NE(toneSet, 1);
    rig.click("frmaw", "udn1Up");
    rig.click("frmaw", "udn1Up");
    rig.prompter.script(Prompter::Answer::Yes);
    rig.window("frm1")->close();

    QCOMPARE(rig.value(4), QByteArray("1500/   900"));
    QCOMPARE(rig.value(7), QByteArray::number(toneSet) + "   10    12");
    QCOMPARE(rig.value(36), QByteArray("3000/  4500"));
    QCOMPARE(rig.value(37), QByteArray("4200"));
    QCOMPARE(rig.value(38), QByteArray("-600/  6000"));
    QCOMPARE(rig.value(39), QByteArray("4500"));

    rig.makeStation();
    rig.station->start();
    QCOMPARE(rig.frame(WindowId::frm1).leftTwips(), 1500);
    QCOMPARE(rig.frame(WindowId::frm1).topTwips(), 900);
    QCOMPARE(rig.frame(WindowId::frm6).topTwips(), 4500);
    QCOMPARE(rig.frame(WindowId::frm6).heightTwips(), 4200);
    QCOMPARE(rig.frame(WindowId::FRM7).leftTwips(), -600);
    QCOMPARE(rig.frame(WindowId::FRM7).heightTwips(), 4500);
    QCOMPARE(rig.station->fiveTone().parameters().ToneSet, toneSet);
    QCOMPARE(rig.station->service().tmrA1().interval(), 12);
}

void TestSettingsFaults::extremeWindowMeasuresAreClamped()
{
    Rig rig;
    // The keypad is placed 8160 twips right of the main window: with the
    // Left of line 04 as read, that sum overflowed.
    rig.setIniLine(4, "2147483647/999999");
    rig.setIniLine(36, "-2147483648/99999999");
    rig.setIniLine(38, "15/-9999999");
    rig.station->start();
    QCOMPARE(rig.station->settings().frm1,
             (WindowPlacement{kScreenLimitTwips, kScreenLimitTwips, 0}));
    QCOMPARE(rig.station->settings().frm6,
             (WindowPlacement{-kScreenLimitTwips, kScreenLimitTwips, 2850}));
    QCOMPARE(rig.station->settings().FRM7, (WindowPlacement{15, -kScreenLimitTwips, 3720}));
    QCOMPARE(rig.frame(WindowId::frm3).leftTwips(), kScreenLimitTwips + 8160);
    // Clamped values are not a damaged file.
    QVERIFY(rig.prompter.shown().isEmpty());
    rig.window("frm1")->close();
    // What is written back reads back the same, and no wrapped number.
    const Settings reread =
        applyIni(LineTable::fromBytes(rig.bytes("INIsound/ini.dat").toStdString()), 0);
    for (const WindowPlacement& p : {reread.frm1, reread.frm6, reread.FRM7}) {
        QVERIFY(std::abs(p.left) <= kScreenLimitTwips);
        QVERIFY(std::abs(p.top) <= kScreenLimitTwips);
        QVERIFY(p.height >= 0 && p.height <= kScreenLimitTwips);
    }
}

void TestSettingsFaults::damagedIniStartsOnDefaults_data()
{
    QTest::addColumn<int>("cutAt");      // bytes kept of the default file, -1 = all
    QTest::addColumn<int>("brokenLine"); // a line whose value is garbage, 0 = none
    QTest::addColumn<QString>("notice");
    QTest::addRow("cut at 400 bytes") << 400 << 0 << "Fehlende Zeilen: 07 bis 50";
    QTest::addRow("cut at 1000 bytes") << 1000 << 0 << "Fehlende Zeilen: 23 bis 50";
    QTest::addRow("cut at 1700 bytes") << 1700 << 0 << "Fehlende Zeilen: 35 bis 50";
    QTest::addRow("cut inside the Top of line 36") << 1781 << 0 << "Fehlende Zeilen: 36 bis 50";
    QTest::addRow("garbage in line 06") << -1 << 6 << "Nicht lesbare Zeilen: 06";
    QTest::addRow("garbage in line 35") << -1 << 35 << "Nicht lesbare Zeilen: 35";
}

void TestSettingsFaults::damagedIniStartsOnDefaults()
{
    QFETCH(int, cutAt);
    QFETCH(int, brokenLine);
    QFETCH(QString, notice);
    Rig rig;
    QByteArray file = rig.defaultFile();
    if (cutAt >= 0)
        file.truncate(cutAt);
    QVERIFY(test::writeAll(rig.file("INIsound/ini.dat"), file));
    if (brokenLine != 0)
        rig.setIniLine(brokenLine, "x#?");
    rig.prompter.clear();

    rig.station->start();
    // Told once, which lines; no untitled "Kein Anschluß" box after it.
    QCOMPARE(rig.prompter.shown().size(), 1);
    QCOMPARE(rig.prompter.shown()[0].title, QString("Rufana Hinweis"));
    QVERIFY2(rig.prompter.shown()[0].text.contains(notice),
             qPrintable(rig.prompter.shown()[0].text));
    QCOMPARE(rig.station->stationPort().name(), QString("COM0"));
    // The evaluator runs as on a first start.
    QVERIFY(rig.station->evaluationActive());
    QVERIFY(rig.window("frm6")->isVisible());

    rig.prompter.script(Prompter::Answer::Yes);
    rig.window("frm1")->close();
    QCOMPARE(rig.iniLines().size(), 52); // header, fifty lines, the final line end
    QCOMPARE(rig.value(6), QByteArray("00 $R1A"));
    QCOMPARE(rig.value(35), QByteArray("0111111001101"));
    QCOMPARE(rig.value(36), QByteArray("15/  2880"));
    QCOMPARE(rig.value(37), QByteArray("2850"));
    QCOMPARE(rig.value(41), QByteArray("FK1 UGA"));
    QCOMPARE(rig.value(50), QByteArray("0"));
    // The file now written is sound: the next start says nothing.
    rig.makeStation();
    rig.prompter.clear();
    rig.station->start();
    QVERIFY(rig.prompter.shown().isEmpty());
}

void TestSettingsFaults::iniReplacedByDirectory()
{
    Rig rig;
    rig.defaultFile();
    QVERIFY(QFile::remove(rig.file("INIsound/ini.dat")));
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/ini.dat/kept"));
    rig.prompter.clear();
    rig.station->start();
    QCOMPARE(rig.prompter.shown().size(), 1);
    const QString text = rig.prompter.shown()[0].text;
    QVERIFY2(text.startsWith("Die Einstellungen konnten nicht gelesen werden:"), qPrintable(text));
    QVERIFY2(text.contains("Verzeichnis"), qPrintable(text));

    // "Ende" from another program: the station ends, says nothing more and
    // leaves the directory as it was.
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    QVERIFY(test::writeAll(rig.file("ra-tx.dat"), "Ende\r\n"));
    rig.station->tmr2_Timer();
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(QFileInfo(rig.file("INIsound/ini.dat/kept")).isDir());
}

void TestSettingsFaults::unwritableIniReportedOnceAndCloseEnds()
{
    Rig rig;
    rig.station->start();
    // A directory where the file was: no rename can replace it, for root too.
    QVERIFY(QFile::remove(rig.file("INIsound/ini.dat")));
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/ini.dat/kept"));
    QVERIFY(!rig.station->store().write());
    QCOMPARE(rig.prompter.shown().size(), 1);
    const QString text = rig.prompter.shown()[0].text;
    QVERIFY2(text.startsWith("Die Einstellungen konnten nicht gespeichert werden:\r"),
             qPrintable(text));
    QVERIFY2(text.contains("ini.dat"), qPrintable(text));

    // The end's own write fails as well; it is not told a second time, and
    // the program still ends.
    QSignalSpy quit(rig.station.get(), &Station::quitRequested);
    rig.prompter.script(Prompter::Answer::Yes);
    rig.window("frm1")->close();
    rig.runEndPhase();
    QCOMPARE(quit.size(), 1);
    QCOMPARE(rig.prompter.shown().size(), 2);
    QCOMPARE(rig.prompter.shown()[1].title, QString("RUFANA beenden?"));

    // Once the file can be written again, a later failure is said again.
    QVERIFY(QDir(rig.file("INIsound/ini.dat")).removeRecursively());
    QVERIFY(rig.station->store().write());
    QVERIFY(QFile::remove(rig.file("INIsound/ini.dat")));
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/ini.dat/kept"));
    QVERIFY(!rig.station->store().write());
    QCOMPARE(rig.prompter.shown().size(), 3);
}

void TestSettingsFaults::closingSystemChoiceBringsMainWindowBack()
{
    Rig rig;
    rig.station->start();
    for (int tick = 0; tick < 4; ++tick)
        rig.station->startUp().tmr_start_Timer();
    QVERIFY(rig.window("frm_sys")->isVisible());
    QVERIFY(!rig.window("frm1")->isVisible());
    rig.clock.advance(60 * 1000);
    rig.window("frm_sys")->close();
    QVERIFY(!rig.window("frm_sys")->isVisible());
    for (const char* name : {"frm1", "frm6", "frmaw"})
        QVERIFY2(rig.window(name)->isVisible(), name);
    QVERIFY(rig.iniLines()[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert 12.12.2026 08:31:18"));
}

void TestSettingsFaults::closingLastWindowWritesSettings()
{
    auto* app = static_cast<ui::RufanaApplication*>(QCoreApplication::instance());
    Rig rig;
    rig.station->start();
    app->endWith(*rig.station);
    rig.clock.advance(1000);
    rig.prompter.script(Prompter::Answer::Yes);
    // The main window hidden (as while the system choice is pending), then
    // the evaluator, the last window on screen, closed.
    QTimer::singleShot(0, app, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != rig.window("frm6"))
                w->hide();
        }
        rig.window("frm6")->show();
        rig.window("frm6")->close();
    });
    // Only a safety net for a broken loop; the loop ends long before.
    QTimer::singleShot(20000, app, [] { QCoreApplication::exit(2); });
    const int result = QCoreApplication::exec();
    app->setQuitOnLastWindowClosed(true);
    QCOMPARE(result, 0);
    // Written after the decoder service's stop and uninstall waits.
    QVERIFY2(rig.iniLines()[0].startsWith("ini.dat zu Rufana.EXE, ge\xe4ndert 12.12.2026 08:30:2"),
             rig.iniLines()[0].constData());
}

void TestSettingsFaults::errorBoxSaysWhatFailed_data()
{
    QTest::addColumn<bool>("operationError");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addRow("station operation")
        << true << "Die Datei ra.wav konnte nicht geschrieben werden:\rDatenträger voll"
        << "Fehler";
    QTest::addRow("program fault") << false << "Fehler"
                                   << "Fehler bei tmrTest: handler failed";
}

void TestSettingsFaults::errorBoxSaysWhatFailed()
{
    QFETCH(bool, operationError);
    QFETCH(QString, text);
    QFETCH(QString, title);
    auto* app = static_cast<ui::RufanaApplication*>(QCoreApplication::instance());
    ScriptedPrompter prompter;
    app->setPrompter(&prompter);
    ThrowingObject target;
    target.setObjectName("tmrTest");
    target.fail = [operationError] {
        if (operationError)
            throw OperationError("Die Datei ra.wav konnte nicht geschrieben werden",
                                 "Datenträger voll");
        throw std::runtime_error("handler failed");
    };
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    app->setPrompter(nullptr);
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown()[0].text, text);
    QCOMPARE(prompter.shown()[0].title, title);
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestSettingsFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfaults.moc"
