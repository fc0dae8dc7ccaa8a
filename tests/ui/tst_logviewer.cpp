// The alarm log viewer FRM7: a day by typed date, calendar and radio circle,
// the reading rules as the window shows them, the view of all circles opened
// from frm6, and printing through the Printer seam.
#include "app/Evaluator.h"
#include "app/LogViewer.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace rufana;

namespace {

// Each test gets a started station with its clock set to 12.12.2026 09:00:00, so today's day log
// is AW261212 and the logs the tests write, AW261211, are for the day before.
struct Rig : test::StationRig
{
    Rig()
    {
        station->start();
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
    }
    LogViewer& viewer() { return station->evaluator().viewer(); }
    QString text() { return control<QPlainTextEdit>("FRM7", "edAwText")->toPlainText(); }
    QString lbl22() { return control<QLabel>("FRM7", "lbl22")->text(); }
    QString edDatum() { return control<QLineEdit>("FRM7", "edDatum")->text(); }
    QComboBox* circles() { return control<QComboBox>("FRM7", "cbFunkkreis"); }
    // Sets the text and then presses Return, because the typed date is read only on that key.
    void typeDate(const QString& date)
    {
        QLineEdit* edit = control<QLineEdit>("FRM7", "edDatum");
        edit->setText(date);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The viewer reports paths with native separators, so expected texts that hold a path go
    // through here.
    QString native(const QString& rel) { return QDir::toNativeSeparators(file(rel)); }
};

} // namespace

class TestLogViewer : public QObject
{
    Q_OBJECT
private slots:
    void dateEntry_data();
    void dateEntry();
    void lineLimit();
    void calendarAndCircles_data();
    void calendarAndCircles();
    void restrictedToReceiver();
    void openedFromEvaluatorFollowsToday();
    void printsHeaderTextAndFooter();
    void printFailureIsReported();
};

void TestLogViewer::dateEntry_data()
{
    QTest::addColumn<QByteArray>("log"); // AW/AW261211.TXT; empty: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("lbl22");

    // Each CR LF in the file becomes a single newline in the window, and lbl22 counts the records
    // read: two here.
    QTest::addRow("day log") << QByteArray("SK0: 12-345\r\n     Hallo\r\n") << "11.12.2026"
                             << "SK0: 12-345\n     Hallo\n"
                             << " 2 Zeilen gelesen";
    QTest::addRow("blanks around the date") << QByteArray("SK0: 12-345\r\n") << "  11.12.2026 "
                                            << "SK0: 12-345\n"
                                            << " 1 Zeilen gelesen";
    // Control characters and bytes above 127 other than the German letters
    // become blanks.
    QTest::addRow("cleaned") << QByteArray("a\tb\x01"
                                           "c\xe9"
                                           "d\xe4\xf6\xfc\xdf\xc4\xd6\xdc\x7f\r\n")
                             << "11.12.2026" << QString::fromUtf8("a b c däöüßÄÖÜ\x7f\n")
                             << " 1 Zeilen gelesen";
    // A leading '%' marks an expected text whose path part dateEntry makes native. When no file
    // exists, lbl22 stays empty.
    QTest::addRow("no log that day") << QByteArray() << "11.12.2026"
                                     << "%AW/AW261211.TXT nicht vorhanden!"
                                     << "";
    // With a two-digit year nothing is read, even though AW261211.TXT exists. The typed text is
    // echoed with the note instead.
    QTest::addRow("not a date") << QByteArray("x\r\n") << "11.12.26"
                                << "11.12.26 nicht vorhanden!"
                                << "";
}

void TestLogViewer::dateEntry()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, lbl22);
    Rig rig;
    if (!log.isEmpty())
        QVERIFY(test::writeAll(rig.file("AW/AW261211.TXT"), log));
    // For "%AW/AW261211.TXT nicht vorhanden!", the first blank is at index 16. mid(1, 15) gives
    // "AW/AW261211.TXT", which is made native, and the rest from the blank on is kept.
    if (shown.startsWith('%'))
        shown = rig.native(shown.mid(1, shown.indexOf(' ') - 1)) + shown.mid(shown.indexOf(' '));
    rig.typeDate(typed);
    QCOMPARE(rig.text(), shown);
    QCOMPARE(rig.lbl22(), lbl22);
    // The window caption stays the same whichever way the read turned out.
    QCOMPARE(test::formsOf(*rig.station).caption("FRM7"), QString("Ansehen / Ausdrucken"));
}

