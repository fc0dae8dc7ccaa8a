// The filter window frmFilter: the pattern file as text, saved on the press
// of cmd5 and read back on its release, and the inverted mode of chkFilter.
#include "app/Evaluator.h"
#include "app/FilterControl.h"
#include "ui/RufanaApplication.h"
#include "ui/StationRig.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace rufana;

namespace {

struct Rig : test::StationRig
{
    // Starts with the given filter file and the filter on.
    explicit Rig(const QByteArray& filterFile)
    {
        station->start();
        if (!test::writeAll(file("INIsound/filter.txt"), filterFile))
            qFatal("filter.txt not written");
        makeStation();
        setIniLine(35, "0111111001111");
        station->start();
        // A fixed date and time keep every run on the same clock.
        clock.set(QDateTime(QDate(2026, 12, 12), QTime(9, 0, 0)));
    }
    // Controls are looked up by form and object name; frm6 and frmFilter both have a label called
    // lblFilter, and lblFilter() returns the one on frm6.
    QPlainTextEdit* edFilter() { return control<QPlainTextEdit>("frmFilter", "edFilter"); }
    QPushButton* cmd5() { return control<QPushButton>("frmFilter", "cmd5"); }
    QCheckBox* chkFilter() { return control<QCheckBox>("frmFilter", "chkFilter"); }
    QLabel* lblFilter() { return control<QLabel>("frm6", "lblFilter"); }
    // Whether a five-tone call with this code reaches the list.
    bool shown(const char* code)
    {
        // Counts rows before the call and compares after, so shown is true only if the line added
        // at least one row. For example, "60123" passes the pattern "F8xxxxxxxxx  60xxx" and adds
        // a row.
        const int before = station->lbRX()->rowCount();
        station->evaluator().handleServiceLine(std::string("300:1234567890:0:") + code + ":0");
        return station->lbRX()->rowCount() > before;
    }
};

} // namespace

class TestFilterWindow : public QObject
{
    Q_OBJECT
private slots:
    void opensWithTheFileLines();
    void savedOnPressReadOnRelease();
    void invertedMode();
    void saveFailureIsReported();
};

void TestFilterWindow::opensWithTheFileLines()
{
    // The file has CRLF line ends, one empty line and one line of blanks; only the two pattern
    // lines come back, joined by a bare newline with no trailing one.
    Rig rig("F8xxxxxxxxx  60xxx  FL XX\r\n\r\n   \r\nD8xxxxxxxxx  12xxx  RD\r\n");
    QCOMPARE(rig.lblFilter()->text(), QString("Filter EIN"));
    // A right click on the label opens frmFilter; a left click toggles the filter, as invertedMode
    // shows.
    QTest::mouseClick(rig.lblFilter(), Qt::RightButton);
    QVERIFY(rig.window("frmFilter")->isVisible());
    // Blank lines are left out.
    QCOMPARE(rig.edFilter()->toPlainText(),
             QString("F8xxxxxxxxx  60xxx  FL XX\nD8xxxxxxxxx  12xxx  RD"));
    // The window's own label shows the same state as the one on frm6.
    QCOMPARE(rig.control<QLabel>("frmFilter", "lblFilter")->text(), QString("Filter EIN"));
}

