// The log viewer's controller against a recording view: the radio circles
// from the tab names, a typed date, and the view of all circles that stops
// following once the window is gone.
#include "EvaluatorFakes.h"
#include "app/LogViewer.h"
#include "platform/Clock.h"
#include "platform/Printer.h"
#include "platform/Prompter.h"
#include "settings/IniFile.h"
#include "settings/StationPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rufana;

namespace {

// Builds a LogViewer over a temporary station directory, with a virtual clock fixed at 12 December
// 2026, 09:00, so today's log is AW/AW261212.TXT; repaint does nothing.
struct Rig
{
    QTemporaryDir dir;
    StationPaths paths{dir.path().toStdString()};
    Settings settings = defaultSettings(0);
    VirtualClock clock{QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0))};
    ScriptedPrompter prompter;
    PdfPrinter printer{dir.filePath("printed.pdf")};
    test::FakeLogViewerView view;
    test::FakeFrame frame;
    LogViewer viewer{LogViewer::Deps{
        .settings = settings,
        .paths = paths,
        .clock = clock,
        .prompter = prompter,
        .printer = printer,
        .view = ViewRef<LogViewerView>(view),
        .frame = ViewRef<WindowFrame>(frame),
        .repaint = [] {},
    }};

    // Creates the parent folders first, so a path such as AW/AW261211.TXT can be written into the
    // fresh directory.
    bool write(const QString& rel, const QByteArray& bytes)
    {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(rel)).path());
        return test::writeAll(dir.filePath(rel), bytes);
    }
};

} // namespace

class TestLogViewerControl : public QObject
{
    Q_OBJECT
private slots:
    void circlesFromTheTabNames();
    void typedDate_data();
    void typedDate();
    void followingStopsWithTheWindow();
};

void TestLogViewerControl::circlesFromTheTabNames()
{
    Rig rig;
    // Names are code-page-1252 bytes, as ini.dat holds them.
    rig.settings.tabNames[2] = "FK2 Kreis S\xfc"
                               "d";
    // An emptied tab name is listed as its index alone, here "5"; "Gesamt" closes the list.
    rig.settings.tabNames[5].clear();
    // The literal above is split after \xfc so that the d is not read as another hex digit of the
    // escape; the viewer decodes that byte as ü.
    rig.viewer.prepare();
    QCOMPARE(rig.view.circles, (QStringList{"FK1 FK1 UGA", "FK2 Kreis Süd", "SK0 SK0", "SK1 SK1",
                                            "5", "SK3 SK3", "Gesamt"}));
}

// Spaces round a typed date are ignored, so " 11.12.2026 " finds AW261211.TXT.
void TestLogViewerControl::typedDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("readCount");
    QTest::addColumn<QDate>("calendar");
    QTest::addRow("a day with a log") << " 11.12.2026 "
                                      << "SK0: 12-345\n"
                                      << " 1 Zeilen gelesen" << QDate(2026, 12, 11);
    // Not a date: no file can have that name, and the calendar stays.
    QTest::addRow("not a date") << "11.12.26"
                                << "11.12.26 nicht vorhanden!" << QString() << QDate();
}

void TestLogViewerControl::typedDate()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, readCount);
    QFETCH(QDate, calendar);
    Rig rig;
    // CRLF in the file becomes a plain newline in the shown log.
    QVERIFY(rig.write("AW/AW261211.TXT", "SK0: 12-345\r\n"));
    rig.view.date = typed;
    rig.viewer.edDatum_Enter();
    QCOMPARE(rig.view.log, shown);
    QCOMPARE(rig.view.readCount, readCount);
    QCOMPARE(rig.view.calendarDay, calendar);
    // Printing and the window title follow whether a log was loaded.
    QCOMPARE(rig.view.printEnabled, calendar.isValid());
    QCOMPARE(rig.frame.title, calendar.isValid() ? QString("Ansehen / Ausdrucken") : QString());
}

// The circle timer loads today's log and starts the all-circles timer; each tick of that re-reads
// the file, so an appended line shows, until a tick finds the frame hidden and stops the timer.
void TestLogViewerControl::followingStopsWithTheWindow()
{
    Rig rig;
    QVERIFY(rig.write("AW/AW261212.TXT", "a\r\n"));
    rig.viewer.open();
    QVERIFY(rig.frame.visible);
    rig.viewer.tmrFunkkreis_Timer();
    QCOMPARE(rig.view.date, QString("AW261212.TXT"));
    QCOMPARE(rig.view.log, QString("a\n"));
    QVERIFY(rig.viewer.tmrFunkkreisalle().isActive());

    QVERIFY(rig.write("AW/AW261212.TXT", "a\r\nb\r\n"));
    rig.viewer.tmrFunkkreisalle_Timer();
    QCOMPARE(rig.view.log, QString("a\nb\n"));

    // A hidden frame stands for the closed window.
    rig.frame.visible = false;
    rig.viewer.tmrFunkkreisalle_Timer();
    QVERIFY(!rig.viewer.tmrFunkkreisalle().isActive());
}

QTEST_GUILESS_MAIN(TestLogViewerControl)
#include "tst_logviewercontrol.moc"