void TestLogViewer::lineLimit()
{
    Rig rig;
    QByteArray log;
    // One line more than the viewer reads. lbl22 must say 30000 and the last line shown must be
    // "SK0: 30000", so reading stops at that count rather than failing.
    for (int i = 1; i <= 30001; ++i)
        log += "SK0: " + QByteArray::number(i) + "\r\n";
    QVERIFY(test::writeAll(rig.file("AW/AW261211.TXT"), log));
    rig.typeDate("11.12.2026");
    QCOMPARE(rig.lbl22(), QString(" 30000 Zeilen gelesen"));
    const QStringList lines = rig.text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 30000);
    QCOMPARE(lines.last(), QString("SK0: 30000"));
}

void TestLogViewer::calendarAndCircles_data()
{
    // A one-based position in cbFunkkreis; the tests choose index entry - 1.
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("file");
    // The circles in the order of the list tabs.
    QTest::addRow("FK1") << 1 << "AW/FK/AW261211.FK1";
    QTest::addRow("FK2") << 2 << "AW/FK/AW261211.FK2";
    QTest::addRow("SK0") << 3 << "AW/FK/AW261211.SK0";
    QTest::addRow("SK3") << 6 << "AW/FK/AW261211.SK3";
    QTest::addRow("all") << 7 << "AW/AW261211.TXT";
}

void TestLogViewer::calendarAndCircles()
{
    QFETCH(int, entry);
    QFETCH(QString, file);
    Rig rig;
    // Each file holds its own name as its only line, so the text shown tells which file was read.
    for (const char* name : {"AW/FK/AW261211.FK1", "AW/FK/AW261211.FK2", "AW/FK/AW261211.SK0",
                             "AW/FK/AW261211.SK3", "AW/AW261211.TXT"})
        QVERIFY(test::writeAll(rig.file(name), QByteArray(name) + "\r\n"));
    auto* print = rig.control<QPushButton>("FRM7", "cmdAUDrucken");
    // Printing stays disabled until some file has been read.
    QVERIFY(!print->isEnabled());

    // The calendar reads the circle that is chosen.
    rig.circles()->setCurrentIndex(entry - 1);
    auto* calendar = rig.control<QCalendarWidget>("FRM7", "mv1");
    // The clicked signal is emitted directly rather than by a mouse click on a calendar cell.
    emit calendar->clicked(QDate(2026, 12, 11));
    QCOMPARE(rig.text(), QString(file + "\n"));
    QVERIFY(print->isEnabled());
    // Choosing all circles puts the file name into edDatum and a note into the combo box, not the
    // circle's name.
    if (entry == 7) {
        QCOMPARE(rig.edDatum(), QString("AW261211.TXT"));
        QCOMPARE(rig.circles()->currentText(), QString("'alle FK' aufgerufen"));
    }

    // Choosing the circle from the list reads the same day.
    test::formsOf(*rig.station).set("FRM7", "edAwText", "plainText", QString());
    emit rig.circles()->activated(entry - 1);
    QCOMPARE(rig.text(), QString(file + "\n"));
    QCOMPARE(rig.viewer().shownFile(), rig.native(file));
}

void TestLogViewer::restrictedToReceiver()
{
    Rig rig;
    QVERIFY(
        test::writeAll(rig.file("AW/AW261211.TXT"),
                       "FK1: a\r\n     text a\r\nSK0: b\r\n     text b\r\nFK2: c\r\nFK1: d\r\n"));
    // Only FK1 records are kept, each with its indented continuation line. "SK0: b" with its text
    // line and "FK2: c" are dropped.
    rig.viewer().setRestriction(evaluation::ViewerRestriction::Fk1);
    rig.typeDate("11.12.2026");
    QCOMPARE(rig.text(), QString("FK1: a\n     text a\nFK1: d\n"));
}