void TestFilterWindow::savedOnPressReadOnRelease()
{
    Rig rig("F8xxxxxxxxx  60xxx  FL XX\r\n");
    QTest::mouseClick(rig.lblFilter(), Qt::RightButton);
    // Before any edit, only codes that match the 60xxx pattern reach the list.
    QVERIFY(rig.shown("60123"));
    QVERIFY(!rig.shown("12345"));

    rig.edFilter()->setPlainText(
        QString::fromUtf8("xxxxxxxxxxx  12xxx  Löschzug\nD8xxxxxxxxx  99xxx"));
    QTest::mousePress(rig.cmd5(), Qt::LeftButton);
    // The edited text is saved with CRLF between lines and no final line end, and "ö" is written
    // as the single byte 0xF6.
    QCOMPARE(rig.bytes("INIsound/filter.txt"),
             QByteArray("xxxxxxxxxxx  12xxx  L\xf6schzug\r\nD8xxxxxxxxx  99xxx"));
    // Not read back before the release.
    QVERIFY(!rig.shown("12345"));
    // Only the release reloads the list: then 12345 matches the new 12xxx pattern and 60123
    // matches nothing.
    QTest::mouseRelease(rig.cmd5(), Qt::LeftButton);
    QVERIFY(rig.shown("12345"));
    QVERIFY(!rig.shown("60123"));
    // Two lines in the saved file give two entries in the evaluator's filter list.
    QCOMPARE(rig.station->evaluator().filter().list().count(), std::size_t(2));
}

void TestFilterWindow::invertedMode()
{
    Rig rig("F8xxxxxxxxx  60xxx  FL XX\r\n");
    QLabel* windowLabel = rig.control<QLabel>("frmFilter", "lblFilter");
    QTest::mouseClick(rig.lblFilter(), Qt::RightButton);
    // With the box ticked the matching flips: the matching code 60123 is now hidden and the
    // non-matching 12345 is shown.
    QTest::mouseClick(rig.chkFilter(), Qt::LeftButton);
    QVERIFY(rig.chkFilter()->isChecked());
    QCOMPARE(rig.lblFilter()->text(), QString("Filter inv."));
    QCOMPARE(windowLabel->text(), QString("Filter inv."));
    QVERIFY(!rig.shown("60123"));
    QVERIFY(rig.shown("12345"));

    // Off and on again with the box ticked: inverted.
    QTest::mouseClick(rig.lblFilter(), Qt::LeftButton);
    // With the filter off every code gets through, whatever the pattern.
    QCOMPARE(rig.lblFilter()->text(), QString("Filter AUS"));
    QVERIFY(rig.shown("60123"));
    // While the filter is off the box changes nothing.
    QTest::mouseClick(rig.chkFilter(), Qt::LeftButton);
    QCOMPARE(rig.lblFilter()->text(), QString("Filter AUS"));
    QTest::mouseClick(rig.chkFilter(), Qt::LeftButton);
    // Turning the filter back on picks up the ticked box and shows the inverted mode.
    QTest::mouseClick(rig.lblFilter(), Qt::LeftButton);
    QCOMPARE(rig.lblFilter()->text(), QString("Filter inv."));
    // The stored mode is only on or off.
    QCOMPARE(rig.bytes("INIsound/ini.dat").split('\n')[35].at(11), '1');

    // Unticking while the filter is on returns to normal matching at once.
    QTest::mouseClick(rig.chkFilter(), Qt::LeftButton);
    QCOMPARE(rig.lblFilter()->text(), QString("Filter EIN"));
    QVERIFY(rig.shown("60123"));
    QVERIFY(!rig.shown("12345"));
}

void TestFilterWindow::saveFailureIsReported()
{
    Rig rig("F8xxxxxxxxx  60xxx  FL XX\r\n");
    QTest::mouseClick(rig.lblFilter(), Qt::RightButton);
    // A directory in place of filter.txt makes the save on press fail.
    QVERIFY(QFile::remove(rig.file("INIsound/filter.txt")));
    QVERIFY(QDir(rig.dir.path()).mkpath("INIsound/filter.txt"));
    rig.edFilter()->setPlainText("xxxxxxxxxxx  xxxxx");
    // The save happens on the press inside this click.
    QTest::mouseClick(rig.cmd5(), Qt::LeftButton);
    // The failure produces exactly one prompt.
    QCOMPARE(rig.prompter.shown().size(), 1);
    QVERIFY(rig.prompter.shown()[0].text.startsWith(
        "Die Filterliste konnte nicht gespeichert werden:"));
}

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is built.
    ui::RufanaApplication app(argc, argv);
    TestFilterWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filterwindow.moc"