void TestLogViewer::openedFromEvaluatorFollowsToday()
{
    Rig rig;
    Evaluator& evaluator = rig.station->evaluator();
    // Opening FRM7 from frm6 starts tmrFunkkreis. The tests call the timer slots directly instead
    // of waiting for the ticks.
    QTest::mouseClick(rig.control<QPushButton>("frm6", "cmdAnsehenDrucken"), Qt::LeftButton);
    QVERIFY(rig.window("FRM7")->isVisible());
    QVERIFY(rig.viewer().tmrFunkkreis().isActive());
    // One tick loads today's day log, AW261212.TXT, and hands over to tmrFunkkreisalle, which
    // keeps rereading it.
    rig.viewer().tmrFunkkreis_Timer();
    QCOMPARE(rig.edDatum(), QString("AW261212.TXT"));
    QVERIFY(rig.text().startsWith("12.12.2026 08:30:18 - Programmstart \n"));
    QVERIFY(rig.viewer().tmrFunkkreisalle().isActive());

    // A new alarm shows up at the next tick.
    evaluator.handleServiceLine("300:1234567890:0:12345:0");
    rig.viewer().tmrFunkkreisalle_Timer();
    QVERIFY(rig.text().endsWith("SK0: 12-345                 12.12.2026 - 09:00:00\n"));

    // Another choice ends the following.
    rig.viewer().cbFunkkreis_Click(3);
    QVERIFY(!rig.viewer().tmrFunkkreisalle().isActive());
    QTest::mouseClick(rig.control<QPushButton>("FRM7", "cmdDrZurück"), Qt::LeftButton);
    QVERIFY(!rig.window("FRM7")->isVisible());
}

void TestLogViewer::printsHeaderTextAndFooter()
{
    Rig rig;
    QVERIFY(test::writeAll(rig.file("AW/AW261211.TXT"), "SK0: 12-345\r\n     Hallo\r\n"));
    rig.typeDate("11.12.2026");
    // The clock is moved after reading, so the header must carry the print time 09:15:30 and not
    // the read time.
    rig.clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 15, 30)));
    QTest::mouseClick(rig.control<QPushButton>("FRM7", "cmdAUDrucken"), Qt::LeftButton);

    QCOMPARE(rig.printer.jobs(), 1);
    QCOMPARE(rig.printer.lastFont(), QString("courier new 10"));
    // The expected job is a blank line, the header, the file's lines without CR LF, and a footer
    // naming the file by its native path.
    QCOMPARE(
        rig.printer.lastLines(),
        (QStringList{"", "********************************** Ausdruck am: 12.12.2026  09:15:30",
                     "SK0: 12-345", "     Hallo",
                     "******************************** Ende Ausdruck: " +
                         rig.native("AW/AW261211.TXT")}));
    // The rig's printer must also have written a non-empty PDF for the job.
    QVERIFY(QFileInfo(rig.file("printed.pdf")).size() > 0);
}

namespace {

// Returns Failed for every job, whatever lines, title or font it is given.
class FailingPrinter final : public Printer
{
public:
    Result print(const QStringList&, const QString&, int, const QString&) override
    {
        return Result::Failed;
    }
};

} // namespace

// The station is built here rather than through Rig so the failing printer becomes its Printer
// seam. The print handler is called directly, without reading any file first.
void TestLogViewer::printFailureIsReported()
{
    FailingPrinter failing;
    QTemporaryDir dir;
    VirtualClock clock;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
    RecordingSoundOutput sound{clock};
    MemorySerialLine serial{clock};
    ScriptedFileChooser fileChooser;
    Station station(dir.path(),
                    Station::Seams{clock, launcher, prompter, sound, serial, failing,
                                   [] { return std::make_unique<QtServiceSocket>(); }, fileChooser},
                    SystemVersion{6, 1, 7601, false});
    ui::attachWindows(station);
    station.start();
    station.evaluator().viewer().cmdAUDrucken_Click();
    // The failure must produce exactly one prompt, with this text.
    QCOMPARE(prompter.shown().size(), 1);
    QCOMPARE(prompter.shown()[0].text, QString("Der Ausdruck ist nicht gelungen."));
}

int main(int argc, char** argv)
{
    ui::RufanaApplication app(argc, argv);
    TestLogViewer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logviewer.moc"
